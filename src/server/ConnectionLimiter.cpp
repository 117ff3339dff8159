#include "server/ConnectionLimiter.h"

#include <utility>

namespace vrh::server {

ConnectionLimiter::Slot::Slot(Slot&& other) noexcept
    : m_limiter(std::exchange(other.m_limiter, nullptr)), m_address(std::move(other.m_address)) {}

ConnectionLimiter::Slot& ConnectionLimiter::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    Release();
    m_limiter = std::exchange(other.m_limiter, nullptr);
    m_address = std::move(other.m_address);
  }
  return *this;
}

void ConnectionLimiter::Slot::Release() {
  if (m_limiter) std::exchange(m_limiter, nullptr)->Release(m_address);
}

ConnectionLimiter::Slot ConnectionLimiter::Admit(const std::string& address) {
  const std::lock_guard lock(m_mutex);
  const auto it = m_perAddress.find(address);
  const int fromAddress = it == m_perAddress.end() ? 0 : it->second;
  if (m_total >= m_maxTotal || fromAddress >= m_maxPerAddress) return {};
  ++m_perAddress[address];
  ++m_total;
  return {*this, address};
}

void ConnectionLimiter::Release(const std::string& address) {
  const std::lock_guard lock(m_mutex);
  --m_total;
  const auto it = m_perAddress.find(address);
  if (--it->second == 0) m_perAddress.erase(it);
}

}  // namespace vrh::server
