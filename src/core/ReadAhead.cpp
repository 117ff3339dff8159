#include "core/ReadAhead.h"

namespace vrh {

ReadAhead::ReadAhead(ByteSource& inner) : m_inner(inner), m_thread([this] { Fill(); }) {}

ReadAhead::~ReadAhead() {
  m_queue.Stop();
  m_thread.join();
}

// The queue's lock orders the failure before the end the reader sees.
std::span<const uint8_t> ReadAhead::Peek() {
  const std::span<const uint8_t> view = m_queue.Peek();
  if (view.empty() && m_failure) std::rethrow_exception(m_failure);
  return view;
}

void ReadAhead::Fill() {
  try {
    for (auto view = m_inner.Peek(); !view.empty(); view = m_inner.Peek()) {
      if (!m_queue.Feed(view)) break;
      m_inner.Consume(view.size());
    }
  } catch (...) {
    m_failure = std::current_exception();
  }
  m_queue.Close();
}

}  // namespace vrh
