#pragma once

#include <cstdint>
#include <limits>

#include "core/CStream.h"

// The wire formats spoken with the update server and the game server. Both peers (the launcher's
// workers and the reference server) build and read frames with these definitions.
//
// Update server, one short TCP connection per request:
//   request   command  integer   one of Command
//             length   integer   payload size = frame size - kHeaderSize
//             payload  length bytes, the command's fields
//   response  command  integer   must equal the request's
//             length   integer   L, the body size; negative is an error
//             body     L bytes, the command's fields
//
//   command            request payload            response body
//   kPing              (none)                     string: the client's address as seen
//   kLatestVersion     string: package name       string: name; integer: version
//   kFetchPackage      string: name; int: version string; integer; string: file name;
//                                                 integer: S; S bytes: the scrambled package
//   kLauncherVersion   string: launcher file name four integers: major, minor, release, build
//   kFetchLauncher     string: launcher file name the file's bytes, nothing else
//   kFetchSignature    string: a published file  the bytes of its signature file (Signature.h),
//                      name, "vrh12.ecd",         nothing else; a server without that
//                      "vrhc3.ecd" or "vrh.exe"   signature answers as for a missing package
//                      (letter case ignored)
//   A launcher sends kFetchSignature only when its deployment trusts a signing key.
//
// Game server status ping, same shape both ways:
//   length   integer   P, the size of the scrambled message that follows
//   message  P bytes   scrambled (see CStream)
//   request message:   integer 0, byte kGameTag
//   response message:  byte kGameTag; integer players online; integer news mode;
//                      string news caption; string news HTML
namespace vrh::protocol {

inline constexpr int kHeaderSize = 8;
inline constexpr int kLengthPrefixSize = 4;
inline constexpr int kDefaultUpdatePort = 7070;
inline constexpr int kDefaultGamePort = 7068;
inline constexpr int kTimeoutMs = 60000;
inline constexpr uint8_t kGameTag = 't';
inline constexpr int32_t kGameStatusRequest = 0;

enum Command : int32_t {
  kPing = 0,
  kLatestVersion = 1,
  kFetchPackage = 2,
  kLauncherVersion = 3,
  kFetchLauncher = 4,
  kFetchSignature = 5,
};

// Starts a frame: the command and a length placeholder; the payload or body follows.
inline CStream BeginFrame(int32_t command) {
  CStream frame;
  frame.WriteInt(command);
  frame.WriteInt(0);
  return frame;
}

// Patches the length field with the size written after the header; position 0 afterwards.
inline void FinishFrame(CStream& frame) {
  frame.Seek(4);
  frame.WriteInt(static_cast<int32_t>(frame.Size() - kHeaderSize));
  frame.Seek(0);
}

// FinishFrame for a frame whose body goes on with followingBytes more bytes sent after it (a
// file streamed from disk). False, and the frame unchanged, when the whole body would not fit
// the length field.
inline bool FinishFrameFollowedBy(CStream& frame, uint64_t followingBytes) {
  const uint64_t length = frame.Size() - kHeaderSize + followingBytes;
  if (length > static_cast<uint64_t>(std::numeric_limits<int32_t>::max())) return false;
  frame.Seek(4);
  frame.WriteInt(static_cast<int32_t>(length));
  frame.Seek(0);
  return true;
}

}  // namespace vrh::protocol
