/*
 * Admit, under m_mutex, first makes room by evicting the oldest idle connection under each cap
 * that is reached, then records the new id in m_entries, in m_idle and in its address's record,
 * and hands back a Slot that owns that id. The slot then moves the id to busy (MarkBusy) and back
 * to idle (MarkIdle), and uncounts it when it goes. Eviction removes the entry at once, so a later
 * MarkBusy on that slot returns false and its Release does nothing. StopKeepingOpen sets
 * m_stopping, which turns MarkIdle and MayStayOpen to false from then on.
 */
#include "server/ConnectionLimiter.h"

#include <utility>
#include <vector>

namespace vrh::server {

// The moved-from slot loses its limiter, so its destructor releases nothing and only one slot ever
// uncounts the id.
ConnectionLimiter::Slot::Slot(Slot&& other) noexcept
    : m_limiter(std::exchange(other.m_limiter, nullptr)), m_id(other.m_id) {}

ConnectionLimiter::Slot& ConnectionLimiter::Slot::operator=(Slot&& other) noexcept {
  if (this != &other) {
    // Uncounts the place this slot held before taking the other's; the self check keeps a slot
    // assigned to itself from giving up its own place.
    Release();
    m_limiter = std::exchange(other.m_limiter, nullptr);
    m_id = other.m_id;
  }
  return *this;
}

bool ConnectionLimiter::Slot::MarkBusy() {
  return m_limiter && m_limiter->MarkBusy(m_id);
}

bool ConnectionLimiter::Slot::MarkIdle(Evict evict) {
  return m_limiter && m_limiter->MarkIdle(m_id, std::move(evict));
}

bool ConnectionLimiter::Slot::MayStayOpen() const {
  if (!m_limiter) return false;
  const std::lock_guard lock(m_limiter->m_mutex);
  return !m_limiter->m_stopping;
}

void ConnectionLimiter::Slot::Release() {
  // The pointer is cleared before the release, so a second Release, or the destructor after it,
  // does nothing.
  if (m_limiter) std::exchange(m_limiter, nullptr)->Release(m_id);
}

ConnectionLimiter::Admission ConnectionLimiter::Admit(const std::string& address, Evict evict) {
  const std::lock_guard lock(m_mutex);
  Admission admission;
  if (!MakeRoom(address, admission.refusal)) {
    // Which cap refused is read back from the text MakeRoom wrote: only the per-address refusal
    // contains "per address".
    admission.refusedPerAddress = admission.refusal.find("per address") != std::string::npos;
    return admission;
  }
  // Ids only grow, so in the ordered idle sets the smallest id is the oldest connection.
  const uint64_t id = m_nextId++;
  m_entries.emplace(id, Entry{address, std::move(evict)});
  m_idle.insert(id);
  Address& from = m_addresses[address];
  ++from.count;
  from.idle.insert(id);
  admission.slot = Slot(*this, id);
  return admission;
}

int ConnectionLimiter::Count() const {
  const std::lock_guard lock(m_mutex);
  return static_cast<int>(m_entries.size());
}

bool ConnectionLimiter::MakeRoom(const std::string& address, std::string& refusal) {
  const auto from = m_addresses.find(address);
  // Example: with a per-address cap of 2 and two connections from this address, one of them idle,
  // that idle one is evicted and the count drops to 1; the total cap is then checked apart, so one
  // newcomer can cost two evictions.
  if (from != m_addresses.end() && from->second.count >= m_maxPerAddress) {
    const std::string cap =
        "the cap of " + std::to_string(m_maxPerAddress) + " connections per address";
    if (from->second.idle.empty()) {
      refusal = cap + " is reached, none of them idle";
      return false;
    }
    EvictOne(*from->second.idle.begin(), cap + " was reached");
  }
  if (static_cast<int>(m_entries.size()) >= m_maxTotal) {
    const std::string cap = "the cap of " + std::to_string(m_maxTotal) + " connections in all";
    if (m_idle.empty()) {
      refusal = cap + " is reached, none of them idle";
      return false;
    }
    EvictOne(*m_idle.begin(), cap + " was reached");
  }
  return true;
}

void ConnectionLimiter::EvictOne(uint64_t id, const std::string& why) {
  const auto entry = m_entries.find(id);
  // The callback is taken before Remove erases the entry, so the evicted connection is already
  // uncounted when it is told to close; it runs with m_mutex held.
  const Evict evict = std::move(entry->second.evict);
  Remove(id);
  if (evict) evict(why);
}

bool ConnectionLimiter::Remove(uint64_t id) {
  const auto entry = m_entries.find(id);
  if (entry == m_entries.end()) return false;
  const auto from = m_addresses.find(entry->second.address);
  from->second.idle.erase(id);
  // The address record goes with its last connection, so m_addresses holds only addresses that
  // have counted connections.
  if (--from->second.count == 0) m_addresses.erase(from);
  m_idle.erase(id);
  m_entries.erase(entry);
  return true;
}

bool ConnectionLimiter::MarkBusy(uint64_t id) {
  const std::lock_guard lock(m_mutex);
  const auto entry = m_entries.find(id);
  if (entry == m_entries.end()) return false;
  m_idle.erase(id);
  m_addresses[entry->second.address].idle.erase(id);
  // Without its callback and with answered cleared, a busy connection cannot be evicted, and
  // StopKeepingOpen leaves it alone until it answers.
  entry->second.evict = nullptr;
  entry->second.answered = false;
  return true;
}

bool ConnectionLimiter::MarkIdle(uint64_t id, Evict evict) {
  const std::lock_guard lock(m_mutex);
  const auto entry = m_entries.find(id);
  // Once stopping, an answered connection is not made idle again; the false return makes it close.
  if (m_stopping || entry == m_entries.end()) return false;
  entry->second.evict = std::move(evict);
  entry->second.answered = true;
  m_idle.insert(id);
  m_addresses[entry->second.address].idle.insert(id);
  return true;
}

void ConnectionLimiter::StopKeepingOpen() {
  const std::lock_guard lock(m_mutex);
  m_stopping = true;
  // Ids are gathered first because EvictOne erases from m_idle, which would break the loop over
  // it.
  std::vector<uint64_t> waiting;
  for (const uint64_t id : m_idle) {
    // Only connections that answered and now wait for another request close; newly admitted ones,
    // idle before their first request, keep their place.
    if (m_entries.at(id).answered) waiting.push_back(id);
  }
  for (const uint64_t id : waiting) EvictOne(id, "the server is stopping");
}

void ConnectionLimiter::Release(uint64_t id) {
  const std::lock_guard lock(m_mutex);
  Remove(id);
}

}  // namespace vrh::server
