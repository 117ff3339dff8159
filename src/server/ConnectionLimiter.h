#pragma once

#include <mutex>
#include <string>
#include <unordered_map>

namespace vrh::server {

// Counts the connections being served, in all and per client address, so that no one client
// can take every descriptor or every byte of memory. Shared by every listener and thread.
class ConnectionLimiter {
 public:
  // A counted connection; it is uncounted when its slot goes.
  class Slot {
   public:
    Slot() = default;
    ~Slot() { Release(); }
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    explicit operator bool() const { return m_limiter != nullptr; }

   private:
    friend class ConnectionLimiter;
    Slot(ConnectionLimiter& limiter, std::string address)
        : m_limiter(&limiter), m_address(std::move(address)) {}
    void Release();

    ConnectionLimiter* m_limiter = nullptr;
    std::string m_address;
  };

  ConnectionLimiter(int maxTotal, int maxPerAddress)
      : m_maxTotal(maxTotal), m_maxPerAddress(maxPerAddress) {}

  // A slot for one more connection from address; an empty one when either cap is reached.
  Slot Admit(const std::string& address);

 private:
  void Release(const std::string& address);

  const int m_maxTotal;
  const int m_maxPerAddress;
  std::mutex m_mutex;
  int m_total = 0;
  std::unordered_map<std::string, int> m_perAddress;
};

}  // namespace vrh::server
