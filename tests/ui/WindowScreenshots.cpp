// Renders the launcher's dialogs offscreen into PNG files for the documentation:
//   window_screenshots OUTPUT_DIR
// The windows are filled as a player would see them on a demo installation.
#include <QApplication>
#include <QDialog>
#include <QEventLoop>
#include <QPixmap>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>
#include <QWebEngineView>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/Clock.h"
#include "app/ErrorReport.h"
#include "app/LauncherDialogs.h"
#include "app/UpdateErrorDisplay.h"
#include "app/WebWindows.h"
#include "platform/TestPrograms.h"
#include "server/ReferenceServer.h"
#include "support/TempDir.h"
#include "ui/DemoInstallation.h"
#include "ui/qt/LauncherWindows.h"
#include "ui/LocalServer.h"
#include "ui/qt/TfrmChat.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

// Grabs each dialog instead of running it.
class Grabber final : public ModalBoxes {
 public:
  explicit Grabber(std::filesystem::path out) : m_out(std::move(out)) {}
  void Inform(QWidget*, const QString&) override {}
  bool Confirm(QWidget*, const QString&) override { return false; }
  int RunDialog(QDialog& dialog) override {
    int loaded = 0;
    std::vector<QMetaObject::Connection> counting;
    for (QWebEngineView* browser : dialog.findChildren<QWebEngineView*>()) {
      counting.push_back(QObject::connect(browser, &QWebEngineView::loadFinished, &dialog,
                                          [&loaded] { ++loaded; }));
    }
    dialog.show();
    if (prepare) prepare(dialog);
    QCoreApplication::processEvents();
    WaitFor([&] { return loaded >= pageLoads; });
    for (const QMetaObject::Connection& connection : counting) QObject::disconnect(connection);
    pageLoads = 0;
    const std::string name = next.empty() ? dialog.objectName().toStdString() : next;
    dialog.grab().save(QString::fromStdString((m_out / (name + ".png")).string()));
    dialog.hide();
    return QDialog::Rejected;
  }
  std::string next;  // the file name of the next grab, the dialog's class when empty
  std::function<void(QDialog&)> prepare;  // acts on the next dialogs as a player would first
  int pageLoads = 0;  // the documents the next dialog's browsers load before it is grabbed

 private:
  // Processes events until done() holds (at most 30 s), then lets the browsers draw.
  static void WaitFor(const std::function<bool()>& done) {
    QEventLoop wait;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &wait, [&] {
      if (done()) wait.quit();
    });
    poll.start(10);
    QTimer::singleShot(30000, &wait, &QEventLoop::quit);
    wait.exec();
    poll.stop();
    QTimer::singleShot(500, &wait, &QEventLoop::quit);
    wait.exec();
  }

  std::filesystem::path m_out;
};

int Run(const std::filesystem::path& out) {
  std::filesystem::create_directories(out);
  vrh::test::TempDir dir;
  std::filesystem::copy(std::filesystem::path(VRH_LAUNCHER_EXE).parent_path() / "skin",
                        dir / "skin");
  vrh::test::WriteDemoInstallation(dir.path());
  test::FakeClock clock;
  test::RecordingOpener opener;
  Grabber grabber(out);
  const Deployment deployment = vrh::test::DemoDeployment();
  LauncherWindows windows(dir.path(), {clock, opener, grabber, [](int) {}}, deployment);
  TfrmMain& main = windows.Main();
  main.show();
  main.ShowUpdaterErrorDialog(
      UpdateErrorLines(ErrorStatus::esCouldNotPingAutoUpdateServer, true, 3), nullptr);
  grabber.next = "TfrmTCP_UDP_Information-address";
  main.ShowNetworkNotice(NoticeForm::kAddress);
  grabber.next = "TfrmTCP_UDP_Information-slow-server";
  main.ShowNetworkNotice(NoticeForm::kSlowServer);
  grabber.next.clear();
  CheckErrorLog(ProgramPaths(dir.path()), main);

  grabber.next = "TfrmProblems-intro";
  main.ShowProblemsWindow();
  // Determine Now on a typical runtime's report.
  vrh::test::WriteScript(dir / "bin/java",
                         "cat >&2 <<'EOF'\n"
                         "openjdk version \"17.0.15\" 2025-04-15\n"
                         "OpenJDK Runtime Environment (build 17.0.15+6-Debian-1deb12u1)\n"
                         "OpenJDK 64-Bit Server VM (build 17.0.15+6-Debian-1deb12u1, mixed mode)\n"
                         "EOF\n");
  const vrh::test::ScopedPath path((dir / "bin").string());
  grabber.next = "TfrmProblems-java";
  grabber.prepare = [](QDialog& dialog) {
    dialog.findChild<QTabWidget*>("PageControl1")
        ->setCurrentWidget(dialog.findChild<QWidget*>("tsJavaVersion"));
    dialog.findChild<QPushButton*>("btnDetermineJavaVersion")->click();
  };
  main.ShowProblemsWindow();
  grabber.next = "TfrmProblems-data";
  grabber.prepare = [](QDialog& dialog) {
    dialog.findChild<QTabWidget*>("PageControl1")
        ->setCurrentWidget(dialog.findChild<QWidget*>("tsVRH"));
  };
  main.ShowProblemsWindow();

  grabber.next.clear();
  grabber.prepare = nullptr;
  // The browser windows on sample pages from a local web folder.
  vrh::test::TempDir web;
  for (const char* page : {"update_news.html", "chat.html"}) {
    std::filesystem::copy(std::filesystem::path(VRH_SAMPLE_PAGES) / page, web / page);
  }
  server::ServerOptions options = test::LocalServerOptions(web.path(), 0);
  options.httpPort = 0;
  server::ReferenceServer server(options);
  server.Start();
  const std::string folder = "http://127.0.0.1:" + std::to_string(server.HttpPort()) + "/updates/";
  grabber.pageLoads = 1;
  main.ShowUpdateNewsPage(folder + "update_news.html");
  TfrmChat chat(folder + "chat.html", AdvertisementHtml(dir.path(), deployment), opener, &main);
  grabber.pageLoads = 3;  // the chat page, the banner's blank document, the banner
  grabber.RunDialog(chat);
  return 0;
}

}  // namespace
}  // namespace vrh::ui

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: window_screenshots OUTPUT_DIR\n");
    return 2;
  }
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The browser's sandbox cannot start as root; this program loads only its own sample pages.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication application(argc, argv);
  return vrh::ui::Run(argv[1]);
}
