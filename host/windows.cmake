# The Windows build of the host: the terminal listing, fenwir-tessaro.exe, with no window backend
# yet, and the platform folder's tests, run under Wine. The program, okFrontPanel.dll and
# resources\ sit side by side in the build's bin folder, as they do installed (ResourceFolder).

find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)

# The rooms of host/CMakeLists.txt, each with what the command line needs of it: no backend, and
# of the shell only UTF-8 and the reply type, so neither Brotli nor Asio.

add_library(tessaro_host_platform STATIC
  src/platform/ErrorLine.cpp
  src/platform/windows/ExecutableName.cpp
  src/platform/windows/InstallLayout.cpp
  src/platform/windows/InventoryLock.cpp
  src/platform/windows/LoadedLibrary.cpp
  src/platform/windows/StandardStreams.cpp
  src/platform/windows/SystemFacts.cpp
  src/platform/windows/TemporaryFolder.cpp
  src/platform/windows/UsbBus.cpp
  src/platform/windows/WideText.cpp)
target_include_directories(tessaro_host_platform PUBLIC src/platform)
target_link_libraries(tessaro_host_platform PUBLIC tessaro_host_facts PRIVATE psapi tessaro_warnings)

add_library(tessaro_host_shell STATIC src/shell/PageReply.cpp src/shell/TerminalText.cpp src/shell/Utf8.cpp)
target_include_directories(tessaro_host_shell PUBLIC src/shell)
target_link_libraries(tessaro_host_shell PUBLIC tessaro_host_platform nlohmann_json::nlohmann_json PRIVATE tessaro_warnings)

add_library(tessaro_host_app STATIC
  src/app/Advice.cpp
  src/app/CommandLine.cpp
  src/app/DeviceList.cpp
  src/app/Diagnostics.cpp
  src/app/FrontPanelKind.cpp
  src/app/FrontPanelLibrary.cpp
  src/app/InventoryLockPlace.cpp
  src/app/ResourceFolder.cpp
  src/app/SimulatedBus.cpp
  src/app/StandardOutput.cpp
  src/app/TerminalProgress.cpp
  src/app/UnitBus.cpp
  src/app/UnitListing.cpp)
target_include_directories(tessaro_host_app PUBLIC src/app $<TARGET_PROPERTY:navro::navro,INTERFACE_INCLUDE_DIRECTORIES>
                                            PRIVATE "${CMAKE_CURRENT_BINARY_DIR}/generated/app")
# No build-folder rule (TESSARO_BUILD_FOLDER): the build's bin folder is laid out as installed.
target_link_libraries(tessaro_host_app PUBLIC tessaro_host_shell Threads::Threads PRIVATE tessaro_warnings)

add_library(tessaro_host_inventory STATIC src/app/Inventory.cpp)
target_link_libraries(tessaro_host_inventory PUBLIC tessaro_host_app navro::navro FrontPanel::FrontPanel
                                             PRIVATE tessaro_warnings)

add_executable(fenwir-tessaro src/app/NoWindowMain.cpp src/app/ListUnits.cpp src/app/RunCommandLine.cpp)
target_link_libraries(fenwir-tessaro PRIVATE tessaro_host_inventory tessaro_warnings)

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
  set(TESSARO_LINUX_PROGRAM "${PROJECT_SOURCE_DIR}/build/dev/fenwir-tessaro" CACHE FILEPATH
      "The Linux build's program that the Windows listing is compared with")
  find_program(PYTHON3 python3 REQUIRED)
  set(compare "${PROJECT_SOURCE_DIR}/tests/windows/compare_listing.py")
  add_test(NAME windows_listing_matches_linux.demonstration
           COMMAND ${PYTHON3} ${compare} $<TARGET_FILE:fenwir-tessaro> ${TESSARO_LINUX_PROGRAM})
  # One unit comes up, one module does not open, another is of another model.
  add_test(NAME windows_listing_matches_linux.failure
           COMMAND ${PYTHON3} ${compare} $<TARGET_FILE:fenwir-tessaro> ${TESSARO_LINUX_PROGRAM}
                   [=[{"modules": [{"serial": "1740000JOK"}, {"serial": "2040000ABC", "opens": false}, {"serial": "1723000ABC", "model": 24}]}]=])
  add_test(NAME windows_texts_match_linux
           COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/tests/windows/compare_texts.py" $<TARGET_FILE:fenwir-tessaro>
                   ${TESSARO_LINUX_PROGRAM})
  # Run from a folder that the ANSI code page cannot spell.
  add_test(NAME windows_listing_from_a_non_ascii_folder
           COMMAND ${PYTHON3} "${PROJECT_SOURCE_DIR}/tests/windows/non_ascii_folder.py" $<TARGET_FILE_DIR:fenwir-tessaro>)
endif()
