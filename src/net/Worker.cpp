#include "net/Worker.h"

#include <exception>

#include "core/Errors.h"
#include "core/Signature.h"

namespace vrh {

TransferOptions Worker::MakeTransferOptions(TransferProgress* progress) const {
  const Deployment& deployment = m_state.deployment;
  TransferOptions options{timeouts,
                          deployment.maxBodyBytes,
                          m_state.ProgramDir,
                          progress,
                          {deployment.lowSpeedLimit, deployment.lowSpeedTime}};
  options.stop = m_state.Closing.get_token();
  return options;
}

void Worker::Refused(const std::exception& error) {
  m_failure = error.what();
  m_state.RefusedDownload = m_failure;
  m_state.UpdateFailed = true;
}

void Worker::Run() {
  try {
    Execute();
  } catch (const SignatureError& error) {
    Refused(error);
  } catch (const RefusedFileError& error) {
    Refused(error);
  } catch (const std::exception& error) {
    m_failure = *error.what() ? error.what() : "failed";
    m_state.UpdateFailed = true;
  } catch (...) {
    m_failure = "unknown failure";
    m_state.UpdateFailed = true;
  }
  m_done.Fire();
}

}  // namespace vrh
