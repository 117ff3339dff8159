// The library vrh_pages: the windows that show web pages, loaded when first opened.
#include "ui/qt/PageWindows.h"
#include "ui/qt/TfrmChat.h"
#include "ui/qt/TfrmUpdateNews.h"

namespace vrh::ui {
namespace {

// The only PageWindows in vrh_pages. Each Create call builds a new window, which the caller owns
// through the returned unique_ptr.
class LibraryPageWindows final : public PageWindows {
 public:
  std::unique_ptr<QDialog> CreateChat(const std::string& chatAddress,
                                      const std::string& advertisementHtml, DesktopOpener& opener,
                                      QWidget* parent) const override {
    return std::make_unique<TfrmChat>(chatAddress, advertisementHtml, opener, parent);
  }

  std::unique_ptr<UpdateNewsWindow> CreateUpdateNews(DesktopOpener& opener,
                                                     QWidget* parent) const override {
    return std::make_unique<TfrmUpdateNews>(opener, parent);
  }
};

}  // namespace
}  // namespace vrh::ui

// C linkage and default visibility let LibrarySymbol find this by the name kPageWindowsEntry.
// Every call returns the address of the same function-local static.
extern "C" [[gnu::visibility("default")]] const vrh::ui::PageWindows* vrh_page_windows() {
  static const vrh::ui::LibraryPageWindows windows;
  return &windows;
}
