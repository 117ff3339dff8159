#pragma once

#include <filesystem>

#include "ui/TfrmMain.h"
#include "ui/TfrmProblems.h"
#include "ui/TfrmProblemsWithUpdater.h"
#include "ui/TfrmSendErrorReport.h"
#include "ui/TfrmTCP_UDP_Information.h"

namespace vrh::ui {

// The five windows a launcher creates at start, in this order: the main window, then the four
// it reuses, hidden until asked for. They live as long as this object.
class LauncherWindows {
 public:
  LauncherWindows(const std::filesystem::path& programDir, TfrmMain::Seams seams)
      : m_main(programDir, std::move(seams)),
        m_problems(m_main.AskedWindows()),
        m_sendErrorReport(m_main.AskedWindows()),
        m_problemsWithUpdater(m_main.AskedWindows()),
        m_tcpUdpInformation(m_main.AskedWindows()) {
    m_main.SetWindows(
        {&m_problems, &m_sendErrorReport, &m_problemsWithUpdater, &m_tcpUdpInformation});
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
