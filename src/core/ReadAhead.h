#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <span>
#include <thread>

#include "core/ByteQueue.h"
#include "core/ByteSource.h"

namespace vrh {

// Reads another source on a thread of its own, so that what that source costs (reading a file,
// unscrambling) overlaps with what the reader does with the bytes (writing files). At most
// ByteQueue::kMaxWaitingBytes are read ahead. What the inner source throws is thrown to the
// reader where its bytes end. The inner source belongs to the thread until this object is gone.
class ReadAhead final : public ByteSource {
 public:
  explicit ReadAhead(ByteSource& inner);
  // Stops reading ahead and waits for the thread (which may first wait for the inner source's
  // next view).
  ~ReadAhead() override;
  ReadAhead(const ReadAhead&) = delete;
  ReadAhead& operator=(const ReadAhead&) = delete;

  std::span<const uint8_t> Peek() override;
  void Consume(size_t n) override { m_queue.Consume(n); }

 private:
  void Fill();

  ByteSource& m_inner;
  ByteQueue m_queue;
  std::exception_ptr m_failure;  // the thread's until it closes the queue
  std::thread m_thread;          // last: starts once the rest is ready
};

}  // namespace vrh
