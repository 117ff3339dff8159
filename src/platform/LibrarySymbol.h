#pragma once

#include <string>

// Libraries a program loads only when it first needs them, so that its start does not wait for
// them (the launcher's web pages, click sound and HTTP transfers).
namespace vrh {

// The address of symbol in the shared library of this file name, which is loaded on the first
// call and stays loaded for the life of the process. The library is searched for as the
// program's own libraries are: in the program's run path (beside the launcher), then where the
// system keeps libraries. std::runtime_error with the system's reason when the library or the
// symbol cannot be had.
void* LibrarySymbol(const std::string& library, const std::string& symbol);

}  // namespace vrh
