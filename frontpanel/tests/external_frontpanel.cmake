# Builds the program as against the vendor's SDK: okFrontPanel.h alone in a folder of its own (no
# simulator header beside it), a second FrontPanel library built to that header, the unit access
# library, the pinned surface and the desktop program on top, warnings as errors. Then lists the
# units that library reports.
# Inputs: SOURCE_DIR, WORK_DIR, GENERATOR, C_COMPILER, CXX_COMPILER, BUILD_HOST (ON/OFF).

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Failed (${result}): ${ARGV}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
  set(run_errors "${err}" PARENT_SCOPE)
endfunction()

# How many times the configure's messages in `text` warn that the FPGA file is the stand-in.
function(count_stand_in_warnings text out)
  string(REGEX MATCHALL "CMake Warning[^\n]*\n  The FPGA file packed as dalo7310a75.bit"
         warnings "${text}")
  list(LENGTH warnings count)
  set(${out} ${count} PARENT_SCOPE)
endfunction()

set(sdk_include "${WORK_DIR}/sdk/include")
set(minimal_build "${WORK_DIR}/minimal")
set(tessaro_build "${WORK_DIR}/tessaro")

file(REMOVE_RECURSE "${sdk_include}")
file(COPY "${SOURCE_DIR}/frontpanel/include/okFrontPanel.h" DESTINATION "${sdk_include}")

run(${CMAKE_COMMAND} -S "${SOURCE_DIR}/frontpanel/tests/minimal" -B "${minimal_build}" -G "${GENERATOR}"
    -DCMAKE_C_COMPILER=${C_COMPILER} "-DFRONTPANEL_INCLUDE_DIR=${sdk_include}")
run(${CMAKE_COMMAND} --build "${minimal_build}")
set(library "${minimal_build}/libokFrontPanel.so")

set(targets tessaro_list_units frontpanel_sdk_surface)
if(BUILD_HOST)
  list(APPEND targets fenwir-tessaro)
endif()
run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${tessaro_build}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Debug -DTESSARO_WERROR=ON
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DTESSARO_BUILD_HOST=${BUILD_HOST} -DTESSARO_BUILD_TESTS=ON -DTESSARO_DEVELOPMENT_BUILD=ON
    "-DFRONTPANEL_INCLUDE_DIR=${sdk_include}"
    "-DFRONTPANEL_LIBRARY=${library}" -DTESSARO_FPGA_FILE=)
# Packed with another FrontPanel, the stand-in FPGA file configures no unit: the configure says so
# once, and not when NAVRO's file is given.
if(BUILD_HOST)
  count_stand_in_warnings("${run_errors}" warnings)
  if(NOT warnings EQUAL 1)
    message(FATAL_ERROR "Expected one warning about the stand-in FPGA file, got ${warnings}:\n${run_errors}")
  endif()
  file(WRITE "${WORK_DIR}/navro/dalo7310a75.bit" "NAVRO's FPGA design")
  run(${CMAKE_COMMAND} "-DTESSARO_FPGA_FILE=${WORK_DIR}/navro/dalo7310a75.bit" "${tessaro_build}")
  count_stand_in_warnings("${run_errors}" warnings)
  if(NOT warnings EQUAL 0)
    message(FATAL_ERROR "A warning about the stand-in FPGA file with NAVRO's given:\n${run_errors}")
  endif()
endif()
run(${CMAKE_COMMAND} --build "${tessaro_build}" --target ${targets} -j 2)

if(NOT EXISTS "${tessaro_build}/resources/libokFrontPanel.so")
  message(FATAL_ERROR "The external FrontPanel was not copied into the resources folder")
endif()

run("${tessaro_build}/frontpanel/tests/tessaro_list_units" "${tessaro_build}/resources")
set(expected "NAVRO Tivra\tMINI000001\tC0FFEE\t1024\t128\t1024\t128\n")
if(NOT run_output STREQUAL expected)
  message(FATAL_ERROR "Unexpected inventory:\n${run_output}\nexpected:\n${expected}")
endif()
message(STATUS "Inventory against the minimal FrontPanel: ${run_output}")
