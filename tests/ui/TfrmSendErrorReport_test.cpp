#include "ui/TfrmSendErrorReport.h"

#include <QClipboard>
#include <QGuiApplication>

#include <memory>

#include "app/ErrorReport.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

class SendErrorReportTest : public test::WindowFixture {
 protected:
  SendErrorReportTest() {
    std::filesystem::create_directories(dir / "Log");
    vrh::test::WriteFile(dir / "vrh.cfg", "[OPTIONS]\r\nDISABLE_ERROR_DISPLAY=FALSE\r\n");
    vrh::test::WriteFile(dir / "Log/betaErrorLog.out",
                         "java.lang.NullPointerException\n\tat Main\n");
  }

  // A report window created on the directory as it is now.
  std::unique_ptr<TfrmSendErrorReport> Create() {
    return std::make_unique<TfrmSendErrorReport>(
        ProgramPaths(dir.path()), "errors@example.test",
        TfrmSendErrorReport::Seams{opener, boxes, [this] { ++clicks; }}, &window);
  }
  static QPlainTextEdit* Memo(QWidget& report) {
    return report.findChild<QPlainTextEdit*>("memErrorLog");
  }

  int clicks = 0;
};

TEST_F(SendErrorReportTest, ShowsTheSettingsThenTheLogAndSendsTheEditedText) {
  const auto report = Create();
  EXPECT_EQ(
      Memo(*report)->toPlainText().toStdString(),
      "[OPTIONS]\nDISABLE_ERROR_DISPLAY=FALSE\n\njava.lang.NullPointerException\n\tat Main\n");
  Memo(*report)->setPlainText("edited by the player");

  report->findChild<SkinImage*>("btnSendErrorReport")->Clicked(nullptr);

  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "edited by the player");
  EXPECT_EQ(opener.opened,
            std::vector<std::string>{
                "mailto:errors@example.test?subject=Error Log&body=Click here and press "
                "<control><v>.  Also post comments about error if you know what caused it. \n"});
  EXPECT_EQ(clicks, 1);
}

TEST_F(SendErrorReportTest, DontSendClicksAndSendsNothing) {
  const auto report = Create();
  report->findChild<SkinImage*>("btnDontSend")->Clicked(nullptr);
  EXPECT_TRUE(opener.opened.empty());
  EXPECT_EQ(clicks, 1);
}

TEST_F(SendErrorReportTest, EachButtonShowsItsLitPictureUnderThePointer) {
  const auto report = Create();
  report->show();
  for (auto [button, off, on] :
       {std::tuple{"btnSendErrorReport", "imgSendErrorReportOff", "imgSendErrorReportOn"},
        std::tuple{"btnDontSend", "imgCancelOff", "imgCancelOn"}}) {
    SCOPED_TRACE(button);
    auto* control = report->findChild<SkinImage*>(button);
    EXPECT_TRUE(report->findChild<QWidget*>(on)->isHidden());
    control->Entered(control);
    EXPECT_FALSE(report->findChild<QWidget*>(on)->isHidden());
    EXPECT_TRUE(report->findChild<QWidget*>(off)->isHidden());
    control->Left(control);
    EXPECT_TRUE(report->findChild<QWidget*>(on)->isHidden());
    EXPECT_FALSE(report->findChild<QWidget*>(off)->isHidden());
  }
}

TEST_F(SendErrorReportTest, TheLauncherOffersALogOfAHundredBytes) {
  for (size_t bytes : {99u, 100u}) {
    boxes.dialogs.clear();
    vrh::test::WriteFile(dir / "Log/betaErrorLog.out", std::string(bytes, 'x'));
    CheckErrorLog(ProgramPaths(dir.path()), window);
    EXPECT_EQ(boxes.dialogs, bytes == 100 ? std::vector<std::string>{"TfrmSendErrorReport"}
                                          : std::vector<std::string>{})
        << bytes;
  }
}

}  // namespace
}  // namespace vrh::ui
