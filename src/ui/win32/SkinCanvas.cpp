/*
 * Builds the main window's skin from the layout table and the skin folder, paints it back to front
 * into a device context, and maps a client point to whatever lies topmost under it. MainSkin holds
 * every picture and label along with its visibility, which the window's handlers change between
 * paints. Paint reads that state, decodes each picture file on its first draw and records where
 * each text landed. HitTest relies on those recorded text rectangles, so a label can be hit only
 * after it has been painted at least once.
 */
#include "ui/win32/SkinCanvas.h"

#include <algorithm>

#include "core/FileNames.h"
#include "files/win32/WideText.h"

namespace vrh::win32ui {
namespace {

// The file name is looked up in the skin folder regardless of case. A null name leaves file empty,
// so the image never gets a picture and acts as a transparent area unless it is given a fill.
SkinImage Image(const std::filesystem::path& skinDir, const layout::Rect& area, const char* file,
                bool visible) {
  SkinImage image;
  image.area = area;
  if (file != nullptr) image.file = ResolveNoCase(skinDir, file);
  image.visible = visible;
  return image;
}

SkinImage Picture(const std::filesystem::path& skinDir, const layout::Picture& picture) {
  return Image(skinDir, picture.area, picture.file, picture.shownAtStart);
}

SkinText Text(const layout::Label& label) {
  // The drawn rectangle starts empty, so Contains stays false for this label until Draw has
  // measured it.
  return {&label, Widen(label.caption), label.colour, label.shownAtStart, {}};
}

// Right and bottom edges are exclusive: an area at left 10 with width 20 holds x from 10 to 29.
bool Inside(const layout::Rect& area, POINT point) {
  return point.x >= area.left && point.x < area.left + area.width && point.y >= area.top &&
         point.y < area.top + area.height;
}

COLORREF Rgb(const layout::Colour& colour) {
  return RGB(colour.red, colour.green, colour.blue);
}

}  // namespace

bool SkinImage::Contains(POINT point) const {
  return visible && Inside(area, point);
}

bool SkinText::Contains(POINT point) const {
  return visible && PtInRect(&drawn, point);
}

MainSkin::MainSkin(const std::filesystem::path& skinDir)
    : background(Picture(skinDir, layout::kBackground)),
      status(Picture(skinDir, layout::kStatusPanel)),
      downloadingUpdate(Text(layout::kDownloadingUpdate)),
      currentUpdate(Text(layout::kCurrentUpdate)),
      of(Text(layout::kOf)),
      numUpdates(Text(layout::kNumUpdates)),
      barBackground(Picture(skinDir, layout::kDownloadBarBg)),
      bar(Picture(skinDir, layout::kDownloadBar)),
      percentFinished(Text(layout::kPercentFinished)),
      gameServerOffline(Text(layout::kGameServerOffline)),
      peopleOnline(Text(layout::kPeopleOnline)),
      peopleOnlineDisp(Text(layout::kPeopleOnlineDisp)) {
  // When the background file is missing or fails to decode, this plain colour is drawn instead.
  background.fill = layout::kPlainBackground;
  // Each button's highlight goes in its button's IndexOf slot, whatever the table's order.
  for (const layout::Button& button : layout::kButtons) {
    highlights[IndexOf(button.button)] =
        Image(skinDir, button.hoverArea, button.picture, button.shownAtStart);
  }
  for (size_t line = 0; line < help.size(); ++line) help[line] = Text(layout::kHelpLines[line]);
  for (size_t line = 0; line < forgot.size(); ++line) {
    forgot[line] = Text(layout::kForgotLines[line]);
  }
  buttonEnabled.fill(true);
}

SkinCanvas::SkinCanvas(const std::filesystem::path& skinDir)
    : m_skin(skinDir) {}

void SkinCanvas::Paint(HDC target) {
  SetBkMode(target, TRANSPARENT);
  // Each call paints over the earlier ones, so this order sets the layers, with the background
  // first and the account-help labels last, on top.
  Draw(target, m_skin.background);
  for (SkinImage& highlight : m_skin.highlights) Draw(target, highlight);
  Draw(target, m_skin.status);
  for (SkinText& line : m_skin.help) Draw(target, line);
  for (SkinText* text : {&m_skin.downloadingUpdate, &m_skin.currentUpdate, &m_skin.of,
                         &m_skin.numUpdates}) {
    Draw(target, *text);
  }
  Draw(target, m_skin.barBackground);
  Draw(target, m_skin.bar);
  for (SkinText* text : {&m_skin.percentFinished, &m_skin.gameServerOffline, &m_skin.peopleOnline,
                         &m_skin.peopleOnlineDisp}) {
    Draw(target, *text);
  }
  for (SkinText& line : m_skin.forgot) Draw(target, line);
}

void SkinCanvas::Draw(HDC target, SkinImage& image) {
  // A hidden or zero-width image draws nothing and keeps its file undecoded.
  if (!image.visible || image.area.width <= 0) return;
  if (!image.file.empty()) {
    // Decoding happens once, because the file name is cleared even when decoding fails; the move
    // assignment hands any earlier bitmap to the temporary, which frees it.
    image.picture = SkinPicture(image.file);
    image.file.clear();
  }
  const layout::Rect& area = image.area;
  if (image.picture) {
    // Only as much as the picture's own size is copied, so a smaller picture leaves the rest of
    // the area as it was.
    image.picture.Draw(target, area.left, area.top, area.width, area.height);
  } else if (image.fill) {
    const RECT rect{area.left, area.top, area.left + area.width, area.top + area.height};
    HBRUSH brush = CreateSolidBrush(Rgb(*image.fill));
    FillRect(target, &rect, brush);
    DeleteObject(brush);
  }
}

void SkinCanvas::Draw(HDC target, SkinText& text) {
  if (!text.visible) return;
  const layout::Label& label = *text.layout;
  const HGDIOBJ previous = SelectObject(target, m_fonts.Get(label.font));
  SetTextColor(target, Rgb(text.colour));
  const layout::Rect& area = label.area;
  // A text wider than its area spills over both sides evenly rather than losing its ends: GDI
  // rounds each character's advance to whole pixels, so a line may come out a little wider
  // than the layout's fonts measure it.
  UINT format = DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP;
  if (area.SizedByText()) {
    SIZE size{};
    GetTextExtentPoint32W(target, text.text.c_str(), static_cast<int>(text.text.size()), &size);
    // A label sized by its text records the extent of its current text, so a changed text moves
    // its hit area on the next paint.
    text.drawn = {area.left, area.top, area.left + size.cx, area.top + size.cy};
  } else {
    text.drawn = {area.left, area.top, area.left + area.width, area.top + area.height};
    // A fixed area centres the text both ways: a 30-pixel text in a 40-pixel area starts 5 pixels
    // in.
    format |= DT_CENTER | DT_VCENTER;
  }
  RECT rect = text.drawn;
  DrawTextW(target, text.text.c_str(), static_cast<int>(text.text.size()), &rect, format);
  SelectObject(target, previous);
}

SkinHit SkinCanvas::HitTest(POINT point) const {
  using Kind = SkinHit::Kind;
  // A point outside the background is outside the window and gives the default kNone hit.
  if (!Inside(layout::kBackground.area, point)) return {};
  for (const layout::Button& button : layout::kButtons) {
    const int index = IndexOf(button.button);
    if (!Inside(button.buttonArea, point)) continue;
    // The first button in table order whose click area holds the point wins; a disabled one still
    // ends the search, as kInert with its index.
    return {m_skin.buttonEnabled[static_cast<size_t>(index)] ? Kind::kButton : Kind::kInert,
            index};
  }
  for (size_t line = 0; line < m_skin.forgot.size(); ++line) {
    if (m_skin.forgot[line].Contains(point)) return {Kind::kForgot, static_cast<int>(line)};
  }
  // The other labels and the panel's pictures take no moves: the pointer over them changes
  // nothing, as over the Qt window's plain labels.
  const MainSkin& skin = m_skin;
  for (const SkinText* text :
       {&skin.help[0], &skin.help[1], &skin.help[2], &skin.help[3], &skin.downloadingUpdate,
        &skin.currentUpdate, &skin.of, &skin.numUpdates, &skin.percentFinished,
        &skin.gameServerOffline, &skin.peopleOnline, &skin.peopleOnlineDisp}) {
    if (text->Contains(point)) return {Kind::kInert, 0};
  }
  if (skin.status.Contains(point) || skin.barBackground.Contains(point) ||
      skin.bar.Contains(point)) {
    return {Kind::kInert, 0};
  }
  // Highlights are searched from the last index down, matching the drawing order in which later
  // highlights lie on top.
  for (int index = kButtonCount - 1; index >= 0; --index) {
    if (m_skin.highlights[static_cast<size_t>(index)].Contains(point)) {
      return {Kind::kHighlight, index};
    }
  }
  return {Kind::kBackground, 0};
}

}  // namespace vrh::win32ui
