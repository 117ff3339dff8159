#include "platform/LibrarySymbol.h"

#include <dlfcn.h>

#include <stdexcept>

namespace vrh {
namespace {

std::string LoaderError() {
  const char* reason = dlerror();
  return reason != nullptr ? reason : "unknown error";
}

}  // namespace

// Called from the program's own code, dlopen searches the program's run path (DT_RUNPATH).
// Loading a library that is already loaded hands back the same one.
void* LibrarySymbol(const std::string& library, const std::string& symbol) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) throw std::runtime_error("cannot load " + library + ": " + LoaderError());
  dlerror();
  void* address = dlsym(handle, symbol.c_str());
  if (address == nullptr) {
    throw std::runtime_error("cannot load " + library + ": " + symbol + " is missing");
  }
  return address;
}

}  // namespace vrh
