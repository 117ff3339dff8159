#pragma once

#include <cstdint>
#include <span>
#include <thread>

#include "core/Signature.h"
#include "core/ByteQueue.h"

namespace vrh {

// Feeds a SignedMessage on a thread of its own, so hashing a file overlaps with receiving it
// instead of adding to it; memory stays bounded (ByteQueue).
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

  void Feed(std::span<const uint8_t> bytes) { m_queue.Feed(bytes); }
  // Hands over what is left and waits until the hashing thread has taken every byte; the
  // thread has ended when it returns. Called again, it does nothing.
  void Finish();

 private:
  void Run();

  SignedMessage& m_message;
  ByteQueue m_queue;
  std::thread m_thread;  // last: starts once the rest is ready
};

}  // namespace vrh
