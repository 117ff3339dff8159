#pragma once

#include <stdexcept>
#include <string>

namespace vrh {

// Data ran out in the middle of a field (an integer, a byte, a file's content).
class ReadError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file named by a package or a program could not be created or written.
class FileCreateError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A name from a package would leave the directory it is unpacked into.
class UnsafePathError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A directory holds something a packed tree cannot carry; the message names the path.
class PackError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file that arrived whole was refused for what it holds: a package that is damaged or names
// what a package may not, a launcher that is not the newer one announced. The message names the
// file and the cause.
class RefusedFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The settings file could not be written; the message is "Unable to write to <path>", followed
// by the system's reason (": No space left on device") when there is one.
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vrh
