// Throughput of the package path, each figure beside memcpy of the same bytes: scrambling a
// whole buffer (into a fresh one) and as a stream, unscrambling a whole buffer and as a stream, unpacking a tree of large files, and unpacking a
// patch with many files in one directory.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "core/CDirectory.h"
#include "core/CStream.h"
#include "core/FileHandle.h"
#include "core/ScramblingWriter.h"
#include "core/UnscramblingSource.h"

namespace vrh {
namespace {

constexpr int64_t kBufferBytes = int64_t{64} << 20;

std::vector<uint8_t> Payload(size_t size) {
  std::vector<uint8_t> bytes(size);
  std::iota(bytes.begin(), bytes.end(), uint8_t{0});
  return bytes;
}

CStream Scrambled(const CStream& plain) {
  CStream scrambled(plain.Bytes());
  scrambled.Scramble();
  return scrambled;
}

// A temporary directory for one benchmark, removed with it.
class BenchDir {
 public:
  BenchDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vrh-bench-XXXXXX").string();
    m_path = mkdtemp(pattern.data());
  }
  ~BenchDir() { std::filesystem::remove_all(m_path); }
  BenchDir(const BenchDir&) = delete;
  BenchDir& operator=(const BenchDir&) = delete;
  const std::filesystem::path& path() const { return m_path; }

 private:
  std::filesystem::path m_path;
};

// The yardstick: copying the same number of bytes from one buffer to another.
void BM_Memcpy(benchmark::State& state) {
  const auto payload = Payload(static_cast<size_t>(state.range(0)));
  std::vector<uint8_t> copy(payload.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), payload.data(), payload.size());
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Memcpy)->Arg(kBufferBytes)->Unit(benchmark::kMillisecond);

void BM_Scramble(benchmark::State& state) {
  const auto payload = Payload(static_cast<size_t>(state.range(0)));
  CStream stream;
  for (auto _ : state) {
    state.PauseTiming();
    stream = CStream(payload);  // the last result is freed here, untimed
    state.ResumeTiming();
    stream.Scramble();
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Scramble)->Arg(kBufferBytes)->Unit(benchmark::kMillisecond);

// What the packer does: scrambling as the bytes come, through fixed buffers, into a file (here
// one that drops them).
void BM_ScramblingWriter(benchmark::State& state) {
  const auto payload = Payload(static_cast<size_t>(state.range(0)));
  UniqueFile sink = OpenFile("/dev/null", "wb");
  for (auto _ : state) {
    ScramblingWriter writer(sink.get());
    writer.Write(payload.data(), payload.size());
    writer.Finish();
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ScramblingWriter)->Arg(kBufferBytes)->Unit(benchmark::kMillisecond);

void BM_Unscramble(benchmark::State& state) {
  const CStream scrambled = Scrambled(CStream(Payload(static_cast<size_t>(state.range(0)))));
  CStream stream;
  for (auto _ : state) {
    state.PauseTiming();
    stream = CStream(scrambled.Bytes());
    state.ResumeTiming();
    stream.Unscramble();
    benchmark::DoNotOptimize(stream.Bytes().data());
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_Unscramble)->Arg(kBufferBytes)->Unit(benchmark::kMillisecond);

// Reads the plain bytes as a package reader does, view by view, from the scrambled bytes in
// memory.
void BM_UnscramblingSource(benchmark::State& state) {
  CStream inner = Scrambled(CStream(Payload(static_cast<size_t>(state.range(0)))));
  for (auto _ : state) {
    inner.Seek(0);
    UnscramblingSource plain(inner, inner.Size());
    for (auto view = plain.Peek(); !view.empty(); view = plain.Peek()) {
      benchmark::DoNotOptimize(view.data());
      plain.Consume(view.size());
    }
  }
  state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_UnscramblingSource)->Arg(kBufferBytes)->Unit(benchmark::kMillisecond);

// A data patch of `files` files of `size` bytes each in "Data\".
CStream FilesPackage(int files, size_t size) {
  CStream package;
  package.WriteString("");
  package.WriteString("Data\\");
  package.WriteInt(0);
  package.WriteInt(files);
  const std::vector<uint8_t> content = Payload(size);
  for (int i = 0; i < files; ++i) {
    package.WriteString("Data\\");
    package.WriteString("File" + std::to_string(i) + ".DAT");
    package.WriteInt(static_cast<int32_t>(content.size()));
    package.Write(content.data(), content.size());
  }
  return package;
}

// Unpacks a scrambled patch of 256 files of 256 KiB through the streaming unscrambler into
// the page cache, as an update does; beside it, the same bytes written to the same files.
void BM_ExtractTree(benchmark::State& state) {
  constexpr int kFiles = 256;
  constexpr size_t kFileSize = size_t{256} << 10;
  const CStream scrambled = Scrambled(FilesPackage(kFiles, kFileSize));
  const BenchDir dir;
  for (auto _ : state) {
    CStream inner(scrambled.Bytes());
    UnscramblingSource plain(inner, inner.Size());
    CDirectory().ExtractPackage(plain, dir.path());
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_ExtractTree)->Unit(benchmark::kMillisecond);

void BM_WriteSameFiles(benchmark::State& state) {
  constexpr int kFiles = 256;
  constexpr size_t kFileSize = size_t{256} << 10;
  const std::vector<uint8_t> content = Payload(kFileSize);
  const BenchDir dir;
  for (auto _ : state) {
    for (int i = 0; i < kFiles; ++i) {
      const auto path = dir.path() / ("File" + std::to_string(i) + ".DAT");
      std::FILE* file = std::fopen(path.c_str(), "wb");
      std::fwrite(content.data(), 1, content.size(), file);
      std::fclose(file);
    }
  }
  state.SetBytesProcessed(state.iterations() * kFiles * static_cast<int64_t>(kFileSize));
}
BENCHMARK(BM_WriteSameFiles)->Unit(benchmark::kMillisecond);

// Extracts 20000 files of 100 bytes over an existing lower-case "data" directory, so every name
// is matched without regard to case.
void BM_ExtractManyFiles(benchmark::State& state) {
  const CStream package = FilesPackage(static_cast<int>(state.range(0)), 100);
  const BenchDir dir;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove_all(dir.path() / "data");
    std::filesystem::create_directory(dir.path() / "data");
    CStream source(package.Bytes());
    state.ResumeTiming();
    CDirectory().ExtractPackage(source, dir.path());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_ExtractManyFiles)->Arg(20000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
}  // namespace vrh
