#include "ui/win32/LauncherWindows.h"

#include <optional>

#include "app/ErrorReport.h"
#include "app/NetworkNotice.h"
#include "app/SkinHover.h"
#include "app/WebWindows.h"
#include "files/win32/WideText.h"
#include "platform/Process.h"

namespace vrh::win32ui {
namespace {

constexpr const char* kTitle = "Varnholt";

std::string Lines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

}  // namespace

LauncherWindows::LauncherWindows(const std::filesystem::path& programDir,
                                 const Deployment& deployment)
    : m_paths(programDir), m_deployment(deployment) {}

int LauncherWindows::Box(const std::string& text, const std::string& title, UINT buttons) const {
  return MessageBoxW(m_owner, Widen(text).c_str(), Widen(title).c_str(), buttons);
}

// Only what a link may open on the launcher's pages leaves for the browser.
void LauncherWindows::OpenPage(const std::string& address) {
  if (const std::optional<std::string> outside = OutsideAddress(address)) OpenDocument(*outside);
}

UpdaterErrorResult LauncherWindows::ShowUpdaterError(const std::vector<std::string>& lines,
                                                     const std::function<void(bool)>&) {
  return Box(Lines(lines), kTitle, MB_OKCANCEL | MB_ICONWARNING) == IDOK
             ? UpdaterErrorResult::kOk
             : UpdaterErrorResult::kCancel;
}

bool LauncherWindows::ShowNetworkNotice(NoticeForm form) {
  Box(Lines(NetworkNoticeLines(form, PageAddress(m_deployment, SkinPage::kTroubleshooting))),
      kTitle, MB_OK | MB_ICONINFORMATION);
  return false;
}

void LauncherWindows::ShowUpdateNewsPage(const std::string& address) {
  OpenPage(address);
}

void LauncherWindows::ShowNewsText(const std::string& caption, const std::string& html) {
  Box(html, caption, MB_OK);
}

void LauncherWindows::ShowErrorReport(const OfferedReport& report) {
  Box(report.copyLine, kTitle, MB_OK | MB_ICONINFORMATION);
}

void LauncherWindows::ShowLiveChat(const std::string& address, const std::string&) {
  OpenPage(address);
}

StepEnd LauncherWindows::ShowProblems() {
  OpenPage(PageAddress(m_deployment, SkinPage::kTroubleshooting));
  return StepEnd::kCancel;
}

}  // namespace vrh::win32ui
