#pragma once

#include <filesystem>
#include <string>

#include "core/CStream.h"
#include "core/TreePacker.h"
#include "support/TempDir.h"

namespace vrh::test {

// A client-code package as the update server delivers it: root, then the packed tree of dir,
// scrambled. Any root can be written, a refused one too.
inline std::string ClientCodePackage(const std::filesystem::path& dir, const std::string& root) {
  CStream tree;
  TreePacker(tree).Pack(dir, "");
  CStream package;
  package.WriteString(root);
  package.Write(tree.Bytes().data() + 1, tree.Size() - 1);  // after the empty root's zero byte
  package.Scramble();
  return {package.Bytes().begin(), package.Bytes().end()};
}

// A package that names only a root and no tree.
inline std::string RootOnlyPackage(const std::string& root) {
  CStream stream;
  stream.WriteString(root);
  stream.Scramble();
  return {stream.Bytes().begin(), stream.Bytes().end()};
}

}  // namespace vrh::test
