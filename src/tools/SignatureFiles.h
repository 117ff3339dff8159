#pragma once

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <span>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include "core/FileHandle.h"
#include "core/Signature.h"

// What the commands that sign and check published files share.
namespace vrh::tools {

// The signature file beside a published file.
inline std::filesystem::path SignatureFile(const std::filesystem::path& file) {
  return file.string() + std::string(kSignatureSuffix);
}

// Feeds the file's bytes to message (anything with Update), in pieces.
template <typename Message>
void FeedFile(Message& message, const std::filesystem::path& file) {
  UniqueFile in = OpenFile(file, "rb");
  if (!in) throw std::system_error(errno, std::generic_category(), "cannot open " + file.string());
  std::vector<uint8_t> piece(size_t{64} * 1024);
  size_t got = 0;
  while ((got = std::fread(piece.data(), 1, piece.size(), in.get())) > 0) {
    message.Update(std::span(piece.data(), got));
  }
  if (std::ferror(in.get())) throw std::runtime_error("cannot read " + file.string());
}

}  // namespace vrh::tools
