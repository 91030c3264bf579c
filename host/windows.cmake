# The Windows build's tests, run under Wine: the platform folder's, and the program's listing
# against the Linux build's. The program, okFrontPanel.dll and resources\ sit side by side in the
# build's bin folder, as they do installed (ResourceFolder); the rooms are host/CMakeLists.txt's.

if(TESSARO_BUILD_TESTS)
  add_executable(windows_platform_test tests/WindowsPlatformTest.cpp)
  target_include_directories(windows_platform_test PRIVATE src/platform/windows)
  target_link_libraries(windows_platform_test PRIVATE tessaro_host_platform GTest::gtest_main tessaro_warnings)
  # Built into a folder whose name Windows' ANSI code page cannot spell, to show that the
  # executable's path comes back whole.
  set_target_properties(windows_platform_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/platform-é-Ω")
  gtest_discover_tests(windows_platform_test)

  add_executable(windows_resource_folder_test tests/WindowsResourceFolderTest.cpp)
  target_link_libraries(windows_resource_folder_test PRIVATE tessaro_host_app GTest::gtest_main tessaro_warnings)
  set_target_properties(windows_resource_folder_test PROPERTIES
    RUNTIME_OUTPUT_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}/platform-é-Ω")
  gtest_discover_tests(windows_resource_folder_test)

  add_executable(windows_inventory_lock_test tests/WindowsInventoryLockTest.cpp)
  target_include_directories(windows_inventory_lock_test PRIVATE src/platform/windows)
  target_link_libraries(windows_inventory_lock_test PRIVATE tessaro_host_platform GTest::gtest tessaro_warnings)
  gtest_discover_tests(windows_inventory_lock_test)

  # The Windows program's --list --json against the Linux build's (build/dev) on the same scenario.
  set(TESSARO_LINUX_PROGRAM "${PROJECT_SOURCE_DIR}/build/dev/${TESSARO_EXECUTABLE_NAME}" CACHE FILEPATH
      "The Linux build's program that the Windows listing is compared with")
  find_program(PYTHON3 python3 REQUIRED)
  set(compare "${PROJECT_SOURCE_DIR}/tests/windows/compare_listing.py")
  add_test(NAME windows_listing_matches_linux.demonstration
           COMMAND ${PYTHON3} ${compare} $<TARGET_FILE:${TESSARO_EXECUTABLE_NAME}> ${TESSARO_LINUX_PROGRAM})
  # One unit comes up, one module does not open, another is of another model.
  add_test(NAME windows_listing_matches_linux.failure
           COMMAND ${PYTHON3} ${compare} $<TARGET_FILE:${TESSARO_EXECUTABLE_NAME}> ${TESSARO_LINUX_PROGRAM}
                   [=[{"modules": [{"serial": "1740000JOK"}, {"serial": "2040000ABC", "opens": false}, {"serial": "1723000ABC", "model": 24}]}]=])
  add_test(NAME windows_texts_match_linux
           COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/tests/windows/compare_texts.py" $<TARGET_FILE:${TESSARO_EXECUTABLE_NAME}>
                   ${TESSARO_LINUX_PROGRAM})
  # Run from a folder that the ANSI code page cannot spell.
  add_test(NAME windows_listing_from_a_non_ascii_folder
           COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/tests/windows/non_ascii_folder.py" $<TARGET_FILE_DIR:${TESSARO_EXECUTABLE_NAME}>)
endif()
