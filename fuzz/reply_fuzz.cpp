#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>

#include "core/CStream.h"
#include "core/Errors.h"
#include "core/GameStatus.h"
#include "net/Replies.h"
#include "net/Transfer.h"

namespace {

namespace reply = vrh::reply;

template <typename Read>
void ExpectOnlyReadErrors(std::span<const uint8_t> bytes, Read read) {
  vrh::CStream body(bytes);
  try {
    read(body);
  } catch (const vrh::ReadError&) {
  }
}

// The head ReadPackageHead accepts is where LocatePackage, which the signature check relies on,
// finds the package: same start, same size.
void CheckPackageHead(std::span<const uint8_t> bytes) {
  const std::optional<vrh::PublishedSignature::FileRange> located = reply::LocatePackage(bytes);
  vrh::CStream body(bytes);
  try {
    const reply::PackageHead head =
        reply::ReadPackageHead(body, static_cast<int64_t>(bytes.size()));
    if (!located || located->start != body.Position() ||
        located->size != static_cast<uint64_t>(head.size)) {
      std::abort();
    }
  } catch (const vrh::ReadError&) {
  }
}

void CheckGameStatus(std::span<const uint8_t> bytes) {
  vrh::GameStatus status;
  vrh::CStream body(bytes);
  try {
    reply::ReadGameStatus(body, bytes.size(), status);
  } catch (const vrh::ReadError&) {
  } catch (const vrh::NetError&) {
  }
}

}  // namespace

// Any bytes as the body of each reply the update server and the game server send: each parser
// either reads it or fails with ReadError (or NetError for a wrong game-server tag).
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span bytes(data, size);
  ExpectOnlyReadErrors(bytes, [](vrh::CStream& body) { (void)reply::ReadPing(body); });
  ExpectOnlyReadErrors(bytes, [](vrh::CStream& body) { (void)reply::ReadLatestVersion(body); });
  ExpectOnlyReadErrors(bytes, [](vrh::CStream& body) { (void)reply::ReadLauncherVersion(body); });
  CheckPackageHead(bytes);
  CheckGameStatus(bytes);
  return 0;
}
