/*
 * Hashes fed bytes on a worker thread that drains the queue into the message until Peek returns an
 * empty view.
 */
#include "net/BackgroundDigest.h"

namespace vrh {

BackgroundDigest::BackgroundDigest(SignedMessage& message)
    : m_message(message), m_thread([this] { Run(); }) {}

BackgroundDigest::~BackgroundDigest() {
  // Joining here ensures the thread has ended before m_message and m_queue go away.
  Finish();
}

void BackgroundDigest::Finish() {
  if (!m_thread.joinable()) return;
  m_queue.Close();
  m_thread.join();
}

void BackgroundDigest::Run() {
  for (auto view = m_queue.Peek(); !view.empty(); view = m_queue.Peek()) {
    m_message.Update(view);
    // Each view is consumed only after Update has taken it.
    m_queue.Consume(view.size());
  }
}

}  // namespace vrh
