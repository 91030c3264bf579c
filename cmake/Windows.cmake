# What the Windows cross build (cmake/mingw-w64-x86_64.cmake) takes from Debian beyond the compiler.
#
# nlohmann-json and {fmt} are header-only: their folders under /usr/include are linked into a folder of
# this build, and only that folder goes on the include path (all of /usr/include would bring glibc's
# headers in over MinGW's). The two packages are then found by find_package as on Linux, through
# config files written here. GoogleTest is built from the sources of Debian's googletest package.

set(debian_headers "${CMAKE_BINARY_DIR}/debian-headers")
set(debian_configs "${CMAKE_BINARY_DIR}/debian-configs")
file(MAKE_DIRECTORY "${debian_headers}")
foreach(folder nlohmann fmt)
  if(NOT IS_DIRECTORY "/usr/include/${folder}")
    message(FATAL_ERROR "/usr/include/${folder} is missing: install nlohmann-json3-dev and libfmt-dev (make windows)")
  endif()
  file(CREATE_LINK "/usr/include/${folder}" "${debian_headers}/${folder}" SYMBOLIC)
endforeach()

file(WRITE "${debian_configs}/nlohmann_json/nlohmann_jsonConfig.cmake" "
if(NOT TARGET nlohmann_json::nlohmann_json)
  add_library(nlohmann_json::nlohmann_json INTERFACE IMPORTED)
  set_target_properties(nlohmann_json::nlohmann_json PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES \"${debian_headers}\"
    INTERFACE_INCLUDE_DIRECTORIES \"${debian_headers}\")
endif()
")
file(WRITE "${debian_configs}/fmt/fmtConfig.cmake" "
if(NOT TARGET fmt::fmt)
  add_library(fmt::fmt INTERFACE IMPORTED)
  set_target_properties(fmt::fmt PROPERTIES
    INTERFACE_SYSTEM_INCLUDE_DIRECTORIES \"${debian_headers}\"
    INTERFACE_INCLUDE_DIRECTORIES \"${debian_headers}\"
    INTERFACE_COMPILE_DEFINITIONS FMT_HEADER_ONLY=1)
endif()
")
# No version files: any version Debian ships is taken, as on Linux.
file(WRITE "${debian_configs}/nlohmann_json/nlohmann_jsonConfigVersion.cmake" "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
file(WRITE "${debian_configs}/fmt/fmtConfigVersion.cmake" "set(PACKAGE_VERSION_COMPATIBLE TRUE)\n")
set(nlohmann_json_DIR "${debian_configs}/nlohmann_json" CACHE PATH "" FORCE)
set(fmt_DIR "${debian_configs}/fmt" CACHE PATH "" FORCE)

if(TESSARO_BUILD_TESTS)
  set(googletest_source /usr/src/googletest)
  if(NOT EXISTS "${googletest_source}/CMakeLists.txt")
    message(FATAL_ERROR "${googletest_source} is missing: install Debian's googletest package (make test-windows)")
  endif()
  set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
  set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
  add_subdirectory("${googletest_source}" "${CMAKE_BINARY_DIR}/googletest" EXCLUDE_FROM_ALL SYSTEM)
  foreach(library gtest gtest_main)
    if(NOT TARGET GTest::${library})
      add_library(GTest::${library} ALIAS ${library})
    endif()
  endforeach()
  include(GoogleTest)
endif()

# Programs and DLLs side by side: Windows looks for a program's DLLs in its own folder first;
# the FPGA file goes into resources\ beside them, as installed (host/README.md).
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY "${CMAKE_BINARY_DIR}/bin")
set(TESSARO_RESOURCES_DIR "${CMAKE_BINARY_DIR}/bin/resources")

if(TESSARO_BUILD_TESTS)
  # Each start of a program under Wine costs seconds: here a test program is one test, run whole,
  # where on Linux each of its cases is one. The properties given are kept.
  function(gtest_discover_tests target)
    cmake_parse_arguments(arg "" "" "PROPERTIES" ${ARGN})
    add_test(NAME ${target} COMMAND ${target} --gtest_color=no)
    if(arg_PROPERTIES)
      set_tests_properties(${target} PROPERTIES ${arg_PROPERTIES})
    endif()
  endfunction()
endif()
