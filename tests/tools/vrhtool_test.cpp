// Runs the built vrhtool as an operator would.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/CStream.h"
#include "core/FileHandle.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

namespace vrh {
namespace {

namespace fs = std::filesystem;
using test::ShellQuote;
using test::TempDir;
using test::WriteFile;

// Runs the tool through the shell with the arguments appended unchanged, so every path in them
// must already be quoted with Q; the tests check the returned status and search the returned
// output.
test::ProcessResult Vrhtool(const std::string& arguments) {
  return test::RunShell(ShellQuote(VRHTOOL_EXE) + " " + arguments);
}

// Quotes a path for the shell so that one with spaces or shell characters still reaches the tool
// as a single argument.
std::string Q(const fs::path& path) {
  return ShellQuote(path.string());
}

// Writes a package by hand, for contents the packer would never produce.
void WritePackage(const fs::path& file, const std::string& root, const std::string& directory,
                  const std::string& name) {
  // All fields go into one in-memory stream, and Scramble runs only after the last one, so what is
  // written is the scrambled form of the whole package; root, directory and name go in unchecked,
  // which lets tests plant '..', absolute roots, reserved names or control characters.
  CStream package;
  package.WriteString(root);
  package.WriteString("");
  package.WriteInt(0);
  package.WriteInt(1);
  package.WriteString(directory);
  package.WriteString(name);
  package.WriteInt(2);
  package.WriteString("x");
  package.Scramble();
  WriteFileAtomically(file, package.Bytes());
}

// Covers a binary file, an empty file, a file with NUL bytes and a directory chain with no files,
// then checks them through pack, list and unpack.
TEST(VrhtoolTest, PackThenUnpackGivesTheSameTreeByteForByte) {
  TempDir work;
  std::string binary;
  // 10240 bytes in all; because 7 is odd, i * 7 truncated to a byte takes each of the 256 values
  // once in every run of 256 consecutive i, so each byte value occurs 40 times.
  for (int i = 0; i < 256 * 40; ++i) binary += static_cast<char>(i * 7);
  WriteFile(work / "src/art/units/knight.jpg", binary);
  WriteFile(work / "src/art/empty.dat", "");
  // The explicit length of 6 keeps the two trailing NUL bytes, which the plain C-string
  // constructor would stop before.
  WriteFile(work / "src/StartUp.class", std::string("\xca\xfe\xba\xbe\0\0", 6));
  // maps/none holds no file, so only the directory entries themselves can carry it through the
  // round trip.
  fs::create_directories(work / "src/maps/none");

  const auto pack =
      Vrhtool("pack " + Q(work / "src") + " --root client -o " + Q(work / "vrhc3.ecd"));
  ASSERT_EQ(pack.status, 0) << pack.output;
  // The root is printed with a trailing backslash, as package paths use backslashes.
  EXPECT_NE(pack.output.find("root 'client\\'"), std::string::npos) << pack.output;

  const auto list = Vrhtool("list " + Q(work / "vrhc3.ecd"));
  ASSERT_EQ(list.status, 0) << list.output;
  EXPECT_NE(list.output.find("10240  client\\art\\units\\knight.jpg"), std::string::npos)
      << list.output;
  EXPECT_NE(list.output.find("client\\maps\\none\\"), std::string::npos) << list.output;
  // 10246 bytes is 10240 from knight.jpg, 0 from empty.dat and 6 from StartUp.class.
  EXPECT_NE(list.output.find("5 directories, 3 files, 10246 bytes"), std::string::npos)
      << list.output;

  const auto unpack = Vrhtool("unpack " + Q(work / "vrhc3.ecd") + " -C " + Q(work / "install"));
  ASSERT_EQ(unpack.status, 0) << unpack.output;
  // Unpacking puts the tree under its root, so install/client, not install, must equal src.
  EXPECT_EQ(test::Snapshot(work / "install/client"), test::Snapshot(work / "src"));
}

// Files larger than the reading and writing buffers travel through them intact, and a package
// that would be written into the tree being packed is refused before anything is written.
TEST(VrhtoolTest, LargeFilesRoundTripAndTheOutputStaysOutsideTheTree) {
  TempDir work;
  std::string large;
  // The slowly growing i / 4093 term shifts the byte pattern every 4093 bytes, and the odd length
  // of 700001 keeps the end off any power-of-two boundary.
  for (int i = 0; i < 700001; ++i) large += static_cast<char>(i * 31 + i / 4093);
  WriteFile(work / "src/data/large.bin", large);
  WriteFile(work / "src/data/after.bin", large.substr(0, 75));
  WriteFile(work / "src/zero.bin", "");

  // With no --root the files sit at the top of the package, so install itself is compared with
  // src.
  const auto pack = Vrhtool("pack " + Q(work / "src") + " -o " + Q(work / "vrh4.ecd"));
  ASSERT_EQ(pack.status, 0) << pack.output;
  const auto unpack = Vrhtool("unpack " + Q(work / "vrh4.ecd") + " -C " + Q(work / "install"));
  ASSERT_EQ(unpack.status, 0) << unpack.output;
  EXPECT_EQ(test::Snapshot(work / "install"), test::Snapshot(work / "src"));

  const auto inside = Vrhtool("pack " + Q(work / "src") + " -o " + Q(work / "src/data/vrh5.ecd"));
  EXPECT_NE(inside.status, 0);
  EXPECT_NE(inside.output.find("would be inside it"), std::string::npos) << inside.output;
  // Any vrh5.ecd created under src/data would make this snapshot differ from install's, so
  // equality shows the refused pack wrote nothing.
  EXPECT_EQ(test::Snapshot(work / "install"), test::Snapshot(work / "src"));
}

// A data patch may carry nothing only the launcher writes; what reaches installations by a path
// of its own is packed, with a warning.
TEST(VrhtoolTest, TheLaunchersOwnFilesAreRefusedAndProgramFilesWarnedAbout) {
  TempDir work;
  // The nested file is not what makes the pack fail: the expected message names only the top-level
  // VRH.cfg.
  WriteFile(work / "own/art/vrh.cfg", "a settings file deeper down is just a file");
  WriteFile(work / "own/VRH.cfg", "[AUI]\n");
  const auto pack = Vrhtool("pack " + Q(work / "own") + " -o " + Q(work / "vrh2.ecd"));
  EXPECT_NE(pack.status, 0);
  EXPECT_NE(pack.output.find("VRH.cfg: no launcher would unpack it: package path names the "
                             "launcher's settings file, which only the launcher writes: VRH.cfg"),
            std::string::npos)
      << pack.output;
  // A refused pack leaves no package file behind.
  EXPECT_FALSE(fs::exists(work / "vrh2.ecd"));

  // Written by hand because pack refuses this name; it shows that unpack applies the same rule to
  // a package it is given, and creates nothing in out.
  WritePackage(work / "vrh3.ecd", "", "", "vrhc.dat");
  const auto unpack = Vrhtool("unpack " + Q(work / "vrh3.ecd") + " -C " + Q(work / "out"));
  EXPECT_NE(unpack.status, 0);
  EXPECT_NE(unpack.output.find("package path names the launcher's record of the installed "
                               "client-code version, which only the launcher writes: vrhc.dat"),
            std::string::npos)
      << unpack.output;
  EXPECT_TRUE(test::Snapshot(work / "out").empty());

  WriteFile(work / "program/vrh.exe", "launcher");
  WriteFile(work / "program/deployment.ini", "[DEPLOYMENT]\n");
  // Only the top-level deployment.ini draws a warning; the nested copy must not be mentioned at
  // all.
  WriteFile(work / "program/maps/deployment.ini", "not the deployment's");
  const auto warned = Vrhtool("pack " + Q(work / "program") + " -o " + Q(work / "vrh4.ecd"));
  ASSERT_EQ(warned.status, 0) << warned.output;
  EXPECT_NE(warned.output.find("warning: " + (work / "program/deployment.ini").string() +
                               ": the deployment file"),
            std::string::npos)
      << warned.output;
  EXPECT_NE(warned.output.find("warning: " + (work / "program/vrh.exe").string() +
                               ": the launcher is published as VRH.exe"),
            std::string::npos)
      << warned.output;
  EXPECT_EQ(warned.output.find("maps/deployment.ini"), std::string::npos) << warned.output;
}

// Every case must exit nonzero with its message in the output; afterwards no package, signature or
// escaped file may exist anywhere checked.
TEST(VrhtoolTest, BadInputFailsWithAClearMessage) {
  TempDir work;
  fs::create_directory(work / "src");
  WriteFile(work / "garbage.ecd", "\x11\x05not a package");
  // The directory "..\" would place evil.txt beside out, which the check at the end rules out.
  WritePackage(work / "escape.ecd", "", "..\\", "evil.txt");
  WritePackage(work / "absolute.ecd", "\\abs\\", "", "evil.txt");
  WriteFile(work / "notakey", "not a key");
  struct Case {
    std::string arguments;
    std::string message;
  };
  const Case cases[] = {
      {"pack " + Q(work / "missing") + " -o " + Q(work / "x.ecd"), "Directory does not exist"},
      {"pack " + Q(work / "src") + " --root '..\\' -o " + Q(work / "x.ecd"), "relative path"},
      {"pack " + Q(work / "src"), "--output is required"},
      {"pack " + Q(work / "src") + " -o " + Q(work / "VRHC4.ecd"), "--root 'MainClass\\'"},
      {"unpack " + Q(work / "missing.ecd"), "File does not exist"},
      {"unpack " + Q(work / "garbage.ecd") + " -C " + Q(work / "out"), "Windows refuses"},
      {"unpack " + Q(work / "escape.ecd") + " -C " + Q(work / "out"), ".."},
      {"unpack " + Q(work / "absolute.ecd") + " -C " + Q(work / "out"), "abs"},
      {"list " + Q(work / "garbage.ecd"), "end of data"},
      {"sign --key " + Q(work / "missing.key") + " " + Q(work / "garbage.ecd"),
       "cannot read the secret key file"},
      {"sign --key " + Q(work / "src") + " " + Q(work / "garbage.ecd"),
       "cannot read the secret key file"},
      {"sign --key " + Q(work / "notakey") + " " + Q(work / "garbage.ecd"),
       "not a secret key file"},
      {"pack " + Q(work / "src") + " -o " + Q(work / "x.ecd") + " --sign " + Q(work / "notakey"),
       "not a secret key file"},
      {"verify --public-key abc " + Q(work / "garbage.ecd"), "is not a public key"},
      {"frobnicate", "unknown command 'frobnicate'"},
      {"", "A subcommand is required"},
  };
  for (const auto& c : cases) {
    const auto result = Vrhtool(c.arguments);
    EXPECT_NE(result.status, 0) << c.arguments;
    EXPECT_NE(result.output.find(c.message), std::string::npos) << c.arguments << "\n"
                                                                << result.output;
  }
  // Several cases name x.ecd, including one whose --sign key is bad, so that case must fail
  // without creating the package.
  EXPECT_FALSE(fs::exists(work / "x.ecd"));
  // The failed sign cases must not leave a signature beside the file.
  EXPECT_FALSE(fs::exists(work / "garbage.ecd.sig"));
  EXPECT_FALSE(fs::exists(work / "VRHC4.ecd"));
  EXPECT_FALSE(fs::exists(work / "evil.txt"));
  EXPECT_FALSE(fs::exists(work / "out/evil.txt"));
}

// The public key keygen printed: its last line.
std::string PublicKeyOf(const test::ProcessResult& keygen) {
  // Trailing newlines are stripped first so rfind finds the break before the last line; if there
  // is none, rfind gives npos, npos + 1 wraps to 0, and the whole output is returned.
  std::string output = keygen.output;
  while (!output.empty() && output.back() == '\n') output.pop_back();
  return output.substr(output.rfind('\n') + 1);
}

TEST(VrhtoolTest, KeygenSignVerifyRoundTrip) {
  TempDir work;
  const auto keygen = Vrhtool("keygen -o " + Q(work / "operator.key"));
  ASSERT_EQ(keygen.status, 0) << keygen.output;
  const std::string publicKey = PublicKeyOf(keygen);
  EXPECT_EQ(publicKey.size(), 44u) << keygen.output;
  // The secret key file must be readable and writable by its owner alone.
  EXPECT_EQ(fs::status(work / "operator.key").permissions(),
            fs::perms::owner_read | fs::perms::owner_write);
  // keygen refuses to overwrite an existing key file.
  const auto again = Vrhtool("keygen -o " + Q(work / "operator.key"));
  EXPECT_NE(again.status, 0);
  EXPECT_NE(again.output.find("exists already"), std::string::npos) << again.output;
  // A second key pair, used at the end to sign with a key the verifier does not accept.
  EXPECT_EQ(PublicKeyOf(Vrhtool("keygen -o " + Q(work / "other.key"))).size(), 44u);

  fs::create_directory(work / "src");
  WriteFile(work / "src/a.txt", "a");
  const auto pack = Vrhtool("pack " + Q(work / "src") + " -o " + Q(work / "vrh1.ecd") + " --sign " +
                            Q(work / "operator.key"));
  ASSERT_EQ(pack.status, 0) << pack.output;
  WriteFile(work / "VRH.exe", "launcher");
  WriteFile(work / "vrh2.ecd", "patch two");
  // One sign call takes several files and writes a .sig beside each, which later steps copy and
  // remove.
  const auto sign = Vrhtool("sign --key " + Q(work / "operator.key") + " " + Q(work / "VRH.exe") +
                            " " + Q(work / "vrh2.ecd"));
  ASSERT_EQ(sign.status, 0) << sign.output;
  const std::string verifyAll = "verify --public-key " + publicKey + " " + Q(work / "vrh1.ecd") +
                                " " + Q(work / "VRH.exe") + " " + Q(work / "vrh2.ecd");
  const auto good = Vrhtool(verifyAll);
  EXPECT_EQ(good.status, 0) << good.output;

  // A signature moved to another name, a changed file, a missing signature, another key.
  fs::copy_file(work / "vrh2.ecd.sig", work / "vrh1.ecd.sig", fs::copy_options::overwrite_existing);
  WriteFile(work / "VRH.exe", "launcher!");
  fs::remove(work / "vrh2.ecd.sig");
  const auto bad = Vrhtool(verifyAll);
  EXPECT_NE(bad.status, 0);
  EXPECT_NE(bad.output.find("vrh1.ecd: signature does not match"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("VRH.exe: signature does not match"), std::string::npos) << bad.output;
  EXPECT_NE(bad.output.find("signature of " + (work / "vrh2.ecd").string() + " missing"),
            std::string::npos)
      << bad.output;
  // verify reports every failure instead of stopping at the first.
  EXPECT_NE(bad.output.find("3 of 3 files failed"), std::string::npos) << bad.output;
  const auto otherKey = Vrhtool("sign --key " + Q(work / "other.key") + " " + Q(work / "vrh2.ecd"));
  ASSERT_EQ(otherKey.status, 0) << otherKey.output;
  // vrh2.ecd now carries a well-formed signature, but from other.key, which does not match the
  // public key given.
  const auto untrusted = Vrhtool("verify --public-key " + publicKey + " " + Q(work / "vrh2.ecd"));
  EXPECT_NE(untrusted.output.find("not trusted"), std::string::npos) << untrusted.output;
}

TEST(VrhtoolTest, ListShowsControlCharactersEscapedAndUnpackRefusesThem) {
  TempDir work;
  WritePackage(work / "hostile.ecd", "", "dir\x1b[2J\\", "name\r\x7f");
  const auto list = Vrhtool("list " + Q(work / "hostile.ecd"));
  EXPECT_EQ(list.status, 0) << list.output;
  // list prints each control byte as \x followed by two lowercase hex digits and leaves printable
  // bytes such as '[' as they are.
  EXPECT_NE(list.output.find("dir\\x1b[2J\\name\\x0d\\x7f"), std::string::npos) << list.output;
  // None of the raw control bytes may reach the output.
  EXPECT_EQ(list.output.find_first_of("\x1b\r\x7f"), std::string::npos);

  const auto unpack = Vrhtool("unpack " + Q(work / "hostile.ecd") + " -C " + Q(work / "out"));
  EXPECT_NE(unpack.status, 0);
  EXPECT_EQ(unpack.output.find_first_of("\x1b\r\x7f"), std::string::npos) << unpack.output;
  // fs::is_empty throws when out does not exist, so this also requires unpack to have created out
  // before refusing.
  EXPECT_TRUE(fs::is_empty(work / "out"));
}

// Every command must answer --help with status 0 and a text that contains "Usage:".
TEST(VrhtoolTest, EveryCommandHasHelp) {
  for (const char* command : {"pack", "unpack", "list", "version", "keygen", "sign", "verify", "publish"}) {
    const auto help = Vrhtool(std::string(command) + " --help");
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.output.find("Usage:"), std::string::npos) << command << "\n" << help.output;
  }
}

TEST(VrhtoolTest, VersionPrintsTheFourNumbers) {
  TempDir work;
  WriteFile(work / "notes.txt", "not a program");
  const auto text = Vrhtool("version " + Q(work / "notes.txt"));
  EXPECT_EQ(text.status, 0);
  EXPECT_EQ(text.output, "0.0.0.0\n");
  const auto own = Vrhtool("version " + ShellQuote(VRHTOOL_EXE));
  EXPECT_EQ(own.output, std::string(VRH_PROJECT_VERSION) + "\n");
}

}  // namespace
}  // namespace vrh
