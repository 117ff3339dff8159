#pragma once

#include <filesystem>

#include "app/SkinHover.h"
#include "core/Deployment.h"
#include "core/ProgramPaths.h"
#include "ui/TfrmMain.h"
#include "ui/TfrmProblems.h"
#include "ui/TfrmProblemsWithUpdater.h"
#include "ui/TfrmSendErrorReport.h"
#include "ui/TfrmTCP_UDP_Information.h"

namespace vrh::ui {

// The five windows a launcher creates at start, in this order: the main window, then the four
// it reuses, hidden until asked for and centred on the main window. They live as long as this
// object. The deployment names the report mailbox, the support address and the web sites the
// windows link to.
class LauncherWindows {
 public:
  LauncherWindows(const std::filesystem::path& programDir, const TfrmMain::Seams& seams,
                  const Deployment& deployment = {})
      : m_main(programDir, seams),
        m_problems(ProgramPaths(programDir), deployment, {seams.opener, seams.boxes, m_main},
                   &m_main),
        m_sendErrorReport(ProgramPaths(programDir), deployment.reportMailbox,
                          {seams.opener, seams.boxes, [this] { m_main.PlayClickSound(); }},
                          &m_main),
        m_problemsWithUpdater(ProgramPaths(programDir), m_sendErrorReport, seams.boxes, &m_main),
        m_tcpUdpInformation(PageAddress(deployment, SkinPage::kTroubleshooting), seams.boxes,
                            &m_main) {
    m_main.SetWindows({&m_problems, &m_sendErrorReport, &m_problemsWithUpdater,
                       &m_tcpUdpInformation});
  }

  TfrmMain& Main() { return m_main; }

 private:
  TfrmMain m_main;
  TfrmProblems m_problems;
  TfrmSendErrorReport m_sendErrorReport;
  TfrmProblemsWithUpdater m_problemsWithUpdater;
  TfrmTCP_UDP_Information m_tcpUdpInformation;
};

}  // namespace vrh::ui
