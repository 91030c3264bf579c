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

  # Starts a program as Explorer does, with a console of its own, or in a console it shares.
  add_executable(windows_console_start tests/WindowsConsoleStart.cpp)
  target_link_options(windows_console_start PRIVATE -municode)
  target_link_libraries(windows_console_start PRIVATE tessaro_warnings)

  # What `make windows` made, tested as a lab gets it: the release program and its archive.
  set(TESSARO_WINDOWS_RELEASE_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH
      "The Windows release build (preset windows) whose program and archive the tests run")
  set(release_program "${TESSARO_WINDOWS_RELEASE_DIR}/bin/${TESSARO_EXECUTABLE_NAME}.exe")
  set(archive "${TESSARO_WINDOWS_RELEASE_DIR}/${TESSARO_EXECUTABLE_NAME}-${TESSARO_VERSION}-windows-x64.zip")

  # The Windows program's --list --json against the Linux build's (build/dev) on the same scenario.
  set(TESSARO_LINUX_PROGRAM "${PROJECT_SOURCE_DIR}/build/dev/${TESSARO_EXECUTABLE_NAME}" CACHE FILEPATH
      "The Linux build's program that the Windows listing is compared with")
  find_program(PYTHON3 python3 REQUIRED)
  set(compare "${PROJECT_SOURCE_DIR}/tests/windows/compare_listing.py")
  add_test(NAME windows_listing_matches_linux.demonstration
           COMMAND ${PYTHON3} ${compare} ${release_program} ${TESSARO_LINUX_PROGRAM})
  # One unit comes up, one module does not open, another is of another model.
  add_test(NAME windows_listing_matches_linux.failure
           COMMAND ${PYTHON3} ${compare} ${release_program} ${TESSARO_LINUX_PROGRAM}
                   [=[{"modules": [{"serial": "1740000JOK"}, {"serial": "2040000ABC", "opens": false}, {"serial": "1723000ABC", "model": 24}]}]=])
  add_test(NAME windows_texts_match_linux
           COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/tests/windows/compare_texts.py" ${release_program}
                   ${TESSARO_LINUX_PROGRAM})
  # The archive unpacked as a lab does: its contents, from a folder the ANSI code page cannot
  # spell, with a FrontPanel DLL of another make dropped in, started from Explorer and from a
  # console, and a module the driver denies.
  set(archive_test "${PROJECT_SOURCE_DIR}/tests/windows/archive.py")
  foreach(case contents non_ascii_folder dropped_in_frontpanel explorer_start denied_module)
    add_test(NAME windows_archive.${case}
             COMMAND ${PYTHON3} ${archive_test} ${case} ${archive} --source ${PROJECT_SOURCE_DIR}
                     --frontpanel $<TARGET_FILE:minimal_frontpanel> --console-start $<TARGET_FILE:windows_console_start>)
  endforeach()
endif()
