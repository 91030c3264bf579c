# The Windows build of the host: the platform folder (src/platform/windows/) and its test, run
# under Wine. The rest of the host joins when the program is built for Windows.
add_library(tessaro_host_platform STATIC
  src/platform/windows/ExecutableName.cpp
  src/platform/windows/SystemFacts.cpp
  src/platform/windows/TemporaryFolder.cpp
  src/platform/windows/WideText.cpp)
target_include_directories(tessaro_host_platform PUBLIC src/platform)
target_link_libraries(tessaro_host_platform PRIVATE tessaro_warnings)

if(TESSARO_BUILD_TESTS)
  add_executable(windows_platform_test tests/WindowsPlatformTest.cpp)
  target_include_directories(windows_platform_test PRIVATE src/platform/windows)
  target_link_libraries(windows_platform_test PRIVATE tessaro_host_platform GTest::gtest_main tessaro_warnings)
  # Built into a folder whose name Windows' ANSI code page cannot spell, to show that the
  # executable's path comes back whole.
  set_target_properties(windows_platform_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/platform-é-Ω")
  gtest_discover_tests(windows_platform_test)
endif()
