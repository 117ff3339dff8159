/*
 * Parses update- and game-server reply bodies field by field in wire order; LocatePackage scans
 * the raw head bytes as they arrive, following the layout ReadPackageHead reads.
 */
#include "net/Replies.h"

#include <algorithm>

#include "core/Errors.h"
#include "core/LittleEndian.h"
#include "core/UnscramblingSource.h"
#include "core/UpdateProtocol.h"
#include "net/Transfer.h"

namespace vrh::reply {

std::string ReadPing(ByteSource& body) {
  std::string address;
  body.ReadString(address);
  return address;
}

int32_t ReadLatestVersion(ByteSource& body) {
  std::string name;
  int32_t version = 0;
  // The name is read only to advance past it to the version.
  body.ReadString(name);
  body.ReadInt(version);
  return version;
}

FileVersion ReadLauncherVersion(ByteSource& body) {
  FileVersion version;
  body.ReadInt(version.major);
  body.ReadInt(version.minor);
  body.ReadInt(version.release);
  body.ReadInt(version.build);
  return version;
}

PackageHead ReadPackageHead(ByteSource& body, int64_t bodySize) {
  PackageHead head;
  // used adds up the bytes each read consumed, so bodySize - used is what follows the head.
  int64_t used = body.ReadString(head.name);
  used += body.ReadInt(head.version);
  used += body.ReadString(head.fileName);
  used += body.ReadInt(head.size);
  if (head.size < 0 || head.size > bodySize - used) {
    throw ReadError("package shorter than its size");
  }
  return head;
}

std::optional<PublishedSignature::FileRange> LocatePackage(std::span<const uint8_t> head) {
  // The offset after the string starting at from, once its zero byte has arrived.
  const auto afterString = [head](size_t from) -> std::optional<size_t> {
    // from can lie past the bytes so far when the version's four bytes have not all arrived.
    if (from > head.size()) return std::nullopt;
    const auto zero = std::find(head.begin() + static_cast<ptrdiff_t>(from), head.end(), 0);
    if (zero == head.end()) return std::nullopt;
    return static_cast<size_t>(zero - head.begin()) + 1;
  };
  const std::optional<size_t> afterName = afterString(0);
  if (!afterName) return std::nullopt;
  // Skips the int32 version after the name: with name "a", afterName is 2 and the file name starts
  // at 6.
  const std::optional<size_t> afterFileName = afterString(*afterName + le::kInt32Size);
  if (!afterFileName || *afterFileName + le::kInt32Size > head.size()) return std::nullopt;
  const int32_t size = le::GetInt32(head.data() + *afterFileName);
  // A negative size gives an empty range.
  return PublishedSignature::FileRange{*afterFileName + le::kInt32Size,
                                       static_cast<uint64_t>(std::max(size, 0))};
}

void ReadGameStatus(ByteSource& reply, size_t size, GameStatus& status) {
  UnscramblingSource message(reply, size);
  uint8_t tag = 0;
  message.ReadByte(tag);
  // The tag is checked before any field is stored, so a wrong tag leaves status as it was.
  if (tag != protocol::kGameTag) throw NetError("reply with a wrong tag");
  message.ReadInt(status.playersOnline);
  message.ReadInt(status.newsMode);
  message.ReadString(status.newsCaption);
  message.ReadString(status.newsHtml);
}

}  // namespace vrh::reply
