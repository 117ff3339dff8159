// window_picture: the Windows launcher's window as the player sees it, read back from the X
// display Wine draws on (scripts/test-windows).
//
//   window_picture grab OUT.png LEFT TOP [WIDTH HEIGHT]
//       writes the 600 x 450 client area (or WIDTH x HEIGHT) whose top left corner is at LEFT,
//       TOP on the screen
//   window_picture check STATE PICTURE.png SKIN_DIR
//       exits 0 when the picture shows STATE, else prints what differs and exits 1:
//       rest        the game server found online, the pointer over the background: every
//                   highlight and the status panel hidden, "People Online " shown
//       hover-play  the pointer over Play Game: its highlight and the status panel with help
//       download    the download panel: the red heading, the bar partly filled, the percent
//       troubleshooting-data
//                   the 641 x 388 troubleshooting window on its data page: the page light,
//                   the step's text in its memo and the captions of its two buttons
//
// The checks probe pixels inside the controls' rectangles of the layout table, against the
// skin's own pictures, as the Qt window's tests read its widgets.
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "app/SkinLayout.h"

namespace {

using namespace vrh;

// What JPEG decoders may differ by, per channel on average.
constexpr double kSameTolerance = 10;

struct Check {
  std::string what;
  bool passed;
};

QRect Area(const layout::Rect& rect) {
  return {rect.left, rect.top, rect.width, rect.height};
}

// The mean difference per channel between the picture's area and the skin file's pixels at the
// same place within it (offset: where the file's top left corner lies in the window).
double Difference(const QImage& picture, const QImage& file, const QRect& area, QPoint offset) {
  double total = 0;
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor shown = picture.pixelColor(x, y);
      const QColor drawn = file.pixelColor(x - offset.x(), y - offset.y());
      total += std::abs(shown.red() - drawn.red()) + std::abs(shown.green() - drawn.green()) +
               std::abs(shown.blue() - drawn.blue());
      count += 3;
    }
  }
  return count == 0 ? 255 : total / count;
}

// Pixels of the area close to the colour (text drawn in it).
int CountNear(const QImage& picture, const QRect& area, const layout::Colour& colour) {
  int count = 0;
  for (int y = area.top(); y <= area.bottom(); ++y) {
    for (int x = area.left(); x <= area.right(); ++x) {
      const QColor shown = picture.pixelColor(x, y);
      if (std::abs(shown.red() - colour.red) < 60 && std::abs(shown.green() - colour.green) < 60 &&
          std::abs(shown.blue() - colour.blue) < 60) {
        ++count;
      }
    }
  }
  return count;
}

class Probe {
 public:
  Probe(QImage picture, std::string skinDir)
      : m_picture(std::move(picture)), m_skinDir(std::move(skinDir)) {}

  // The area shows the skin file placed at its rectangle (or, for the background, the window).
  void Shows(const std::string& what, const QRect& area, const char* file, QPoint at) {
    const QImage image(QString::fromStdString(m_skinDir + "/" + file));
    const double difference = Difference(m_picture, image, area, at);
    Add(what + " (" + file + ", mean difference " + std::to_string(difference) + ")",
        !image.isNull() && difference < kSameTolerance);
  }
  void ShowsBackground(const std::string& what, const QRect& area) {
    Shows(what + " hidden: the background shows", area, layout::kBackground.file, {0, 0});
  }
  void HasText(const std::string& what, const QRect& area, const layout::Colour& colour,
               bool expected) {
    const int count = CountNear(m_picture, area, colour);
    Add(what + (expected ? " shows" : " hidden") + " (" + std::to_string(count) +
            " pixels of its colour)",
        (count >= 8) == expected);
  }

  int Report() const {
    int failed = 0;
    for (const Check& check : m_checks) {
      if (!check.passed) {
        std::printf("differs: %s\n", check.what.c_str());
        ++failed;
      }
    }
    return failed == 0 ? EXIT_SUCCESS : EXIT_FAILURE;
  }

 private:
  void Add(std::string what, bool passed) { m_checks.push_back({std::move(what), passed}); }

  QImage m_picture;
  std::string m_skinDir;
  std::vector<Check> m_checks;
};

// A label sized by its text: the band its text lies in, as wide as a long caption.
QRect TextBand(const layout::Label& label, int width) {
  return {label.area.left, label.area.top, width, label.font.pixels + 4};
}

// The status panel's top band, above the help lines and beside the heading.
QRect StatusBand() {
  const layout::Rect& status = layout::kStatusPanel.area;
  return {status.left + 300, status.top + 2, status.width - 310, 24};
}

