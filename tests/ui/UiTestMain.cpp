// The widget tests run offscreen inside GoogleTest, with one application object for all.
#include <QApplication>

#include <gtest/gtest.h>

// Under AddressSanitizer: Qt WebEngine's own library frees some objects through a base of
// another size and, with the fontconfig caches it fills, leaves objects behind at exit. Qt
// Multimedia reads a sound's file on a thread of its own, which the process may end while it
// reads, leaving what the reading holds. None of it is the launcher's; the launcher's own
// allocations stay checked. Full stacks let a report name the library that allocated.
extern "C" const char* __asan_default_options() {
  return "new_delete_type_mismatch=0:fast_unwind_on_malloc=0";
}
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libQt6WebEngineCore.so\nleak:libfontconfig.so\nleak:libQt6Multimedia.so\n";
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  // The browser's sandbox cannot start as root (CI runs as root); the tests load only their own
  // pages and 127.0.0.1.
  qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  testing::InitGoogleTest(&argc, argv);
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  QApplication app(argc, argv);
  return RUN_ALL_TESTS();
}
