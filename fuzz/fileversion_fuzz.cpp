#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/ElfVersionNote.h"
#include "platform/PeVersionResource.h"

// Reads any bytes as a Windows executable and as an ELF program: every offset in them is
// checked, so no input may read outside the buffer.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::span<const uint8_t> file(data, size);
  (void)vrh::ReadPeFileVersion(file);
  (void)vrh::ReadElfVersionNote(file);
  return 0;
}
