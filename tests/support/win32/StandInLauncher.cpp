// A stand-in for the launcher in the self-update under Wine (scripts/test-windows), built twice
// with different version resources: the installed launcher and the newer one the repository
// offers. Started, it writes its command line and working directory, one a line, to ran.txt
// beside itself.
#include "support/win32/RecordStart.h"

int wmain() {
  return vrh::test::RecordStart(L"ran.txt");
}
