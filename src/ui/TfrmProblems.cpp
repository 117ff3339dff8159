/*
 * Builds the troubleshooting dialog's tab control one page at a time and wires each page's buttons
 * to their actions. The constructor fixes the window's size, narrows the tab captions through
 * NarrowTabStyle, then adds the intro, the Java page and the five step pages, so tab index 0 is
 * the intro. Each page is a QWidget with a vertical layout that the helpers below append to in
 * turn: step label, memo, then a button row. A button either opens an address and ends the dialog
 * through done(), or deletes a file and ends it with accept() after a message box; ShowModal
 * reports which result ended the run.
 */
#include "ui/TfrmProblems.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>

#include "app/SkinHover.h"
#include "platform/MessageSink.h"
#include "ui/DialogParts.h"

namespace vrh::ui {
namespace {

// The tab control is later given the whole rect(), so these two sizes also bound every page.
constexpr int kClientWidth = 641;
constexpr int kClientHeight = 388;
// Every page button is at least this wide; the row's stretch takes the remaining width.
constexpr int kButtonWidth = 200;
// Returned in pixels for PM_TabBarTabHSpace in place of the platform style's own padding.
constexpr int kTabCaptionSpace = 10;

// The runner's failures, shown in a message box over the window.
class BoxSink final : public MessageSink {
 public:
  // Neither the boxes nor the owner is owned here, so the sink must not outlive them;
  // BtnDetermineJavaVersionClick keeps it on the stack for one report only.
  BoxSink(ModalBoxes& boxes, QWidget* owner) : m_boxes(boxes), m_owner(owner) {}
  void ShowMessage(const std::string& text) override {
    m_boxes.Inform(m_owner, QString::fromStdString(text));
  }

 private:
  ModalBoxes& m_boxes;
  QWidget* m_owner;
};

// Less space around the tabs' captions than the platform style gives, so that all seven fit
// the window's width side by side.
class NarrowTabStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Only the horizontal padding of tab captions changes; every other metric comes from the
    // wrapped style.
    if (metric == PM_TabBarTabHSpace) return kTabCaptionSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Each page stacks its parts from the top: step label, memo, row of buttons.
QVBoxLayout* PageLayout(QWidget* page) {
  // The cast holds only because AddPage installs a QVBoxLayout on each page before any other
  // helper runs; a page built another way would break it.
  return static_cast<QVBoxLayout*>(page->layout());
}

QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(name);
  // The constructor installs the layout on page, so it needs no variable; PageLayout finds it
  // again through page->layout().
  new QVBoxLayout(page);
  // addTab reparents the page to the tab widget, which then owns it.
  pages->addTab(page, QString::fromLatin1(caption));
  return page;
}

void AddStepLabel(QWidget* page, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromLatin1(text), page);
  label->setObjectName(name);
  // A 13-pixel bold italic heading; PixelFont sets the size in pixels, not points.
  label->setFont(PixelFont("Liberation Sans", 13, true, true));
  PageLayout(page)->addWidget(label);
}

// A read-only memo whose text wraps at its width.
QPlainTextEdit* AddMemo(QWidget* page, const char* name, const QString& text) {
  // The empty rect does not matter here, because the page's layout sizes the memo rather than its
  // geometry.
  QPlainTextEdit* memo = AddReadOnlyMemo(page, name, QRect());
  memo->setPlainText(text);
  // Stretch factor 1 gives the memo all the spare height, so step labels and button rows keep
  // their natural height.
  PageLayout(page)->addWidget(memo, 1);
  return memo;
}

// A row of buttons, left-aligned below what the page holds so far.
QHBoxLayout* AddButtonRow(QWidget* page) {
  auto* row = new QHBoxLayout;
  PageLayout(page)->addLayout(row);
  // The stretch stays the last item in the row; AddButton inserts in front of it, which keeps the
  // buttons left-aligned in the order they were added.
  row->addStretch();
  return row;
}

QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromLatin1(text));
  button->setObjectName(name);
  // Enter must not delete a file or leave the window: no button is the default.
  button->setAutoDefault(false);
  button->setMinimumWidth(kButtonWidth);
  // With only the stretch in the row, count() is 1 and the first button goes to index 0; the
  // second goes to index 1, still ahead of the stretch.
  row->insertWidget(row->count() - 1, button);
  return button;
}

// A tab holding one step: its label, its memo and its one button, by object name and text.
struct StepPage {
  const char* name;
  const char* caption;
  const char* labelName;
  const char* label;
  const char* memoName;
  const char* memo;
  const char* buttonName;
  const char* button;
};

