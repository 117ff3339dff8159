/*
 * Passes each view call through Guarded, which looks at the stop source before and after it. A
 * close asked for while a modal dialog or a wait was running surfaces as LauncherClosing once the
 * call returns, and the view's result is dropped.
 */
#include "app/ClosingGuard.h"

namespace vrh {

void ClosingGuard::ThrowIfClosing() const {
  // stop_requested stays true once set, so every later guarded call throws as well.
  if (m_closing.stop_requested()) throw LauncherClosing();
}

void ClosingGuard::ProcessPendingEvents() {
  Guarded([this] { m_view.ProcessPendingEvents(); });
}

void ClosingGuard::Sleep(std::chrono::milliseconds duration) {
  Guarded([this, duration] { m_view.Sleep(duration); });
}

void ClosingGuard::WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) {
  // done is captured by reference, so the view waits on the caller's own signal.
  Guarded([this, limit, &done] { m_view.WaitUntilDone(limit, done); });
}

void ClosingGuard::ShowMessage(const std::string& text) {
  Guarded([this, &text] { m_view.ShowMessage(text); });
}

bool ClosingGuard::AskYesNo(const std::string& question) {
  return Guarded([this, &question] { return m_view.AskYesNo(question); });
}

UpdaterErrorResult ClosingGuard::ShowUpdaterErrorDialog(
    const std::vector<std::string>& lines,
    const std::function<void(bool checked)>& onDisableClick) {
  return Guarded(
      [this, &lines, &onDisableClick] { return m_view.ShowUpdaterErrorDialog(lines, onDisableClick); });
}

bool ClosingGuard::ShowNetworkNotice(NoticeForm form) {
  return Guarded([this, form] { return m_view.ShowNetworkNotice(form); });
}

void ClosingGuard::ShowUpdateNewsPage(const std::string& address) {
  Guarded([this, &address] { m_view.ShowUpdateNewsPage(address); });
}

void ClosingGuard::ShowNewsText(const std::string& caption, const std::string& html) {
  Guarded([this, &caption, &html] { m_view.ShowNewsText(caption, html); });
}

void ClosingGuard::ShowErrorReport(const OfferedReport& report) {
  Guarded([this, &report] { m_view.ShowErrorReport(report); });
}

}  // namespace vrh
