#include "net/Worker.h"

#include <exception>

#include "core/Signature.h"

namespace vrh {

Worker::~Worker() {
  Join();
}

void Worker::start() {
  m_thread = std::thread(&Worker::Run, this);
}

void Worker::Join() {
  if (m_thread.joinable()) m_thread.join();
}

TransferOptions Worker::transferOptions(TransferProgress* progress) const {
  const Deployment& deployment = m_state.deployment;
  return {timeouts,
          deployment.maxBodyBytes,
          m_state.ProgramDir,
          progress,
          {deployment.lowSpeedLimit, deployment.lowSpeedTime}};
}

void Worker::Run() {
  try {
    Execute();
  } catch (const SignatureError& error) {
    m_failure = error.what();
    m_state.SignatureFailure = m_failure;
    m_state.UpdateFailed = true;
  } catch (const std::exception& error) {
    m_failure = *error.what() ? error.what() : "failed";
    m_state.UpdateFailed = true;
  } catch (...) {
    m_failure = "unknown failure";
    m_state.UpdateFailed = true;
  }
  m_done.store(true, std::memory_order_release);
}

}  // namespace vrh
