/*
 * Builds each dialog lazily in its std::optional the first time it is asked for, using the owner
 * window and view set by Attach. Attach must therefore run before any call that reaches m_view.
 * The updater-error dialog is built on the error-report dialog, which is created first when
 * needed, so both share one instance. The update-news page and live chat go out through OpenPage,
 * while news text gets a temporary TfrmUpdateNews.
 */
#include "ui/win32/LauncherWindows.h"

#include <optional>

#include "app/ErrorReport.h"
#include "app/SkinHover.h"
#include "app/WebWindows.h"

namespace vrh::win32ui {

LauncherWindows::LauncherWindows(const std::filesystem::path& programDir,
                                 const Deployment& deployment)
    : m_paths(programDir), m_deployment(deployment) {}

LauncherWindows::~LauncherWindows() = default;

// Only what a link may open on the launcher's pages leaves for the browser.
void LauncherWindows::OpenPage(const std::string& address) {
  // An address that OutsideAddress refuses opens nothing, and the call returns without a message.
  if (const std::optional<std::string> outside = OutsideAddress(address)) {
    m_view->OpenDocument(*outside);
  }
}

TfrmSendErrorReport& LauncherWindows::SendErrorReport() {
  if (!m_sendErrorReport) {
    // The mailbox comes from the deployment; the same window object serves every later report.
    m_sendErrorReport.emplace(m_owner, m_fonts, m_paths, m_deployment.reportMailbox, *m_view);
  }
  return *m_sendErrorReport;
}

UpdaterErrorResult LauncherWindows::ShowUpdaterError(
    const std::vector<std::string>& lines, const std::function<void(bool)>& onDisableClick) {
  if (!m_problemsWithUpdater) {
    // The updater-error dialog holds the error-report window by reference, so that window is
    // created first; both then live as long as this object.
    m_problemsWithUpdater.emplace(m_owner, m_fonts, m_paths, SendErrorReport());
  }
  return m_problemsWithUpdater->ShowError(lines, onDisableClick);
}

bool LauncherWindows::ShowNetworkNotice(NoticeForm form) {
  if (!m_tcpUdpInformation) {
    // The troubleshooting address is worked out once, at first creation; later calls reuse the
    // window built with it.
    m_tcpUdpInformation.emplace(m_owner, m_fonts,
                                PageAddress(m_deployment, SkinPage::kTroubleshooting));
  }
  return m_tcpUdpInformation->ShowForm(form);
}

void LauncherWindows::ShowUpdateNewsPage(const std::string& address) {
  OpenPage(address);
}

// A fresh window every time, gone when it closes.
void LauncherWindows::ShowNewsText(const std::string& caption, const std::string& html) {
  TfrmUpdateNews(m_owner, m_fonts).ShowNews(caption, html);
}

void LauncherWindows::ShowErrorReport(const OfferedReport& report) {
  SendErrorReport().Offer(report);
}

void LauncherWindows::ShowLiveChat(const std::string& address, const std::string&) {
  OpenPage(address);
}

StepEnd LauncherWindows::ShowProblems() {
  if (!m_problems) {
    // The view goes in twice: inside the troubleshooting context and as the window's own argument.
    m_problems.emplace(m_owner, m_fonts, TroubleshootingContext{m_paths, m_deployment, *m_view},
                       *m_view);
  }
  return m_problems->ShowModal();
}

}  // namespace vrh::win32ui
