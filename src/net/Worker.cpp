/*
 * Runs a worker's Execute under one catch-all that turns any exception into a failure text, then
 * fires the done signal; MakeTransferOptions and RecordOutcome carry settings in and results out.
 */
#include "net/Worker.h"

#include <exception>

#include "core/Errors.h"
#include "core/Signature.h"

namespace vrh {

TransferOptions Worker::MakeTransferOptions(TransferProgress* progress) const {
  const Deployment& deployment = m_state.deployment;
  TransferOptions options;
  options.timeouts = timeouts;
  options.maxBodyBytes = deployment.maxBodyBytes;
  options.spillDir = m_state.ProgramDir;
  options.progress = progress;
  options.rateFloor = FloorUnderCap({deployment.lowSpeedLimit, deployment.lowSpeedTime},
                                    deployment.maxDownloadBytesPerSecond);
  options.maxBytesPerSecond = deployment.maxDownloadBytesPerSecond;
  options.httpProxy = deployment.httpProxy;
  // Closing the launcher ends this worker's transfers through their stop.
  options.stop = m_state.Closing.get_token();
  return options;
}

void Worker::RecordOutcome(LauncherState& state) const {
  if (!m_failed) return;
  state.UpdateFailed = true;
  if (m_refused) state.RefusedDownload = m_failure;
}

void Worker::Fail(std::string text) {
  m_failed = true;
  // An exception with an empty what() still leaves a non-empty text.
  m_failure = text.empty() ? "failed" : std::move(text);
}

void Worker::Run() {
  try {
    Execute();
  } catch (const SignatureError& error) {
    m_refused = true;
    Fail(error.what());
  } catch (const RefusedFileError& error) {
    m_refused = true;
    Fail(error.what());
  } catch (const std::exception& error) {
    Fail(error.what());
  } catch (...) {
    Fail("unknown failure");
  }
  // Fired last, after every result is set, so a waiter sees them complete.
  m_done.Fire();
}

}  // namespace vrh
