#pragma once

#include <windows.h>

#include <cstdio>
#include <string>

namespace vrh::test {

// Writes this program's command line and working directory, one a line, to the file fileName
// beside the program: how a stand-in was started. Status 0, or 1 when the file cannot be made.
inline int RecordStart(const wchar_t* fileName) {
  std::wstring record(MAX_PATH, L'\0');
  record.resize(GetModuleFileNameW(nullptr, record.data(), MAX_PATH));
  record = record.substr(0, record.find_last_of(L'\\') + 1) + fileName;
  wchar_t directory[MAX_PATH] = {};
  GetCurrentDirectoryW(MAX_PATH, directory);
  FILE* out = _wfopen(record.c_str(), L"w");
  if (out == nullptr) return 1;
  std::fprintf(out, "%ls\n%ls\n", GetCommandLineW(), directory);
  std::fclose(out);
  return 0;
}

}  // namespace vrh::test
