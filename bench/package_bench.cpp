// Throughput of the package path: scrambling and unscrambling a large buffer, and unpacking a
// patch with many files in one directory.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <numeric>
#include <string>

#include "core/CDirectory.h"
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

// A data patch of `files` files of 100 bytes in one directory, spelled "Data\FileN.DAT".
CStream ManyFilesPackage(int files) {
  CStream package;
  package.WriteString("");
  package.WriteString("Data\\");
  package.WriteInt(0);
  package.WriteInt(files);
  const std::string content(100, 'x');
  for (int i = 0; i < files; ++i) {
    package.WriteString("Data\\");
    package.WriteString("File" + std::to_string(i) + ".DAT");
    package.WriteInt(static_cast<int32_t>(content.size()));
    package.Write(content.data(), content.size());
  }
  return package;
}

// Extracts over an existing lower-case "data" directory, so every name is matched without regard
// to case.
void BM_ExtractManyFiles(benchmark::State& state) {
  const CStream package = ManyFilesPackage(static_cast<int>(state.range(0)));
  std::string pattern = (std::filesystem::temp_directory_path() / "vrh-bench-XXXXXX").string();
  const std::filesystem::path base = mkdtemp(pattern.data());
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(base / "data");
    std::filesystem::create_directory(base / "data");
    CStream source(package.Bytes());
    state.ResumeTiming();
    CDirectory().ExtractPackage(source, base);
  }
  std::filesystem::remove_all(base);
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExtractManyFiles)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vrh
