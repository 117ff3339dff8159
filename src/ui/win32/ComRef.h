/*
 * Owns one COM interface pointer, filled through Out() and released once when the ComRef goes;
 * copying is deleted, so no two owners release it.
 */
#pragma once

namespace vrh::win32ui {

// Releases a COM interface when it goes.
template <typename Interface>
class ComRef {
 public:
  ComRef() = default;
  ~ComRef() {
    if (m_pointer != nullptr) m_pointer->Release();
  }
  ComRef(const ComRef&) = delete;
  ComRef& operator=(const ComRef&) = delete;

  Interface** Out() { return &m_pointer; }
  Interface* operator->() const { return m_pointer; }
  Interface* get() const { return m_pointer; }

 private:
  Interface* m_pointer = nullptr;
};

}  // namespace vrh::win32ui
