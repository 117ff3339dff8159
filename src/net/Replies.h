#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "core/ByteSource.h"
#include "core/GameStatus.h"
#include "net/PublishedSignature.h"
#include "platform/FileVersion.h"

// The replies of the update server and the game server (frames in core/UpdateProtocol.h), read
// from their bodies: the only parsers of what those peers send. ReadError when a body ends
// before a field that is needed.
namespace vrh::reply {

// Command 0: the address the update server saw this machine come from.
std::string ReadPing(ByteSource& body);

// Command 1: the package's name (not used), then its newest version.
int32_t ReadLatestVersion(ByteSource& body);

// Command 4: the newest launcher's file version.
FileVersion ReadLauncherVersion(ByteSource& body);

// Command 2: what precedes the package's bytes.
struct PackageHead {
  std::string name;
  int32_t version = 0;
  std::string fileName;
  int32_t size = 0;
};
// Reads the head from the start of a body of bodySize bytes; ReadError too when the size is
// negative or more than the bytes after the head.
PackageHead ReadPackageHead(ByteSource& body, int64_t bodySize);

// Where the package's bytes lie in a command-2 reply, told from the reply's first bytes as they
// arrive: nothing until the head is complete. Agrees with ReadPackageHead.
std::optional<PublishedSignature::FileRange> LocatePackage(std::span<const uint8_t> head);

// The game server's status: the scrambled reply of `size` bytes, whose tag must be ours (else
// NetError and nothing changed). Stores the players online, the news mode, caption and text in
// reply order, so a reply that breaks off keeps the values read before the break.
void ReadGameStatus(ByteSource& reply, size_t size, GameStatus& status);

}  // namespace vrh::reply
