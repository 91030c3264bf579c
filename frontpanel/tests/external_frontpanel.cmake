# Builds the minimal FrontPanel, builds the unit access library against it through
# FRONTPANEL_INCLUDE_DIR / FRONTPANEL_LIBRARY, and lists the units it reports.
# Inputs: SOURCE_DIR, WORK_DIR, GENERATOR, C_COMPILER, CXX_COMPILER.

function(run)
  execute_process(COMMAND ${ARGV} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0)
    message(FATAL_ERROR "Failed (${result}): ${ARGV}\n${out}\n${err}")
  endif()
  set(run_output "${out}" PARENT_SCOPE)
endfunction()

set(minimal_source "${SOURCE_DIR}/frontpanel/tests/minimal")
set(minimal_build "${WORK_DIR}/minimal")
set(tessaro_build "${WORK_DIR}/tessaro")

run(${CMAKE_COMMAND} -S "${minimal_source}" -B "${minimal_build}" -G "${GENERATOR}"
    -DCMAKE_C_COMPILER=${C_COMPILER})
run(${CMAKE_COMMAND} --build "${minimal_build}")
set(library "${minimal_build}/libokFrontPanel.so")

run(${CMAKE_COMMAND} -S "${SOURCE_DIR}" -B "${tessaro_build}" -G "${GENERATOR}"
    -DCMAKE_BUILD_TYPE=Debug
    -DCMAKE_C_COMPILER=${C_COMPILER} -DCMAKE_CXX_COMPILER=${CXX_COMPILER}
    -DTESSARO_BUILD_HOST=OFF -DTESSARO_BUILD_TESTS=ON
    "-DFRONTPANEL_INCLUDE_DIR=${minimal_source}/include"
    "-DFRONTPANEL_LIBRARY=${library}")
run(${CMAKE_COMMAND} --build "${tessaro_build}" --target tessaro_list_units -j 2)

if(NOT EXISTS "${tessaro_build}/resources/libokFrontPanel.so")
  message(FATAL_ERROR "The external FrontPanel was not copied into the resources folder")
endif()

run("${tessaro_build}/frontpanel/tests/tessaro_list_units" "${tessaro_build}/resources")
set(expected "NAVRO Tivra\tMINI000001\tC0FFEE\t1024\t128\t1024\t128\n")
if(NOT run_output STREQUAL expected)
  message(FATAL_ERROR "Unexpected inventory:\n${run_output}\nexpected:\n${expected}")
endif()
message(STATUS "Inventory against the minimal FrontPanel: ${run_output}")
