#pragma once

#include <QDialog>

#include <memory>
#include <string>

#include "ui/qt/DesktopOpener.h"

namespace vrh::ui {

// The update-news window as the main window drives it (TfrmUpdateNews).
class UpdateNewsWindow : public QDialog {
 public:
  using QDialog::QDialog;

  // Shows the page at address.
  virtual void Navigate(const std::string& address) = 0;
  // Shows the game server's news: html as the document under caption.
  virtual void ShowNews(const std::string& caption, const std::string& html) = 0;
};

// The windows that show web pages, through Qt WebEngine: the live chat (TfrmChat) and the
// update news. They live in a library of their own, vrh_pages, which the launcher loads the
// first time a player opens one, so that its start does not wait for Qt WebEngine and
// Chromium's libraries. Each window is created when needed, run modally and freed.
class PageWindows {
 public:
  virtual std::unique_ptr<QDialog> CreateChat(const std::string& chatAddress,
                                              const std::string& advertisementHtml,
                                              DesktopOpener& opener, QWidget* parent) const = 0;
  virtual std::unique_ptr<UpdateNewsWindow> CreateUpdateNews(DesktopOpener& opener,
                                                             QWidget* parent) const = 0;

 protected:
  ~PageWindows() = default;
};

// The page windows of vrh_pages, loaded on the first call; std::runtime_error when the library
// cannot be loaded (the next call tries again).
const PageWindows& LoadedPageWindows();

// The function vrh_pages exports: `const PageWindows* vrh_page_windows()`.
inline constexpr const char* kPageWindowsEntry = "vrh_page_windows";

}  // namespace vrh::ui
