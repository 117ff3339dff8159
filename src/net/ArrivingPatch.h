#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <filesystem>
#include <functional>
#include <limits>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <thread>
#include <vector>

#include "core/CDirectory.h"
#include "core/StagedPatch.h"
#include "core/ByteQueue.h"
#include "net/Transfer.h"

namespace vrh {

// A data patch unpacked while it arrives: observing the body's transfer, it unscrambles and
// unpacks the package on a thread of its own into a StagedPatch below the installation, so
// unpacking overlaps with receiving instead of following it. Nothing reaches the installation
// until the owner has the whole body, has checked it (its signature) and calls Install; a body
// that is cut, refused or malformed leaves nothing, as the staging directory goes with this
// object. Memory stays bounded (ByteQueue).
//
//   ArrivingPatch patch(programDir, directory, ArrivingPatch::WholeBody);
//   options.observer = &patch;
//   BodyBuffer body = HttpGet(url, options);  // throws: the staging directory goes
//   ...check the body...
//   patch.Finish();
//   patch.Install();
class ArrivingPatch final : public BodyObserver {
 public:
  // Reads what precedes the package in the body and returns the package's size in bytes; none
  // when the body holds no data patch (nothing is unpacked then).
  using ReadHead = std::function<std::optional<size_t>(ByteSource& body)>;
  // A body that is the package, as over HTTP: it ends where the body does.
  static std::optional<size_t> WholeBody(ByteSource&) { return std::numeric_limits<size_t>::max(); }

  // Creates the staging directory (FileCreateError when it cannot) and starts unpacking; only, when
  // given, picks the files to unpack (CDirectory::ExtractPackage) and must outlive this object.
  ArrivingPatch(const std::filesystem::path& installDir, CDirectory& directory, ReadHead readHead,
                const std::set<std::string>* only = nullptr);
  // Ends the unpacking; the staging directory goes with whatever is in it.
  ~ArrivingPatch();
  ArrivingPatch(const ArrivingPatch&) = delete;
  ArrivingPatch& operator=(const ArrivingPatch&) = delete;

  void Received(std::span<const uint8_t> bytes) override { m_queue.Feed(bytes); }

  // The whole body has arrived: waits for the unpacking to end and rethrows what it failed
  // with; ReadError when the body held no data patch. Once it returns, the patch is unpacked
  // whole.
  void Finish();
  // After Finish: moves the patch into place (StagedPatch::Install).
  void Install() { m_staged.Install(); }
  // After Finish: the files unpacked, with their digests.
  const std::vector<WrittenFile>& Written() const { return m_staged.Written(); }

 private:
  void Unpack();

  StagedPatch m_staged;
  CDirectory& m_directory;
  ReadHead m_readHead;
  const std::set<std::string>* m_only;
  ByteQueue m_queue;
  std::exception_ptr m_failure;  // the unpacking thread's until it has ended
  bool m_unpacked = false;       // the same
  std::thread m_thread;          // last: starts once the rest is ready
};

}  // namespace vrh
