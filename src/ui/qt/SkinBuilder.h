#pragma once

#include <QLabel>
#include <QWidget>

#include <array>
#include <filesystem>

#include "app/LauncherButton.h"
#include "app/SkinLayout.h"
#include "ui/qt/LayoutToQt.h"
#include "ui/qt/SkinImage.h"
#include "ui/qt/SkinLabel.h"

namespace vrh::ui {

// Makes the main window's controls from the layout table, each as the table says: where it
// lies, its picture from the skin folder (a missing one leaves its place dark or transparent),
// its caption, font and colour, and whether it shows at first.
class SkinBuilder {
 public:
  SkinBuilder(QWidget& window, std::filesystem::path skinDir)
      : m_window(window), m_skinDir(std::move(skinDir)) {}

  SkinImage* Picture(const layout::Picture& picture);
  QLabel* Label(const layout::Label& label);
  SkinLabel* LinkLabel(const layout::Label& label);
  // A button's highlight picture and its transparent click area.
  SkinImage* Highlight(const layout::Button& button);
  SkinImage* ClickArea(const layout::Button& button);

 private:
  SkinImage* Image(const char* name, const layout::Rect& area, const char* file);

  QWidget& m_window;
  std::filesystem::path m_skinDir;
};

// The main window's controls, built in drawing order, bottom to top: the background, the
// highlights, the status panel with its help lines, the download panel, the status labels, and
// the click areas over everything.
struct MainSkin {
  explicit MainSkin(SkinBuilder& build);

  SkinImage* background;
  std::array<SkinImage*, kButtonCount> highlights{};  // by IndexOf
  SkinImage* status;
  std::array<QLabel*, 4> help{};
  // The download panel's parts.
  QLabel* downloadingUpdate;
  QLabel* currentUpdate;
  QLabel* of;
  QLabel* numUpdates;
  SkinImage* barBackground;
  SkinImage* bar;
  QLabel* percentFinished;
  // The game server's status and the account-help labels.
  QLabel* gameServerOffline;
  QLabel* peopleOnline;
  QLabel* peopleOnlineDisp;
  std::array<SkinLabel*, 3> forgot{};
  std::array<SkinImage*, kButtonCount> buttons{};  // by IndexOf
};

}  // namespace vrh::ui
