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

// The settings file could not be written; the message is "Unable to write to <path>", followed
// by the system's reason (": No space left on device") when there is one.
class SettingsWriteError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

}  // namespace vrh
