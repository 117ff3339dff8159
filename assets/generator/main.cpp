/*
 * A command-line generator for the launcher skin. With one argument it renders every skin picture
 * and the icon into ASSETS_DIR/skin, and synthesises the click sound into ASSETS_DIR/sounds. With
 * two arguments it only composes a preview PNG from an existing skin folder. Qt runs offscreen,
 * and the required fonts are checked before anything is written. Failures surface as exceptions
 * caught in main.
 */
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <cstdio>
#include <exception>
#include <stdexcept>
#include <string>

#include "ClickSound.h"
#include "Icon.h"
#include "JpegFile.h"
#include "Panels.h"
#include "Preview.h"
#include "SkinPainter.h"
#include "app/SkinLayout.h"

namespace {

using namespace vrh::art;

// Without the Liberation fonts Qt would quietly draw the captions in some other face.
void RequireFonts() {
  const QStringList families = QFontDatabase::families();
  for (const char* family : {"Liberation Serif", "Liberation Sans"}) {
    // Families are compared by exact name, so both Liberation faces must be installed.
    if (!families.contains(QString::fromLatin1(family))) {
      throw std::runtime_error(std::string("the font ") + family +
                               " is missing (Debian: fonts-liberation)");
    }
  }
}

void WriteSkin(const QDir& skin) {
  const SkinPainter painter;
  namespace layout = vrh::layout;
  JpegFile::Write(painter.Background(), skin.filePath(layout::kBackground.file));
  for (const layout::Button& button : layout::kButtons) {
    JpegFile::Write(painter.Hover(button.button), skin.filePath(button.picture));
  }
  JpegFile::Write(Panels::Status(), skin.filePath(layout::kStatusPanel.file));
  JpegFile::Write(Panels::Bar(false), skin.filePath(layout::kDownloadBarBg.file));
  JpegFile::Write(Panels::Bar(true), skin.filePath(layout::kDownloadBar.file));
  // Each report button is written in both states, for example send_off.jpg and send_on.jpg.
  for (const bool lit : {false, true}) {
    const QString state = lit ? "on" : "off";
    JpegFile::Write(Panels::ReportButton({160, 22}, "Send Error Report", lit),
                    skin.filePath("send_" + state + ".jpg"));
    JpegFile::Write(Panels::ReportButton({66, 24}, "Don't Send", lit),
                    skin.filePath("dontsend_" + state + ".jpg"));
  }
  if (!Icon::Paint().save(skin.filePath("icon.png"), "PNG"))
    throw std::runtime_error("cannot write icon.png");
}

}  // namespace

// Usage: skin_generator ASSETS_DIR             writes ASSETS_DIR/skin/* and ASSETS_DIR/sounds/*
//        skin_generator ASSETS_DIR PREVIEW.png  composes the window from ASSETS_DIR/skin/ instead
int main(int argc, char** argv) {
  // This must be set before QGuiApplication is built, because the platform plugin is chosen there.
  // It lets the tool run without a display.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  // QGuiApplication takes argc by reference and strips the options it recognises, so the count is
  // checked after construction.
  if (argc != 2 && argc != 3) {
    std::fprintf(stderr, "usage: skin_generator ASSETS_DIR [PREVIEW.png]\n");
    return 2;
  }
  try {
    RequireFonts();
    const QDir assets(QString::fromLocal8Bit(argv[1]));
    // Preview mode only reads the skin folder and returns before any folders are created.
    if (argc == 3) {
      if (!Preview::Compose(QDir(assets.filePath("skin")))
               .save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        throw std::runtime_error("cannot write the preview");
      }
      return 0;
    }
    // mkpath also succeeds when the folder already exists.
    if (!assets.mkpath("skin") || !assets.mkpath("sounds"))
      throw std::runtime_error("cannot create the output folders");
    WriteSkin(QDir(assets.filePath("skin")));
    ClickSound::WriteWave(ClickSound::Synthesise(),
                          assets.filePath("sounds/stoneclick.wav").toStdString());
  } catch (const std::exception& error) {
    // Any failure exits with 1; a wrong argument count exits with 2.
    std::fprintf(stderr, "skin_generator: %s\n", error.what());
    return 1;
  }
  return 0;
}
