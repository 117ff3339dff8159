#pragma once

#include <QString>

class QDialog;
class QWidget;

namespace vrh::ui {

// The window's message and confirmation boxes, and the modal run of its dialogs. Tests answer them instead, so that no offscreen
// test ever waits in a modal loop.
class ModalBoxes {
 public:
  virtual ~ModalBoxes() = default;
  // A message with an OK button; returns when it was closed.
  virtual void Inform(QWidget* owner, const QString& text) = 0;
  // A question with the buttons Yes and No; true for Yes.
  virtual bool Confirm(QWidget* owner, const QString& text) = 0;
  // Shows dialog modally; returns its result (QDialog::Accepted, QDialog::Rejected for the
  // close box) when it has closed.
  virtual int RunDialog(QDialog& dialog) = 0;
};

// Qt's message boxes, titled "Varnholt", and the dialog's own modal loop.
class SystemModalBoxes final : public ModalBoxes {
 public:
  void Inform(QWidget* owner, const QString& text) override;
  bool Confirm(QWidget* owner, const QString& text) override;
  int RunDialog(QDialog& dialog) override;
};

}  // namespace vrh::ui
