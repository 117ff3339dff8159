#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "core/ProfileText.h"

// Parses any bytes as a profile file and checks that parsing and serialising keep them, and that
// a value set can be read back, also after the text is parsed again.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  vrh::ProfileText profile(input);
  if (profile.Text() != input) std::abort();

  // Short names, so that the fuzzer soon finds inputs that hold them.
  (void)profile.Lookup("S", "k");
  profile.Set("S", "k", "1.4.2");
  const std::string text = profile.Text();
  if (profile.Lookup("s", "K") != "1.4.2") std::abort();
  if (vrh::ProfileText(text).Lookup("S", "k") != "1.4.2") std::abort();
  return 0;
}
