#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <span>
#include <string>

namespace vrh {

// A sequential reader of message fields. Implementations expose their buffered bytes through
// Peek/Consume; the typed reads of the wire encoding are written once, here, on top of them.
// CStream is one implementation (the whole message in memory); a package reader that
// unscrambles as it goes is another.
class ByteSource {
 public:
  virtual ~ByteSource() = default;

  // The next bytes, without consuming them. Empty only at the end of the data; a non-empty
  // view may be shorter than what remains.
  virtual std::span<const uint8_t> Peek() = 0;
  // Consumes n bytes of the view Peek returned last (n <= its size).
  virtual void Consume(size_t n) = 0;

  // Each returns the number of bytes consumed.
  // ReadByte and ReadInt raise ReadError when the data runs out.
  int ReadByte(uint8_t& value);
  int ReadInt(int32_t& value);
  // Reads up to a zero byte or the end of the data; never fails. The count includes the
  // terminator when one was found.
  int ReadString(std::string& value);

  // Copies exactly n bytes into out (or discards them when out is null); ReadError when fewer
  // remain, FileCreateError when out cannot take them.
  void CopyBytes(size_t n, std::FILE* out);
  // Hands exactly n bytes to take, view by view; ReadError when fewer remain.
  void ForEachView(size_t n, const std::function<void(std::span<const uint8_t>)>& take);
  void Skip(size_t n) { CopyBytes(n, nullptr); }

 private:
  // Fills dst with exactly n bytes; ReadError when fewer remain.
  void ReadExact(uint8_t* dst, size_t n);
};

}  // namespace vrh