constexpr StepPage kClientCodeStep{
    "tsVRHC",
    "Step 2 (VRHC.ecd)",
    "Label1",
    "Step 2: Delete VRHC.ecd",
    "Memo2",
    "Now and then the launcher receives a client-code file that was damaged on its way. "
    "Deleting VRHC.ecd forces a fresh download of the whole client installation.\n\n"
    "Press the button below. Varnholt will then close. Reopen it and press the 'Play Game' "
    "button: the latest client files are downloaded again.",
    "btnDeleteVRHC_ECD",
    "Delete VRHC.ecd"};

constexpr StepPage kDataStep{
    "tsVRH",
    "Step 3 (VRH.dat)",
    "Label4",
    "Step 3: Delete VRH.dat",
    "Memo4",
    "The launcher may have received artwork, sound or data files that were damaged on their "
    "way. Deleting VRH.dat forces a fresh download of all artwork, sound and data files. This "
    "may take a long time.\n\n"
    "Press the button below. Varnholt will then close. Reopen it and press the 'Play Game' "
    "button: everything is downloaded again.",
    "btnDeleteVRH_dat",
    "Delete VRH.dat"};

constexpr StepPage kPatchStep{
    "tsPatchRedownload",
    "Step 4 (Patch)",
    "Label5",
    "Step 4: Check for the latest patches and downloads",
    "Memo5",
    "The button below takes you to the download page of our web site. It holds the patches "
    "the automatic updater could have applied: download and install the newest one.\n\n"
    "If there is no patch there, or it does not help, the file you installed the game from "
    "may have been damaged. Download the game once more and install it again, or go on to "
    "the next step.",
    "btnPatchDownload",
    "Look for Patch or Redownload"};

constexpr StepPage kTroubleShootingStep{
    "tsFAQ",
    "Step 5 (Trouble Shooting)",
    "Label6",
    "Step 5: Trouble Shooting Communication Problems",
    "Memo6",
    "Your problem may lie in the communication with the automatic updater or with the game "
    "server. A firewall or a router is the most common cause. If so, Varnholt should already "
    "have shown you a window naming the ports to open.\n\n"
    "The button below takes you to our troubleshooting page, which tells you how.",
    "btnTroubleShooting",
    "Trouble Shooting"};

constexpr StepPage kBugReportStep{
    "tsBugReport",
    "Step 6 (Bug Report)",
    "Label7",
    "Step 6: Submit a Bug Report",
    "Memo7",
    "The last step is a bug report to the game's developers. Describe the problem in as much "
    "detail as you can: what you did, what you expected and what happened instead.\n\n"
    "Use the same button to tell us about bugs you find in the game itself.",
    "btnSubmitBugReport",
    "Submit Bug Report"};

// Steps 2 to 6 have a tab each; the step's button is returned for its action.
QPushButton* AddStepPage(QTabWidget* pages, const StepPage& step) {
  QWidget* page = AddPage(pages, step.name, step.caption);
  AddStepLabel(page, step.labelName, step.label);
  AddMemo(page, step.memoName, QString::fromLatin1(step.memo));
  // Each step page has exactly one button row with one button; the caller connects it to the
  // step's action.
  return AddButton(AddButtonRow(page), step.buttonName, step.button);
}

}  // namespace

