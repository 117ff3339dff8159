// Throughput of the package path: scrambling and unscrambling a large buffer.
#include <benchmark/benchmark.h>

#include <numeric>

#include "core/CStream.h"

namespace vrh {
namespace {

std::vector<uint8_t> Payload(size_t size) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

void BM_Scramble(benchmark::State& state) {
  const auto payload = Payload(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    CStream stream(payload);
    stream.Scramble();
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

void BM_Unscramble(benchmark::State& state) {
  CStream scrambled(Payload(static_cast<size_t>(state.range(0))));
  scrambled.Scramble();
  for (auto _ : state) {
    CStream stream(scrambled.Bytes());
    stream.Unscramble();
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Unscramble)->Arg(64 << 20)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace vrh
