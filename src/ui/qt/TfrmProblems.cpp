#include "ui/qt/TfrmProblems.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProxyStyle>
#include <QPushButton>
#include <QTabBar>

#include "ui/qt/DialogParts.h"

namespace vrh::ui {
namespace {

constexpr int kClientWidth = 641;
constexpr int kClientHeight = 388;
constexpr int kButtonWidth = 200;
constexpr int kTabCaptionSpace = 10;
// The dialog's result when the player chose the repair, beside Accepted and Rejected.
constexpr int kRepairResult = QDialog::Accepted + 1;

// Less space around the tabs' captions than the platform style gives, so that all seven fit
// the window's width side by side.
class NarrowTabStyle final : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    if (metric == PM_TabBarTabHSpace) return kTabCaptionSpace;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// Each page stacks its parts from the top: step label, memo, row of buttons.
QVBoxLayout* PageLayout(QWidget* page) {
  return static_cast<QVBoxLayout*>(page->layout());
}

QWidget* AddPage(QTabWidget* pages, const char* name, const char* caption) {
  auto* page = new QWidget;
  page->setObjectName(name);
  new QVBoxLayout(page);
  pages->addTab(page, QString::fromUtf8(caption));
  return page;
}

void AddStepLabel(QWidget* page, const char* name, const char* text) {
  auto* label = new QLabel(QString::fromUtf8(text), page);
  label->setObjectName(name);
  label->setFont(PixelFont("Liberation Sans", 13, true, true));
  PageLayout(page)->addWidget(label);
}

// A read-only memo whose text wraps at its width.
QPlainTextEdit* AddMemo(QWidget* page, const char* name, const QString& text) {
  QPlainTextEdit* memo = AddReadOnlyMemo(page, name, QRect());
  memo->setPlainText(text);
  PageLayout(page)->addWidget(memo, 1);
  return memo;
}

// A row of buttons, left-aligned below what the page holds so far.
QHBoxLayout* AddButtonRow(QWidget* page) {
  auto* row = new QHBoxLayout;
  PageLayout(page)->addLayout(row);
  row->addStretch();
  return row;
}

QPushButton* AddButton(QHBoxLayout* row, const char* name, const char* text) {
  auto* button = new QPushButton(QString::fromUtf8(text));
  button->setObjectName(name);
  // Enter must not delete a file or leave the window: no button is the default.
  button->setAutoDefault(false);
  button->setMinimumWidth(kButtonWidth);
  row->insertWidget(row->count() - 1, button);
  return button;
}

}  // namespace

TfrmProblems::TfrmProblems(const ProgramPaths& paths, const Deployment& deployment, Seams seams,
                           QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint),
      m_context{paths, deployment, seams.pump, seams.javaVersionTimeLimit},
      m_seams(seams) {
  setObjectName("TfrmProblems");
  setWindowTitle("Varnholt Problems");
  setFixedSize(kClientWidth, kClientHeight);
  SetDialogFont(this);
  m_pageControl1 = new QTabWidget(this);
  m_pageControl1->setObjectName("PageControl1");
  m_pageControl1->setGeometry(rect());
  auto* tabStyle = new NarrowTabStyle;
  tabStyle->setParent(this);
  m_pageControl1->tabBar()->setStyle(tabStyle);
  for (const TroubleTab& tab : TroubleshootingTabs(deployment)) AddTab(tab);
  m_pageControl1->setCurrentIndex(0);
}

StepEnd TfrmProblems::ShowModal() {
  switch (m_seams.boxes.RunDialog(*this)) {
    case QDialog::Accepted:
      return StepEnd::kOk;
    case kRepairResult:
      return StepEnd::kRepair;
    default:
      return StepEnd::kCancel;
  }
}

// Each section stacks its label, its memo and its row of buttons below what the page holds.
void TfrmProblems::AddTab(const TroubleTab& tab) {
  QWidget* page = AddPage(m_pageControl1, tab.name, tab.caption);
  for (const TroubleSection& section : tab.sections) {
    if (section.labelName != nullptr) AddStepLabel(page, section.labelName, section.label);
    QPlainTextEdit* memo =
        AddMemo(page, section.memoName, QString::fromStdString(section.memo));
    if (std::string_view(section.memoName) == kJavaReportMemo) m_memJavaVersion = memo;
    if (section.buttons.empty()) continue;
    QHBoxLayout* row = AddButtonRow(page);
    for (const TroubleButton& button : section.buttons) {
      QPushButton* widget = AddButton(row, button.name, button.caption);
      if (button.step == TroubleStep::kDetermineJavaVersion) m_btnDetermineJavaVersion = widget;
      connect(widget, &QPushButton::clicked, this, [this, step = button.step] { Press(step); });
    }
  }
}

void TfrmProblems::Press(TroubleStep step) {
  switch (PressStep(step, m_context, *this)) {
    case StepEnd::kStaysOpen:
      return;
    case StepEnd::kOk:
      return done(QDialog::Accepted);
    case StepEnd::kCancel:
      return done(QDialog::Rejected);
    case StepEnd::kRepair:
      return done(kRepairResult);
  }
}

void TfrmProblems::ShowMessage(const std::string& text) {
  m_seams.boxes.Inform(this, QString::fromStdString(text));
}

void TfrmProblems::ShowJavaReport(const std::vector<std::string>& lines) {
  SetLines(m_memJavaVersion, lines);
}

void TfrmProblems::SetDetermineEnabled(bool enabled) {
  m_btnDetermineJavaVersion->setEnabled(enabled);
}

}  // namespace vrh::ui
