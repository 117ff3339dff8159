# The tests of a Windows build, run under Wine (ctest runs them through
# CMAKE_CROSSCOMPILING_EMULATOR). GoogleTest has no mingw-w64 package: it is built here from
# Debian's sources (package googletest) with the cross compiler.
set(VRH_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH "GoogleTest's sources")
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
add_subdirectory(${VRH_GOOGLETEST_SOURCE} ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL SYSTEM)

# A program the tests start: prints, waits, reports or shows a window (see its header comment).
add_executable(windows_test_program support/win32/TestProgram.cpp)
target_link_options(windows_test_program PRIVATE -municode)

# The Java runtime's stand-in for the game launch under Wine (scripts/test-windows).
add_executable(stand_in_java support/win32/StandInJava.cpp)
target_link_options(stand_in_java PRIVATE -municode)
target_include_directories(stand_in_java PRIVATE ${PROJECT_SOURCE_DIR}/tests)

# Renders the Windows launcher's dialogs into PNG files (scripts/test-windows), beside the
# skin and the Java stand-in it needs.
add_executable(win32_window_screenshots ui/win32/WindowScreenshots.cpp)
target_link_libraries(win32_window_screenshots PRIVATE vrh_ui windowscodecs ole32 comctl32)
target_link_options(win32_window_screenshots PRIVATE -municode)
target_include_directories(win32_window_screenshots PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(win32_window_screenshots stand_in_java)

# The launcher's stand-ins for the self-update under Wine (scripts/test-windows): the installed
# one and a newer one, the same program with an older and a newer version resource.
foreach(age old new)
  if(age STREQUAL "old")
    set(stand_in_version 0.0.0.1)
  else()
    set(stand_in_version 0.0.0.2)
  endif()
  vrh_version_note(stand_in_launcher_${age}_version ${stand_in_version})
  add_executable(stand_in_launcher_${age} support/win32/StandInLauncher.cpp)
  target_link_libraries(stand_in_launcher_${age} PRIVATE stand_in_launcher_${age}_version)
  target_link_options(stand_in_launcher_${age} PRIVATE -municode)
  target_include_directories(stand_in_launcher_${age} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
endforeach()

add_executable(core_tests
  core/BlockSignature_test.cpp
  core/CDirectory_test.cpp
  core/CStream_test.cpp
  core/CryptoLibrary_test.cpp
  core/Deployment_test.cpp
  core/FileNames_test.cpp
  core/ProfileText_test.cpp
  core/ScramblingWriter_test.cpp
  core/Settings_test.cpp
  core/Signature_test.cpp
  core/UnscramblingSource_test.cpp
  core/VersionFile_test.cpp
)
target_link_libraries(core_tests PRIVATE vrh_core gtest_main)
target_include_directories(core_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(core_tests PRIVATE
  VRH_SAMPLE_DEPLOYMENT="${PROJECT_SOURCE_DIR}/src/core/deployment.ini")
add_test(NAME core_tests COMMAND core_tests)

add_executable(platform_tests
  platform/CommandLine_test.cpp
  platform/win32/DirectoryLock_test.cpp
  platform/win32/ExecuteCommandLine_test.cpp
  platform/win32/FileVersion_test.cpp
  platform/win32/MachineInfo_test.cpp
  platform/win32/Process_test.cpp
  platform/win32/TopLevelWindows_test.cpp
)
target_link_libraries(platform_tests PRIVATE vrh_platform gtest_main)
target_include_directories(platform_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(platform_tests UpdateVrhPatch windows_test_program)
target_compile_definitions(platform_tests PRIVATE
  VRH_PATCHSWAP_EXE="$<TARGET_FILE:UpdateVrhPatch>" VRH_PROJECT_VERSION="${PROJECT_VERSION}"
  VRH_TEST_PROGRAM="$<TARGET_FILE:windows_test_program>")
add_test(NAME platform_tests COMMAND platform_tests)

# Runs the built UpdateVrhPatch.exe end to end.
add_executable(patchswap_tests patchswap/win32/UpdateVrhPatch_test.cpp)
target_link_libraries(patchswap_tests PRIVATE gtest_main)
target_include_directories(patchswap_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(patchswap_tests UpdateVrhPatch windows_test_program)
target_compile_definitions(patchswap_tests PRIVATE
  VRH_PATCHSWAP_EXE="$<TARGET_FILE:UpdateVrhPatch>"
  VRH_TEST_PROGRAM="$<TARGET_FILE:windows_test_program>")
add_test(NAME patchswap_tests COMMAND patchswap_tests)

# HttpGet through WinHTTP: the table of cases the Linux build runs through libcurl, against the
# same web server on 127.0.0.1, which runs on the build machine.
add_executable(http_get_cases_tests net/HttpGetCases_test.cpp)
target_link_libraries(http_get_cases_tests PRIVATE vrh_net gtest_main)
target_include_directories(http_get_cases_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_test(NAME http_get_cases
         COMMAND python3 ${CMAKE_CURRENT_SOURCE_DIR}/net/http_cases_server.py
                 ${VRH_WINE} $<TARGET_FILE:http_get_cases_tests>)

# app's tests with the fake view that need nothing of Linux: the sequences and the window's
# handlers, on the Windows halves of platform and files.
add_executable(app_tests
  app/ButtonRouting_test.cpp
  app/DownloadDisplay_test.cpp
  app/ErrorReport_test.cpp
  app/Launcher_test.cpp
  app/NetworkNotice_test.cpp
  app/SkinHover_test.cpp
  app/WebWindows_test.cpp
  app/WindowHandlers_test.cpp
  app/WorkerWait_test.cpp
)
target_link_libraries(app_tests PRIVATE vrh_app gtest_main)
target_include_directories(app_tests PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_dependencies(app_tests UpdateVrhPatch)
target_compile_definitions(app_tests PRIVATE
  VRH_VERSIONED_EXE="$<TARGET_FILE:UpdateVrhPatch>" VRH_PROJECT_VERSION="${PROJECT_VERSION}")
# Left out: two start-up cases that assume Linux, a file system telling letter case apart (a
# stray lower-case vrhc.dat is not the installed VRHC.dat) and a path without a drive.
add_test(NAME app_tests COMMAND app_tests
         --gtest_filter=-LauncherStartUpTest.ReadsExistingFilesWhateverTheirLetterCase:LauncherStartUpTest.ProgramDirIsTheExecutablesDirectory)
