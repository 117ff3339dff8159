#pragma once

#include <stop_token>
#include <type_traits>

#include "app/LauncherView.h"

namespace vrh {

// Thrown out of a wait, a message box or a dialog once the launcher was asked to close, so that
// the handler which waited unwinds and starts nothing more. It is no std::exception: the
// launcher's rules that carry on after a failure must not take a close for one.
struct LauncherClosing {};

// The view's waits, message boxes and dialogs as the launcher's behaviour reaches them. Each call
// goes to the view; once closing has been asked for, none starts, and one during which it was
// asked for (the window handles its events meanwhile) ends with LauncherClosing.
class ClosingGuard final : public EventPump, public MessageBoxes, public LauncherDialogs {
 public:
  ClosingGuard(LauncherView& view, std::stop_source closing)
      : m_view(view), m_closing(std::move(closing)) {}

  // EventPump
  void ProcessPendingEvents() override;
  void Sleep(std::chrono::milliseconds duration) override;
  void WaitUntilDone(std::chrono::milliseconds limit, DoneSignal& done) override;
  std::stop_token Closing() const override { return m_closing.get_token(); }

  // MessageBoxes
  void ShowMessage(const std::string& text) override;
  bool AskYesNo(const std::string& question) override;

  // LauncherDialogs
  UpdaterErrorResult ShowUpdaterErrorDialog(
      const std::vector<std::string>& lines,
      const std::function<void(bool checked)>& onDisableClick) override;
  bool ShowNetworkNotice(NoticeForm form) override;
  void ShowUpdateNewsPage(const std::string& address) override;
  void ShowNewsText(const std::string& caption, const std::string& html) override;
  void ShowErrorReport(const OfferedReport& report) override;

 private:
  void ThrowIfClosing() const;

  // The view's call, between two looks at the close.
  template <typename Call>
  auto Guarded(Call call) -> decltype(call()) {
    ThrowIfClosing();
    if constexpr (std::is_void_v<decltype(call())>) {
      call();
      ThrowIfClosing();
    } else {
      auto result = call();
      ThrowIfClosing();
      return result;
    }
  }

  LauncherView& m_view;
  std::stop_source m_closing;
};

}  // namespace vrh
