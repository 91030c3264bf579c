# The Windows build of the host: the terminal listing, fenwir-tessaro.exe, with no window backend
# yet, and the platform folder's tests, run under Wine. The program, okFrontPanel.dll and
# resources\ sit side by side in the build's bin folder, as they do installed (ResourceFolder).

find_package(nlohmann_json 3 REQUIRED)
find_package(Threads REQUIRED)
configure_file(src/app/AppConfig.h.in "${CMAKE_CURRENT_BINARY_DIR}/generated/AppConfig.h" @ONLY)

add_library(tessaro_host_platform STATIC
  src/platform/windows/ExecutableName.cpp
  src/platform/windows/InstallLayout.cpp
  src/platform/windows/InventoryLock.cpp
  src/platform/windows/LoadedLibrary.cpp
  src/platform/windows/SystemFacts.cpp
  src/platform/windows/TemporaryFolder.cpp
  src/platform/windows/WideText.cpp)
target_include_directories(tessaro_host_platform PUBLIC src/platform)
target_link_libraries(tessaro_host_platform PRIVATE psapi tessaro_warnings)

# What the command line needs of the app and the shell: the listing, the diagnostics report,
# the resource folder, the FrontPanel library's facts and the inventory.
add_library(tessaro_host_core STATIC
  src/shell/ErrorLine.cpp
  src/shell/PageCall.cpp
  src/shell/Utf8.cpp
  src/app/CommandLine.cpp
  src/app/DeviceList.cpp
  src/app/Diagnostics.cpp
  src/app/FrontPanelKind.cpp
  src/app/FrontPanelLibrary.cpp
  src/app/ResourceFolder.cpp
  src/app/TerminalProgress.cpp
  src/app/UnitListing.cpp)
target_include_directories(tessaro_host_core PUBLIC src/app src/shell src/platform "${CMAKE_CURRENT_BINARY_DIR}/generated"
  $<TARGET_PROPERTY:navro::navro,INTERFACE_INCLUDE_DIRECTORIES>)
# No build-folder rule: the build's bin folder is laid out as an installed program's.
target_compile_definitions(tessaro_host_core
  PUBLIC TESSARO_FRONTPANEL_FILE_NAME="okFrontPanel.dll"
  PRIVATE TESSARO_BUILD_FOLDER="" TESSARO_STAND_IN_FPGA_TEXT="${TESSARO_STAND_IN_FPGA_TEXT}")
target_link_libraries(tessaro_host_core PUBLIC tessaro_host_platform nlohmann_json::nlohmann_json Threads::Threads
                                        PRIVATE tessaro_warnings)

add_library(tessaro_host_inventory STATIC src/app/Inventory.cpp)
target_link_libraries(tessaro_host_inventory PUBLIC tessaro_host_core navro::navro FrontPanel::FrontPanel
                                             PRIVATE tessaro_warnings)

# What the USB bus says of the units: the simulator's, when it is the FrontPanel in use.
add_library(tessaro_host_bus STATIC src/app/SimulatedBus.cpp src/platform/windows/BusFacts.cpp)
target_include_directories(tessaro_host_bus PUBLIC src/app src/platform)
target_link_libraries(tessaro_host_bus PUBLIC tessaro_host_platform PRIVATE tessaro_warnings)

add_executable(fenwir-tessaro src/app/NoWindowMain.cpp src/app/ListUnits.cpp src/app/RunCommandLine.cpp)
target_link_libraries(fenwir-tessaro PRIVATE tessaro_host_inventory tessaro_host_bus tessaro_host_core tessaro_warnings)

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
  target_link_libraries(windows_resource_folder_test PRIVATE tessaro_host_core GTest::gtest_main tessaro_warnings)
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
