/*
 * Unpacks a data patch on its own thread as the body arrives. Received feeds the bytes into
 * m_queue, and the thread reads from that queue. Finish closes the queue, joins the thread, and
 * turns the thread's outcome into either a return or an exception.
 */
#include "net/ArrivingPatch.h"

#include <utility>

#include "core/Errors.h"
#include "core/UnscramblingSource.h"

namespace vrh {

ArrivingPatch::ArrivingPatch(const std::filesystem::path& installDir, CDirectory& directory,
                             ReadHead readHead, const std::set<std::string>* only)
    : m_staged(installDir),
      m_directory(directory),
      m_readHead(std::move(readHead)),
      m_only(only),
      m_thread([this] { Unpack(); }) {}

ArrivingPatch::~ArrivingPatch() {
  if (!m_thread.joinable()) return;
  // The queue is closed before the join so that the unpacking thread sees the body end and can
  // return.
  m_queue.Close();
  m_thread.join();
}

void ArrivingPatch::Finish() {
  m_queue.Close();
  if (m_thread.joinable()) m_thread.join();
  // m_failure and m_unpacked are read only after the join, which orders these reads after the
  // thread's writes.
  if (m_failure) std::rethrow_exception(m_failure);
  if (!m_unpacked) throw ReadError("the package is not a data patch");
}

// Whatever ends the unpacking, the feeding thread never waits for it again.
void ArrivingPatch::Unpack() {
  try {
    // The head reader consumes what comes before the package. With WholeBody the size is the
    // largest size_t, so the package runs to the body's end.
    if (const std::optional<size_t> size = m_readHead(m_queue)) {
      UnscramblingSource plain(m_queue, *size);
      m_directory.Clear();
      m_directory.ExtractPackage(plain, m_staged, m_only);
      m_unpacked = true;
    }
  } catch (...) {
    // The exception is kept so that Finish can rethrow it on the owner's thread; an exception
    // escaping a thread's function would terminate the program.
    m_failure = std::current_exception();
  }
  m_queue.Stop();
}

}  // namespace vrh
