/*
 * Tests the two network notices built on the TCP/UDP information dialog: the address-mismatch form
 * and the slow-server form. Each form shows its own memo, and its "do not display" box writes its
 * own OPTIONS key. Once a form's key is set, that form is not shown again. The fixture attaches
 * the launcher, fixes the internal and external addresses, and queues answers that record the
 * visible memo's text.
 */
#include "ui/qt/TfrmTCP_UDP_Information.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextLayout>

#include "app/Launcher.h"
#include "app/NetworkNotice.h"
#include "core/LauncherState.h"
#include "ui/WindowFixture.h"

namespace vrh::ui {
namespace {

class NetworkNoticeTest : public test::WindowFixture {
 protected:
  NetworkNoticeTest() {
    window.Attach(launcher);
    // A fixed internal address keeps the tests from depending on the machine's network.
    launcher.internalAddress = [] { return std::string("192.168.1.5"); };
    state.ExternalAddress = "203.0.113.9";
  }

  // The next showing: records which text shows, then closes with the box checked or not.
  void AnswerNotice(bool check) {
    boxes.dialogAnswers.push_back([this, check](QDialog& dialog) {
      EXPECT_EQ(dialog.windowTitle(), "TCP/UDP Information");
      // Only the visible memo's text is kept; if both were hidden, shownText would keep the
      // previous showing's text.
      for (const char* memo : {"mem1", "mem2"}) {
        auto* text = dialog.findChild<QPlainTextEdit*>(memo);
        if (!text->isHidden()) shownText = text->toPlainText().toStdString();
      }
      auto* box = dialog.findChild<QCheckBox*>("cbDoNotDisplayThisMessageInTheFuture");
      // The box is only ever checked here, never cleared, so a check from an earlier showing can
      // carry into a later one.
      if (check) box->setChecked(true);
      return int(QDialog::Rejected);
    });
  }
  // The machine's address differs from the one the update server saw.
  void AddressForm() {
    // The machine and server addresses are passed in directly and differ, so the form's condition
    // holds.
    RunAddressForm(launcher.GetSettings(), launcher.Dialogs(), "10.0.0.5", "203.0.113.9");
  }
  void SlowServerForm() { RunSlowServerForm(launcher.GetSettings(), launcher.Dialogs()); }
  std::string Key(const char* key) {
    // "absent" separates a key never written from one written "TRUE".
    return launcher.GetSettings().ReadText("OPTIONS", key, "absent");
  }

  LauncherState state{dir.path(), Deployment{}};
  Launcher launcher{state, window};
  std::string shownText;
};

TEST_F(NetworkNoticeTest, EachFormShowsItsTextAndWritesOnlyItsOwnKey) {
  AnswerNotice(false);
  AddressForm();
  // rfind from position 0 returning 0 is a prefix test.
  EXPECT_EQ(shownText.rfind("We have detected that your internal IP address is different from \n"
                            "your external IP Address.\n",
                            0),
            0u);
  EXPECT_NE(shownText.find("\n6069\n7068\n7069\n7070\n7071\n9006\n\nPlease refer to \n"
                           "http://127.0.0.1:8080/troubleshooting.html for \nfurther assistance."),
            std::string::npos);
  // Closing with the box unchecked writes no key at all.
  EXPECT_EQ(Key("DISABLE_TCP_UDP_1"), "absent");

  AnswerNotice(true);
  AddressForm();
  EXPECT_EQ(Key("DISABLE_TCP_UDP_1"), "TRUE");
  EXPECT_EQ(Key("DISABLE_TCP_UDP_2"), "absent");

  // The box stays checked into the slow-server form, which then switches itself off too.
  AnswerNotice(false);
  // The answer leaves the box alone, yet key 2 becomes TRUE, because the box is still checked from
  // the address form.
  SlowServerForm();
  EXPECT_EQ(shownText.rfind("It has taken a while to contact the game server.  The server may \n"
                            "be down or your machine may have a problem communicating \n",
                            0),
            0u);
  EXPECT_EQ(Key("DISABLE_TCP_UDP_2"), "TRUE");

  // Switched off, neither form shows again.
  AddressForm();
  SlowServerForm();
  // Only the three earlier showings reached a dialog; both forms skip once their keys are TRUE.
  EXPECT_EQ(boxes.dialogs.size(), 3u);
}

TEST_F(NetworkNoticeTest, TheSlowServerFormAloneLeavesTheAddressKey) {
  AnswerNotice(true);
  SlowServerForm();
  EXPECT_EQ(Key("DISABLE_TCP_UDP_2"), "TRUE");
  // The slow-server form writes only DISABLE_TCP_UDP_2.
  EXPECT_EQ(Key("DISABLE_TCP_UDP_1"), "absent");
}

// The texts come broken into lines: shown, each line fits its memo whole, neither cut off at the
// right nor wrapped.
TEST_F(NetworkNoticeTest, EveryLineOfBothFormsFitsItsMemo) {
  std::vector<std::string> tooWide;
  for (NoticeForm form : {NoticeForm::kAddress, NoticeForm::kSlowServer}) {
    boxes.dialogAnswers.push_back([&](QDialog& dialog) {
      dialog.show();
      QCoreApplication::processEvents();
      for (const char* name : {"mem1", "mem2"}) {
        auto* memo = dialog.findChild<QPlainTextEdit*>(name);
        if (memo->isHidden()) continue;
        // The room for text is the viewport width less the document margin on both sides.
        const qreal width = memo->viewport()->width() - 2 * memo->document()->documentMargin();
        for (QTextBlock line = memo->document()->begin(); line.isValid(); line = line.next()) {
          // More than one layout line means the line wrapped; a natural width wider than the room
          // means it is cut off at the right.
          if (line.layout()->lineCount() != 1 ||
              line.layout()->lineAt(0).naturalTextWidth() > width) {
            tooWide.push_back(line.text().toStdString());
          }
        }
      }
      dialog.hide();
      return int(QDialog::Rejected);
    });
    // Shown through the window directly, so this test needs no settings or addresses.
    window.ShowNetworkNotice(form);
  }
  EXPECT_EQ(tooWide, std::vector<std::string>{});
}

}  // namespace
}  // namespace vrh::ui
