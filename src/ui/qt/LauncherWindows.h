#pragma once

#include <filesystem>
#include <optional>

#include "app/SkinHover.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "ui/qt/TfrmMain.h"
#include "ui/qt/TfrmProblems.h"
#include "ui/qt/TfrmProblemsWithUpdater.h"
#include "ui/qt/TfrmSendErrorReport.h"
#include "ui/qt/TfrmTCP_UDP_Information.h"

namespace vrh::ui {

// The launcher's windows: the main window, made at once, and the four it reuses, each made the
// first time it is asked for (so none of them delays the main window's first frame), hidden
// between uses and centred on the main window. They live as long as this object. The
// deployment names the report mailbox, the support address and the web sites the windows link
// to.
class LauncherWindows final : public ReusedWindows {
 public:
  LauncherWindows(const std::filesystem::path& programDir, const TfrmMain::Seams& seams,
                  const Deployment& deployment = {})
      : m_paths(programDir), m_deployment(deployment), m_seams(seams), m_main(programDir, seams) {
    m_main.SetWindows(*this);
  }

  TfrmMain& Main() { return m_main; }

  TfrmProblems& Problems() override {
    if (!m_problems) {
      m_problems.emplace(m_paths, m_deployment,
                         TfrmProblems::Seams{m_seams.opener, m_seams.boxes, m_main}, &m_main);
    }
    return *m_problems;
  }
  TfrmSendErrorReport& SendErrorReport() override {
    if (!m_sendErrorReport) {
      m_sendErrorReport.emplace(m_paths, m_deployment.reportMailbox,
                                TfrmSendErrorReport::Seams{m_seams.opener, m_seams.boxes,
                                                           [this] { m_main.PlayClickSound(); }},
                                &m_main);
    }
    return *m_sendErrorReport;
  }
  TfrmProblemsWithUpdater& ProblemsWithUpdater() override {
    if (!m_problemsWithUpdater) {
      m_problemsWithUpdater.emplace(m_paths, SendErrorReport(), m_seams.boxes, &m_main);
    }
    return *m_problemsWithUpdater;
  }
  TfrmTCP_UDP_Information& TcpUdpInformation() override {
    if (!m_tcpUdpInformation) {
      m_tcpUdpInformation.emplace(PageAddress(m_deployment, SkinPage::kTroubleshooting),
                                  m_seams.boxes, &m_main);
    }
    return *m_tcpUdpInformation;
  }

 private:
  const ProgramPaths m_paths;
  const Deployment m_deployment;
  const TfrmMain::Seams m_seams;
  TfrmMain m_main;
  // Declared after the main window, their parent: each goes before it.
  std::optional<TfrmSendErrorReport> m_sendErrorReport;
  std::optional<TfrmProblemsWithUpdater> m_problemsWithUpdater;
  std::optional<TfrmProblems> m_problems;
  std::optional<TfrmTCP_UDP_Information> m_tcpUdpInformation;
};

}  // namespace vrh::ui
