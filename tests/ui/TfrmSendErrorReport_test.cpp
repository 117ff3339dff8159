/*
 * Tests the error-report window, which shows the settings file and the error log joined, saves a
 * copy of the report, and on Send copies the memo to the clipboard and opens a mail address. The
 * fixture creates the Log folder, a settings file with CRLF line ends and a short error log.
 * Create builds the window directly. Its seams give it the recording opener, the dialog boxes and
 * a callback that counts Don't Send clicks. Other tests reach the window through CheckErrorLog,
 * which decides from the log whether to offer it.
 */
#include "ui/qt/TfrmSendErrorReport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QUrl>
#include <QUrlQuery>

#include <memory>

#include "app/ErrorReport.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

class SendErrorReportTest : public test::WindowFixture {
 protected:
  SendErrorReportTest() {
    // The folder must exist before the log is written into it.
    std::filesystem::create_directories(dir / "Log");
    // The CRLF ends appear as plain "\n" in the report, so carriage returns are dropped when the
    // window reads the file.
    vrh::test::WriteFile(dir / "vrh.cfg", "[OPTIONS]\r\nDISABLE_ERROR_DISPLAY=FALSE\r\n");
    vrh::test::WriteFile(dir / "Log/betaErrorLog.out",
                         "java.lang.NullPointerException\n\tat Main\n");
  }

  // This mailbox is the one the mail test later finds as the mailto path.
  std::unique_ptr<TfrmSendErrorReport> Create() {
    return std::make_unique<TfrmSendErrorReport>(
        ProgramPaths(dir.path()), "errors@example.test",
        TfrmSendErrorReport::Seams{opener, boxes, [this] { ++clicks; }}, &window);
  }
  static QPlainTextEdit* Memo(QWidget& report) {
    return report.findChild<QPlainTextEdit*>("memErrorLog");
  }

  // Counts the third seam's calls.
  int clicks = 0;
};

// The window the launcher built at start offers the files as they are when it offers them, and
// keeps a copy of what the player sends, which outlives the clipboard.
TEST_F(SendErrorReportTest, OffersTheFilesAsTheyAreThenAndKeepsACopyOfWhatIsSent) {
  const std::string log =
      "java.lang.NullPointerException: no map\n\tat vrh.client.Map.draw(Map.java:12)\n"
      "\tat vrh.client.Main.run(Main.java:88)\n";
  // Replaces the fixture's log, so the report must show the log as it is when CheckErrorLog runs.
  vrh::test::WriteFile(dir / "Log/betaErrorLog.out", log);
  const std::filesystem::path copy = dir / "Log" / std::string(kReportCopyName);
  struct Shown {
    std::string report;
    std::string copyLine;
    std::string copy;
  } shown;
  boxes.dialogAnswers.push_back([&](QDialog& dialog) {
    // The copy is read while the dialog is still open, which shows it is saved when the window is
    // offered, before any Send.
    shown = {Memo(dialog)->toPlainText().toStdString(),
             dialog.findChild<QLineEdit*>("edtReportCopy")->text().toStdString(),
             vrh::test::ReadFile(copy)};
    Memo(dialog)->setPlainText("edited by the player");
    // Clicked is called directly on the skinned image; Send must take the memo as the player
    // edited it.
    dialog.findChild<SkinImage*>("btnSendErrorReport")->Clicked(nullptr);
    return dialog.result();
  });

  CheckErrorLog(ProgramPaths(dir.path()), window);

  // The settings text with CRs dropped, one blank line, then the log unchanged:
  // "[OPTIONS]\nDISABLE_ERROR_DISPLAY=FALSE\n" + "\n" + log.
  const std::string report = "[OPTIONS]\nDISABLE_ERROR_DISPLAY=FALSE\n\n" + log;
  EXPECT_EQ(shown.report, report);
  EXPECT_EQ(shown.copy, report);
  EXPECT_EQ(shown.copyLine, "A copy of this report is saved as " + copy.string());
  EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "edited by the player");
  EXPECT_EQ(vrh::test::ReadFile(copy), "edited by the player");
  // The mailbox comes from a default Deployment here, because CheckErrorLog builds its own window
  // rather than using Create.
  EXPECT_EQ(opener.opened, std::vector<std::string>{ErrorReportMailto(Deployment{}.reportMailbox)});
}

// The report's mail as it leaves for the desktop's handler, URL-encoded: the mail program finds
// the mailbox, the subject and the body the player is told to paste into, whole.
TEST_F(SendErrorReportTest, TheMailLeavesForTheDesktopWithItsSubjectAndBodyIntact) {
  Create()->findChild<SkinImage*>("btnSendErrorReport")->Clicked(nullptr);

  ASSERT_EQ(opener.opened.size(), 1u);
  // The address is checked in its encoded form: no raw space may remain, and strict parsing must
  // still give a valid URL.
  const QByteArray sent = DesktopUrl(opener.opened.front()).toEncoded();
  EXPECT_EQ(sent.indexOf(' '), -1) << sent.toStdString();
  const QUrl url = QUrl::fromEncoded(sent, QUrl::StrictMode);
  ASSERT_TRUE(url.isValid()) << sent.toStdString();
  EXPECT_EQ(url.scheme(), "mailto");
  EXPECT_EQ(url.path(), "errors@example.test");
  const QUrlQuery query(url);
  // Decoding must give back the subject and body whole, so no character in them was lost or split
  // the query.
  EXPECT_EQ(query.queryItemValue("subject", QUrl::FullyDecoded), "Error Log");
  EXPECT_EQ(query.queryItemValue("body", QUrl::FullyDecoded).toStdString(),
            "Click here and press <control><v>.  Also post comments about error if you know what "
            "caused it. \n");
}

TEST_F(SendErrorReportTest, DontSendClicksAndSendsNothing) {
  const auto report = Create();
  report->findChild<SkinImage*>("btnDontSend")->Clicked(nullptr);
  EXPECT_TRUE(opener.opened.empty());
  // Don't Send runs the callback exactly once and opens nothing.
  EXPECT_EQ(clicks, 1);
}

TEST_F(SendErrorReportTest, EachButtonShowsItsLitPictureUnderThePointer) {
  const auto report = Create();
  report->show();
  // For each button, the lit image starts hidden. Entering shows it and hides the unlit one, and
  // leaving swaps them back.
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
  // A 100-byte log is offered and a 99-byte one is not. The dialog list is cleared each round so
  // only that round's showing counts.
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
