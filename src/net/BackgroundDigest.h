#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

#include "core/Signature.h"

namespace vrh {

// Feeds a SignedMessage on a thread of its own, so hashing a file overlaps with receiving it
// instead of adding to it. Bytes are copied into pieces of kPieceBytes; while kMaxWaitingBytes
// wait to be hashed, Feed waits for the hashing thread, so memory stays bounded on a fast
// connection.
//
//   BackgroundDigest digest(message);
//   digest.Feed(bytes);  // as they arrive, from one thread
//   digest.Finish();     // every byte fed is in the message
//   message.Verify(...);
class BackgroundDigest {
 public:
  explicit BackgroundDigest(SignedMessage& message);
  BackgroundDigest(const BackgroundDigest&) = delete;
  BackgroundDigest& operator=(const BackgroundDigest&) = delete;
  ~BackgroundDigest();

  void Feed(std::span<const uint8_t> bytes);
  // Hands over what is left and waits until the hashing thread has taken every byte; the
  // thread has ended when it returns. Called again, it does nothing.
  void Finish();

 private:
  static constexpr size_t kPieceBytes = size_t{256} * 1024;
  static constexpr size_t kMaxWaitingBytes = size_t{16} * 1024 * 1024;

  void Hand(std::vector<uint8_t> piece);
  void Run();

  SignedMessage& m_message;
  std::vector<uint8_t> m_filling;
  std::mutex m_mutex;
  std::condition_variable m_changed;
  std::deque<std::vector<uint8_t>> m_waiting;  // guarded by m_mutex
  size_t m_waitingBytes = 0;                   // guarded by m_mutex
  bool m_closed = false;                       // guarded by m_mutex
  std::thread m_thread;                        // last: starts once the rest is ready
};

}  // namespace vrh
