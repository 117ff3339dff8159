/*
 * Turns layout-table entries into child widgets of one window. Pictures and click areas become
 * SkinImage, and captions become SkinText or SkinLabel, with every label set up by Place.
 * MainSkin's constructor calls the builder in a fixed sequence. Later siblings stack above earlier
 * ones, so that sequence is the drawing order, and the click areas, made last, lie over
 * everything.
 */
#include "ui/qt/SkinBuilder.h"

#include "core/FileNames.h"

namespace vrh::ui {

namespace {

// Only WindowText is replaced; the rest of the widget's palette is kept.
void SetColour(QWidget* widget, const layout::Colour& colour) {
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, ColourOf(colour));
  widget->setPalette(palette);
}

// A label sized by its text grows with it (SkinText); one with an area centres its text there.
void Place(QLabel* label, const layout::Label& layout) {
  label->setObjectName(layout.name);
  label->setFont(FontOf(layout.font));
  SetColour(label, layout.colour);
  // A text-sized label only gets a position here; SkinText gives it its size when it is shown.
  if (layout.area.SizedByText()) {
    label->move(layout.area.left, layout.area.top);
  } else {
    label->setGeometry(AreaOf(layout.area));
    label->setAlignment(Qt::AlignCenter);
  }
  // Runs after geometry and font are set, so a label shown at start appears already placed.
  label->setVisible(layout.shownAtStart);
}

}  // namespace

SkinImage* SkinBuilder::Image(const char* name, const layout::Rect& area, const char* file) {
  auto* image = new SkinImage(AreaOf(area), &m_window);
  image->setObjectName(name);
  // Click areas pass no file and stay pictureless, and so transparent. Otherwise the name is
  // resolved in the skin folder by ResolveNoCase.
  if (file != nullptr) image->SetPictureFile(ResolveNoCase(m_skinDir, file));
  return image;
}

SkinImage* SkinBuilder::Picture(const layout::Picture& picture) {
  SkinImage* image = Image(picture.name, picture.area, picture.file);
  image->setVisible(picture.shownAtStart);
  return image;
}

QLabel* SkinBuilder::Label(const layout::Label& label) {
  // Captions in the table are Latin-1 bytes, one character each.
  auto* widget =
      new SkinText(QString::fromLatin1(label.caption), label.area.SizedByText(), &m_window);
  Place(widget, label);
  return widget;
}

SkinLabel* SkinBuilder::LinkLabel(const layout::Label& label) {
  auto* widget =
      new SkinLabel(QString::fromLatin1(label.caption), label.area.SizedByText(), &m_window);
  Place(widget, label);
  return widget;
}

SkinImage* SkinBuilder::Highlight(const layout::Button& button) {
  // The highlight is drawn from button.picture over hoverArea and is named after button.hover, not
  // the button.
  SkinImage* image = Image(button.hover, button.hoverArea, button.picture);
  image->setVisible(button.shownAtStart);
  return image;
}

SkinImage* SkinBuilder::ClickArea(const layout::Button& button) {
  return Image(button.name, button.buttonArea, nullptr);
}

MainSkin::MainSkin(SkinBuilder& build) : background(build.Picture(layout::kBackground)) {
  // Where the background picture is missing, its area is filled with the plain background colour
  // instead of staying transparent.
  background->SetFill(ColourOf(layout::kPlainBackground));
  for (const layout::Button& button : layout::kButtons) {
    // Stored by IndexOf, so the arrays are ordered by button, whatever order kButtons lists them
    // in.
    highlights[IndexOf(button.button)] = build.Highlight(button);
  }
  status = build.Picture(layout::kStatusPanel);
  // One help line per slot of help, taken from the table's kHelpLines in order.
  for (size_t line = 0; line < help.size(); ++line) help[line] = build.Label(layout::kHelpLines[line]);
  downloadingUpdate = build.Label(layout::kDownloadingUpdate);
  currentUpdate = build.Label(layout::kCurrentUpdate);
  of = build.Label(layout::kOf);
  numUpdates = build.Label(layout::kNumUpdates);
  barBackground = build.Picture(layout::kDownloadBarBg);
  bar = build.Picture(layout::kDownloadBar);
  percentFinished = build.Label(layout::kPercentFinished);
  gameServerOffline = build.Label(layout::kGameServerOffline);
  peopleOnline = build.Label(layout::kPeopleOnline);
  peopleOnlineDisp = build.Label(layout::kPeopleOnlineDisp);
  for (size_t i = 0; i < forgot.size(); ++i) forgot[i] = build.LinkLabel(layout::kForgotLines[i]);
  // Built last, so each click area lies above its highlight and every picture and label.
  for (const layout::Button& button : layout::kButtons) {
    buttons[IndexOf(button.button)] = build.ClickArea(button);
  }
}

}  // namespace vrh::ui