TfrmProblems::TfrmProblems(const ProgramPaths& paths, const Deployment& deployment, Seams seams,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_paths(paths),
      m_seams(seams) {
  setObjectName("TfrmProblems");
  setWindowTitle("Varnholt Problems");
  setFixedSize(kClientWidth, kClientHeight);
  SetDialogFont(this);
  // There is no dialog layout, so the tab control is placed by hand over the full fixed client
  // rect.
  m_pageControl1 = new QTabWidget(this);
  m_pageControl1->setObjectName("PageControl1");
  m_pageControl1->setGeometry(rect());
  // The style is parented to the dialog so that it is deleted with the window, because setStyle on
  // the tab bar does not take ownership of it.
  auto* tabStyle = new NarrowTabStyle;
  tabStyle->setParent(this);
  m_pageControl1->tabBar()->setStyle(tabStyle);
  // Tabs appear in call order (intro, Java, steps 2 to 6), so setCurrentIndex(0) below selects the
  // intro.
  BuildIntro(deployment.supportEmail);
  BuildJavaVersion(deployment);
  BuildSteps(deployment);
  m_pageControl1->setCurrentIndex(0);
}

bool TfrmProblems::ShowModal() {
  // Accepted comes only from accept() or done(Accepted) in the button handlers; the close box
  // rejects.
  return m_seams.boxes.RunDialog(*this) == QDialog::Accepted;
}

void TfrmProblems::OpenOnClick(QPushButton* button, std::string address, bool accepts) {
  // The address is moved into the lambda, so each button keeps its own copy for as long as the
  // connection lives.
  connect(button, &QPushButton::clicked, this, [this, address = std::move(address), accepts] {
    m_seams.opener.Open(address);
    // done ends the modal run that RunDialog started, with the result chosen for this button.
    done(accepts ? QDialog::Accepted : QDialog::Rejected);
  });
}

void TfrmProblems::BuildIntro(const std::string& supportEmail) {
  QWidget* page = AddPage(m_pageControl1, "tsIntro", "Intro");
  // The deployment's support address replaces %1, the only placeholder in this text.
  AddMemo(page, "Memo1",
          QStringLiteral(
              "Welcome, traveller. If Varnholt will not start, will not log you in or shows you "
              "a black screen, the steps on the tabs above mend most troubles.\n\n"
              "Work through the steps in order, starting with Step 1. Most steps close Varnholt "
              "when they are done: reopen it and press the 'Play Game' button to see whether the "
              "problem is gone. If it is not, go on to the next step.\n\n"
              "If none of the steps helps, submit a bug report (Step 6) or write to us at %1. "
              "Tell us your user name and describe the problem in as much detail as you can.\n\n"
              "And if one of the steps did help, let us know which one: it helps us help other "
              "players sooner.")
              .arg(QString::fromStdString(supportEmail)));
}

void TfrmProblems::BuildJavaVersion(const Deployment& deployment) {
  QWidget* page = AddPage(m_pageControl1, "tsJavaVersion", "Step 1 (Java)");
  AddStepLabel(page, "Label2", "Step 1.A  Determine your current Java Version");
  // Starts empty; BtnDetermineJavaVersionClick fills it with the report's lines.
  m_memJavaVersion = AddMemo(page, "memJavaVersion", QString());
  m_btnDetermineJavaVersion =
      AddButton(AddButtonRow(page), "btnDetermineJavaVersion", "Determine Now");
  connect(m_btnDetermineJavaVersion, &QPushButton::clicked, this,
          [this] { BtnDetermineJavaVersionClick(); });
  AddStepLabel(page, "Label3",
               "Step 1.B  Download Latest Version if the above is not 1.4.2 or greater");
  AddMemo(page, "Memo3", QString());
  QHBoxLayout* downloads = AddButtonRow(page);
  // Both Java download buttons close with OK, so ShowModal returns true after either page has been
  // opened.
  OpenOnClick(AddButton(downloads, "btnEnglishAutomatic", "Get Java English (Automatic)"),
              JavaPageAddress(deployment, JavaPage::kAutomaticDownload), true);
  OpenOnClick(AddButton(downloads, "btnNonEnglish", "Get Non-English Java"),
              JavaPageAddress(deployment, JavaPage::kHome), true);
}

void TfrmProblems::BuildSteps(const Deployment& deployment) {
  // The lambdas read m_paths at click time; the deletion's result text goes to FinishDeleteStep,
  // which closes with OK whatever that text says.
  connect(AddStepPage(m_pageControl1, kClientCodeStep), &QPushButton::clicked, this,
          [this] { FinishDeleteStep(DeleteClientCode(m_paths)); });
  connect(AddStepPage(m_pageControl1, kDataStep), &QPushButton::clicked, this,
          [this] { FinishDeleteStep(DeleteDataVersion(m_paths)); });
  OpenOnClick(AddStepPage(m_pageControl1, kPatchStep), PageAddress(deployment, SkinPage::kDownload),
              true);
  // The troubleshooting and bug-report pages close with Cancel, so ShowModal returns false after
  // them.
  OpenOnClick(AddStepPage(m_pageControl1, kTroubleShootingStep),
              PageAddress(deployment, SkinPage::kTroubleshooting), false);
  OpenOnClick(AddStepPage(m_pageControl1, kBugReportStep), PageAddress(deployment, SkinPage::kBugs),
              false);
}

// The window handles its events while the runtime answers; one check runs at a time.
void TfrmProblems::BtnDetermineJavaVersionClick() {
  // Disabled first because the pump keeps handling events during the wait, so a second click could
  // otherwise start another check inside this one.
  m_btnDetermineJavaVersion->setEnabled(false);
  BoxSink sink(m_seams.boxes, this);
  // The report may take up to the seams' time limit; failures show as message boxes through the
  // sink, and the lines that come back replace the memo's text.
  SetLines(m_memJavaVersion, JavaVersionReport(sink, m_seams.pump, m_seams.javaVersionTimeLimit));
  m_btnDetermineJavaVersion->setEnabled(true);
}

void TfrmProblems::FinishDeleteStep(const std::string& message) {
  // The message box runs before accept, so the player reads the outcome while the dialog is still
  // open.
  m_seams.boxes.Inform(this, QString::fromStdString(message));
  accept();
}

}  // namespace vrh::ui
