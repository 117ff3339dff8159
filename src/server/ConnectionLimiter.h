#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>

namespace vrh::server {

// Counts the connections of one service, in all and per client address, so that no one client
// can take every descriptor or every byte of memory, and so that many players behind one
// address (a carrier's NAT, a café, a school) are not locked out by connections that do
// nothing. A connection is idle from the moment it is admitted until it has its whole request;
// when a cap is reached, the oldest idle connection that counts against it gives its place to
// the newcomer (the oldest from that address for the per-address cap, the oldest of all for the
// total). Only when every connection under the cap is busy is the newcomer refused. Shared by a
// service's listener and every thread.
class ConnectionLimiter {
 public:
  // Closes an idle connection whose place was given up; called from any thread, with the text
  // saying why ("the cap of 8 connections in all was reached").
  using Evict = std::function<void(const std::string& why)>;

  // A counted connection; it is uncounted when its slot goes, or when it is evicted.
  class Slot {
   public:
    Slot() = default;
    ~Slot() { Release(); }
    Slot(Slot&& other) noexcept;
    Slot& operator=(Slot&& other) noexcept;
    Slot(const Slot&) = delete;
    Slot& operator=(const Slot&) = delete;

    explicit operator bool() const { return m_limiter != nullptr; }
    // The connection has its whole request: it is busy from now on and keeps its place. False
    // when it has been evicted already (its Evict is on its way).
    bool MarkBusy();
    // The connection has answered and waits for another request: idle again, so a newcomer
    // may take its place, closed through evict then. False when the service is stopping or the
    // connection was evicted: it closes instead.
    bool MarkIdle(Evict evict);
    // Whether a connection may wait for another request after its answer.
    bool MayStayOpen() const;

   private:
    friend class ConnectionLimiter;
    Slot(ConnectionLimiter& limiter, uint64_t id) : m_limiter(&limiter), m_id(id) {}
    void Release();

    ConnectionLimiter* m_limiter = nullptr;
    uint64_t m_id = 0;
  };

  // A slot, or an empty one and the text naming the cap that refused it.
  struct Admission {
    Slot slot;
    std::string refusal;
    bool refusedPerAddress = false;  // else by the cap in all
  };

  ConnectionLimiter(int maxTotal, int maxPerAddress)
      : m_maxTotal(maxTotal), m_maxPerAddress(maxPerAddress) {}

  // One more connection from address, idle until its slot is marked busy; evict closes it
  // should its place be given up.
  Admission Admit(const std::string& address, Evict evict);

  // The connections counted now.
  int Count() const;

  // The service stops: connections waiting for another request close now, and the busy ones
  // once they have answered.
  void StopKeepingOpen();

 private:
  struct Entry {
    std::string address;
    Evict evict;
    bool answered = false;  // idle between requests, not yet having sent its first
  };
  struct Address {
    int count = 0;
    std::set<uint64_t> idle;  // ids, the oldest first
  };

  // Makes room for one more from address, evicting an idle connection where a cap is reached;
  // false, with the cap named, when it cannot. Under m_mutex.
  bool MakeRoom(const std::string& address, std::string& refusal);
  void EvictOne(uint64_t id, const std::string& why);
  // Uncounts the connection; false when it was no longer counted. Under m_mutex.
  bool Remove(uint64_t id);
  bool MarkBusy(uint64_t id);
  bool MarkIdle(uint64_t id, Evict evict);
  void Release(uint64_t id);

  const int m_maxTotal;
  const int m_maxPerAddress;
  mutable std::mutex m_mutex;
  uint64_t m_nextId = 1;
  bool m_stopping = false;
  std::map<uint64_t, Entry> m_entries;  // every counted connection
  std::set<uint64_t> m_idle;            // the idle ones, the oldest first
  std::unordered_map<std::string, Address> m_addresses;
};

}  // namespace vrh::server
