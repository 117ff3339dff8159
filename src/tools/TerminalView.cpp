/*
 * Shows the launcher's view on a terminal. Every text line goes through Line, which first ends a
 * progress bar drawn in place, so text never lands on top of it. SetProgress redraws one line with
 * a carriage return and erase-to-end, and only when the output is a terminal. Panel headings print
 * only while the panel is shown, and ShowHeading skips a heading identical to the last one
 * printed. SetCurrentUpdate, or a drop in received bytes, restarts the clock behind the speed and
 * time-left figures.
 */
#include "tools/TerminalView.h"

#include <array>
#include <cmath>

#include "platform/Terminal.h"

namespace vrh::tools {
namespace {

constexpr int kBarWidth = 30;

// Divides by 1024 until the value is under 1024 or the unit is GB. For example, 1500000 becomes
// 1464.8 and then 1.4, printed as "1.4 MB", while 512 prints whole as "512 B".
std::string Bytes(int64_t bytes) {
  constexpr std::array<const char*, 4> kUnits = {"B", "KB", "MB", "GB"};
  double value = static_cast<double>(bytes);
  size_t unit = 0;
  while (value >= 1024 && unit + 1 < kUnits.size()) {
    value /= 1024;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, unit == 0 ? "%.0f %s" : "%.1f %s", value, kUnits[unit]);
  return text;
}

}  // namespace

std::string ProgressFigures(int64_t received, int64_t total, double seconds) {
  std::string text;
  // The percentage uses integer division and rounds down: 1 of 3 gives 33%. A total of 0 or less
  // means the size is unknown, so neither the percent nor "of" is printed.
  if (total > 0) text = std::to_string(received * 100 / total) + "% ";
  text += Bytes(received);
  if (total > 0) text += " of " + Bytes(total);
  // Without elapsed time or received bytes there is no speed to compute, and this return avoids
  // dividing by zero.
  if (seconds <= 0 || received <= 0) return text;
  const double speed = static_cast<double>(received) / seconds;
  text += ", " + Bytes(static_cast<int64_t>(speed)) + "/s";
  // Time left is the remaining bytes over the average speed, rounded: 1000 bytes left at 300 B/s
  // gives "3 s left".
  if (total > received) {
    text += ", " + std::to_string(std::llround(static_cast<double>(total - received) / speed)) +
            " s left";
  }
  return text;
}

// Whether the output is a terminal is decided once, here; it governs both the drawn progress bar
// and asking questions.
TerminalView::TerminalView(Clock& clock, Answers answers, std::FILE* in, std::FILE* out)
    : m_clock(clock), m_answers(answers), m_in(in), m_out(out), m_interactive(IsTerminal(out)) {}

void TerminalView::ShowMessage(const std::string& text) {
  Line(text);
}

void TerminalView::ShowPanel(int count, const std::string& title, const std::string& source) {
  // A new panel starts at update 1 and prints its heading at once.
  m_panelShown = true;
  m_count = count;
  m_current = 1;
  m_title = title;
  m_source = source;
  ShowHeading();
}

// No reprint here: the new title appears with the next heading that gets printed.
void TerminalView::SetTitle(const std::string& title) {
  m_title = title;
}

void TerminalView::SetSource(const std::string& source) {
  m_source = source;
  if (m_panelShown) ShowHeading();
}

void TerminalView::SetCurrentUpdate(int number) {
  m_current = number;
  // Each update is timed from its own start, with its byte count reset.
  m_started = m_clock.Now();
  m_lastReceived = 0;
  if (m_panelShown) ShowHeading();
}

// Redrawn in place on a terminal; a log gets the heading lines only.
void TerminalView::SetProgress(const DownloadProgress& progress) {
  const int32_t received = progress.received;
  const int32_t total = progress.total;
  // Fewer bytes than last time means the download started over, so timing restarts. This
  // bookkeeping runs before the interactive check, so it stays right in logs too.
  if (received < m_lastReceived) m_started = m_clock.Now();
  m_lastReceived = received;
  if (!m_interactive) return;
  const double seconds = std::chrono::duration<double>(m_clock.Now() - m_started).count();
  // The filled cells are proportional to the bytes received: 15 of 60 bytes with a width of 30
  // fills 7 cells. The count is capped at the bar width in case received passes total.
  const int filled =
      total > 0
          ? static_cast<int>(std::min<int64_t>(int64_t{received} * kBarWidth / total, kBarWidth))
          : 0;
  // The carriage return goes back to the line's start, and the erase-to-end clears leftovers from
  // a longer previous line.
  std::fprintf(m_out, "\r[%s%s] %s\033[K", std::string(static_cast<size_t>(filled), '#').c_str(),
               std::string(static_cast<size_t>(kBarWidth - filled), ' ').c_str(),
               ProgressFigures(received, total, seconds).c_str());
  std::fflush(m_out);
  // Marks the line as drawn in place, so the next Line or question first moves below it.
  m_progressDrawn = true;
}

void TerminalView::ShowClosingLine(const std::string& text) {
  Line(text);
}

bool TerminalView::AskYesNo(const std::string& question) {
  // A preset answer is printed with the question, so the log shows what was decided.
  if (m_answers.yesNo) {
    Line(question + (*m_answers.yesNo ? " Yes" : " No"));
    return *m_answers.yesNo;
  }
  // Without a terminal on both input and output, nobody can answer, so the answer is No.
  if (!IsTerminal(m_in) || !m_interactive) {
    Line(question + " No");
    return false;
  }
  EndProgressLine();
  std::fprintf(m_out, "%s [y/N] ", question.c_str());
  std::fflush(m_out);
  std::array<char, 64> answer{};
  // End of input or a read error counts as No, and only an answer starting with y or Y counts as
  // Yes.
  if (!std::fgets(answer.data(), answer.size(), m_in)) return false;
  return answer[0] == 'y' || answer[0] == 'Y';
}

UpdaterErrorResult TerminalView::ShowUpdaterErrorDialog(const std::vector<std::string>& lines,
                                                        const std::function<void(bool)>&) {
  Line("Automatic Updater Error");
  for (const std::string& line : lines) Line("  " + line);
  // The disable callback is never called; only the downloadPatch preset picks between OK and
  // Cancel.
  if (m_answers.downloadPatch) {
    Line("Download New Patch (If problem persists this may be necessary)");
    return UpdaterErrorResult::kOk;
  }
  Line("Just Ignore This I want To see If I can Still Play the Game");
  return UpdaterErrorResult::kCancel;
}

bool TerminalView::ShowNetworkNotice(NoticeForm form) {
  Line(form == NoticeForm::kAddress
           ? "TCP/UDP Information: your internal IP address differs from your external IP address."
           : "TCP/UDP Information: it has taken a while to contact the game server.");
  Line("  Open ports 6069, 7068, 7069, 7070, 7071 and 9006 for incoming and outgoing messages.");
  return false;
}

void TerminalView::ShowUpdateNewsPage(const std::string& address) {
  Line("Update News: " + address);
}

void TerminalView::ShowNewsText(const std::string& caption, const std::string&) {
  Line("News: " + caption);
}

void TerminalView::OpenDocument(const std::string& address) {
  Line("Open " + address);
}

void TerminalView::Line(const std::string& text) {
  EndProgressLine();
  std::fprintf(m_out, "%s\n", text.c_str());
  std::fflush(m_out);
}

void TerminalView::EndProgressLine() {
  if (!m_progressDrawn) return;
  // The newline leaves the drawn bar on its own line for the text that follows.
  std::fputc('\n', m_out);
  m_progressDrawn = false;
}

void TerminalView::ShowHeading() {
  std::string heading = Heading();
  // An unchanged heading is skipped, so a SetSource or SetCurrentUpdate that changes nothing
  // prints nothing.
  if (heading == m_lastHeading) return;
  Line(heading);
  m_lastHeading = std::move(heading);
}

std::string TerminalView::Heading() const {
  return "Downloading Update " + std::to_string(m_current) + " of " + std::to_string(m_count) +
         ": " + m_title + " (" + m_source + ")";
}

}  // namespace vrh::tools
