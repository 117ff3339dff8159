#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <vector>

#include "core/ByteSource.h"
#include "core/CStream.h"
#include "core/UnscramblingSource.h"

namespace {

// Serves bytes in views of at most `piece` bytes, as a socket or a file read in parts would:
// chunk headers and data then split at every place.
class PieceSource : public vrh::ByteSource {
 public:
  PieceSource(std::span<const uint8_t> bytes, size_t piece) : m_bytes(bytes), m_piece(piece) {}
  std::span<const uint8_t> Peek() override {
    return m_bytes.subspan(m_pos, std::min(m_piece, m_bytes.size() - m_pos));
  }
  void Consume(size_t n) override { m_pos += n; }

 private:
  std::span<const uint8_t> m_bytes;
  size_t m_piece;
  size_t m_pos = 0;
};

// Everything a source gives, read in views of whatever size it offers.
std::vector<uint8_t> Drain(vrh::ByteSource& source) {
  std::vector<uint8_t> all;
  for (auto view = source.Peek(); !view.empty(); view = source.Peek()) {
    all.insert(all.end(), view.begin(), view.end());
    source.Consume(view.size());
  }
  return all;
}

}  // namespace

// The first byte picks the piece size; the rest is scrambled input. Unscrambling it whole and
// streamed in pieces must agree, and scrambling any bytes and unscrambling them gives them back.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const size_t piece = 1 + data[0] % 160;
  const std::span input(data + 1, size - 1);
  vrh::CStream whole(input);
  whole.Unscramble();
  PieceSource pieces(input, piece);
  vrh::UnscramblingSource streamed(pieces, input.size());
  if (Drain(streamed) != whole.Bytes()) std::abort();

  vrh::CStream roundTrip(input);
  roundTrip.Scramble();
  roundTrip.Unscramble();
  if (roundTrip.Bytes() != std::vector<uint8_t>(input.begin(), input.end())) std::abort();
  return 0;
}
