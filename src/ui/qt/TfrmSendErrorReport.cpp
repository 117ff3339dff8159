/*
 * Offers an error report for the player to mail. The window is fixed-size and dark, with orange
 * instructions, a read-only line naming where the report's copy lies, an editable memo holding the
 * report, and two picture buttons. Offer fills the line and the memo and runs the window modally
 * through ModalBoxes; because the window is reused, each Offer replaces both texts. Send puts the
 * memo's current text on the clipboard, saves it, opens the mail address and closes, while Don't
 * Send only closes. Both buttons play the click sound and close by rejecting.
 */
#include "ui/qt/TfrmSendErrorReport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "app/ErrorReport.h"
#include "core/FileNames.h"
#include "ui/qt/DialogParts.h"
#include "ui/qt/SkinImage.h"

namespace vrh::ui {
namespace {

constexpr int kClientWidth = 432;
constexpr int kClientHeight = 279;
const QColor kOrange(255, 128, 0);
// Behind the labels, a dark stone the orange reads well on.
const QColor kBackground(24, 20, 18);

// Each label draws its text in orange by overriding the text colour in that label's own palette.
QLabel* AddLabel(QWidget* parent, const char* name, const char* text, const QRect& area) {
  auto* label = new QLabel(QString::fromLatin1(text), parent);
  label->setObjectName(name);
  label->setFont(PixelFont("Liberation Serif", 15, true, true));
  label->setGeometry(area);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, kOrange);
  label->setPalette(palette);
  return label;
}

}  // namespace

TfrmSendErrorReport::TfrmSendErrorReport(const ProgramPaths& paths, std::string mailbox,
                                         Seams seams, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint),
      m_paths(paths),
      m_mailbox(std::move(mailbox)),
      m_seams(std::move(seams)) {
  setObjectName("TfrmSendErrorReport");
  setWindowTitle("Send Your Error Report");
  setFixedSize(kClientWidth, kClientHeight);
  // The window's palette and auto-fill paint the dark background behind the orange labels.
  QPalette palette = this->palette();
  palette.setColor(QPalette::Window, kBackground);
  setPalette(palette);
  setAutoFillBackground(true);

  AddLabel(this, "Label1", "Please send this error report! ", QRect(7, 9, 187, 18));
  AddLabel(this, "Label2", "1)Press the Send Error report. ", QRect(7, 33, 194, 18));
  AddLabel(this, "Label3", "2)click on the body of the email and press <control><v>  ",
           QRect(7, 57, 359, 18));

  // Read-only but selectable, so the player can copy the path.
  m_edtReportCopy = new QLineEdit(this);
  m_edtReportCopy->setObjectName("edtReportCopy");
  m_edtReportCopy->setGeometry(7, 77, 418, 17);
  m_edtReportCopy->setReadOnly(true);
  m_edtReportCopy->setFrame(false);
  m_edtReportCopy->setFont(PixelFont("Liberation Sans", 11));
  // The line's base matches the window's background and its text is orange, so it reads as another
  // label while its text stays selectable.
  QPalette copyPalette = m_edtReportCopy->palette();
  copyPalette.setColor(QPalette::Base, kBackground);
  copyPalette.setColor(QPalette::Text, kOrange);
  m_edtReportCopy->setPalette(copyPalette);

  m_memErrorLog = new QPlainTextEdit(this);
  m_memErrorLog->setObjectName("memErrorLog");
  m_memErrorLog->setGeometry(8, 96, 409, 137);
  // Lines are not wrapped, so each log line stays whole and the memo scrolls both ways.
  m_memErrorLog->setLineWrapMode(QPlainTextEdit::NoWrap);
  m_memErrorLog->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_memErrorLog->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  SetDialogFont(m_memErrorLog);
  QPalette memoPalette = m_memErrorLog->palette();
  memoPalette.setColor(QPalette::Base, Qt::white);
  memoPalette.setColor(QPalette::Text, Qt::black);
  m_memErrorLog->setPalette(memoPalette);

  const std::filesystem::path skin = paths.Resolve("skin");
  // Each button's off and on pictures share one area, and AttachHover shows only one of them at a
  // time.
  SkinImage* sendOff = AddPicture("imgSendErrorReportOff", QRect(24, 248, 160, 22),
                                  ResolveNoCase(skin, "send_off.jpg"));
  SkinImage* sendOn = AddPicture("imgSendErrorReportOn", QRect(24, 248, 160, 22),
                                 ResolveNoCase(skin, "send_on.jpg"));
  SkinImage* cancelOff =
      AddPicture("imgCancelOff", QRect(312, 248, 66, 24), ResolveNoCase(skin, "dontsend_off.jpg"));
  SkinImage* cancelOn =
      AddPicture("imgCancelOn", QRect(312, 248, 66, 24), ResolveNoCase(skin, "dontsend_on.jpg"));
  // The clickable widgets carry no picture and are created after the pictures. As later siblings
  // they lie above them, so they receive the mouse.
  auto* send = new SkinImage(QRect(24, 248, 160, 22), this);
  send->setObjectName("btnSendErrorReport");
  auto* dontSend = new SkinImage(QRect(312, 247, 66, 24), this);
  dontSend->setObjectName("btnDontSend");
  AttachHover(send, sendOff, sendOn);
  AttachHover(dontSend, cancelOff, cancelOn);
  for (SkinImage* button : {send, dontSend}) button->setCursor(Qt::PointingHandCursor);
  connect(send, &SkinImage::Clicked, this, [this] { BtnSendErrorReportClick(); });
  connect(dontSend, &SkinImage::Clicked, this, [this] { BtnDontSendClick(); });
}

void TfrmSendErrorReport::Offer(const OfferedReport& report) {
  m_memErrorLog->setPlainText(QString::fromStdString(report.text));
  m_edtReportCopy->setText(QString::fromStdString(report.copyLine));
  // setText leaves the cursor at the end, which scrolls a long line to its end. Moving the cursor
  // to 0 shows the start, and the tooltip holds the whole line.
  m_edtReportCopy->setCursorPosition(0);
  m_edtReportCopy->setToolTip(m_edtReportCopy->text());
  m_seams.boxes.RunDialog(*this);
}

SkinImage* TfrmSendErrorReport::AddPicture(const char* name, const QRect& area,
                                           const std::filesystem::path& file) {
  auto* picture = new SkinImage(area, this);
  picture->setObjectName(name);
  picture->SetPictureFile(file);
  return picture;
}

void TfrmSendErrorReport::AttachHover(SkinImage* button, SkinImage* off, SkinImage* on) {
  // The on picture starts hidden, so the off picture shows until the pointer first enters.
  on->hide();
  connect(button, &SkinImage::Entered, this, [off, on] {
    on->show();
    off->hide();
  });
  connect(button, &SkinImage::Left, this, [off, on] {
    off->show();
    on->hide();
  });
}

void TfrmSendErrorReport::BtnSendErrorReportClick() {
  m_seams.click();
  // The memo is editable, so what gets copied and saved is the text as the player left it, not the
  // text that was offered.
  const QString text = m_memErrorLog->toPlainText();
  // The clipboard is filled before the mail program opens, so the player can paste the report into
  // the mail body as the third label asks.
  QGuiApplication::clipboard()->setText(text);
  SaveErrorReport(m_paths, text.toStdString());
  m_seams.opener.Open(ErrorReportMailto(m_mailbox));
  // Rejecting ends the modal run, so Offer returns.
  reject();
}

void TfrmSendErrorReport::BtnDontSendClick() {
  m_seams.click();
  reject();
}

}  // namespace vrh::ui