void CheckRest(Probe& probe) {
  for (const layout::Button& button : layout::kButtons) {
    probe.ShowsBackground(std::string(button.hover), Area(button.hoverArea));
  }
  probe.ShowsBackground("the status panel", Area(layout::kStatusPanel.area));
  probe.HasText("People Online", TextBand(layout::kPeopleOnlineDisp, 130), layout::kLime, true);
  probe.HasText("the count", TextBand(layout::kPeopleOnline, 40), layout::kLime, true);
  probe.HasText("Game Server Offline", TextBand(layout::kGameServerOffline, 200), layout::kLime,
                false);
}

void CheckHoverPlay(Probe& probe) {
  const layout::Button& play = layout::ButtonLayout(LauncherButton::kPlayGame);
  const QRect area = Area(play.hoverArea);
  probe.Shows("the Play Game highlight", area, play.picture, area.topLeft());
  const QRect status = Area(layout::kStatusPanel.area);
  probe.Shows("the status panel", StatusBand(), layout::kStatusPanel.file, status.topLeft());
  probe.HasText("the first help line", Area(layout::kHelpLines[0].area), layout::kWhite, true);
  probe.ShowsBackground("the Game Forum highlight",
                        Area(layout::ButtonLayout(LauncherButton::kGameForum).hoverArea));
}

void CheckDownload(Probe& probe) {
  const QRect status = Area(layout::kStatusPanel.area);
  probe.Shows("the status panel", StatusBand(), layout::kStatusPanel.file, status.topLeft());
  probe.HasText("the heading", TextBand(layout::kDownloadingUpdate, 200), layout::kRed, true);
  const QRect bar = Area(layout::kDownloadBarBg.area);
  probe.Shows("the bar's filled start", {bar.left(), bar.top(), 20, bar.height()},
              layout::kDownloadBar.file, bar.topLeft());
  probe.Shows("the bar's empty end", {bar.right() - 20, bar.top(), 20, bar.height()},
              layout::kDownloadBarBg.file, bar.topLeft());
  probe.HasText("the percentage", Area(layout::kPercentFinished.area), layout::kWhite, true);
}

int Grab(const char* out, int left, int top, int width, int height) {
  QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return EXIT_FAILURE;
  const QPixmap picture = screen->grabWindow(0, left, top, width, height);
  return picture.save(out, "PNG") ? EXIT_SUCCESS : EXIT_FAILURE;
}

// The troubleshooting window's client area, as the Qt window has it.
constexpr QSize kTroubleshootingSize(641, 388);
constexpr layout::Colour kBlack{0, 0, 0};
constexpr layout::Colour kLightFace{240, 240, 240};

void CheckTroubleshootingData(Probe& probe) {
  probe.HasText("the light page", {20, 160, 560, 150}, kLightFace, true);
  probe.HasText("the step's text in its memo", {15, 60, 580, 100}, kBlack, true);
  probe.HasText("the repair button's caption", {15, 352, 195, 22}, kBlack, true);
  probe.HasText("the delete button's caption", {221, 352, 195, 22}, kBlack, true);
}

int CheckState(const std::string& state, const char* file, const char* skinDir) {
  const QImage picture = QImage(file).convertToFormat(QImage::Format_RGB32);
  const QSize size = state == "troubleshooting-data"
                         ? kTroubleshootingSize
                         : QSize(layout::kClientWidth, layout::kClientHeight);
  if (picture.size() != size) {
    std::printf("differs: %s is not a picture of the window\n", file);
    return EXIT_FAILURE;
  }
  Probe probe(picture, skinDir);
  if (state == "rest") {
    CheckRest(probe);
  } else if (state == "hover-play") {
    CheckHoverPlay(probe);
  } else if (state == "download") {
    CheckDownload(probe);
  } else if (state == "troubleshooting-data") {
    CheckTroubleshootingData(probe);
  } else {
    std::fprintf(stderr, "window_picture: unknown state %s\n", state.c_str());
    return 2;
  }
  return probe.Report();
}

}  // namespace

int main(int argc, char** argv) {
  const std::string command = argc > 1 ? argv[1] : "";
  if (command == "grab" && (argc == 5 || argc == 7)) {
    QGuiApplication application(argc, argv);
    return Grab(argv[2], std::atoi(argv[3]), std::atoi(argv[4]),
                argc == 7 ? std::atoi(argv[5]) : layout::kClientWidth,
                argc == 7 ? std::atoi(argv[6]) : layout::kClientHeight);
  }
  if (command == "check" && argc == 5) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QGuiApplication application(argc, argv);
    return CheckState(argv[2], argv[3], argv[4]);
  }
  std::fprintf(stderr,
               "usage: window_picture grab OUT.png LEFT TOP [WIDTH HEIGHT]\n"
               "       window_picture check rest|hover-play|download|troubleshooting-data PICTURE.png "
               "SKIN_DIR\n");
  return 2;
}
