# Fails when PROGRAM, built without the benchmarks, still carries their launch mark or its switch.
# cmake -DPROGRAM=<executable> -P check_no_bench_code.cmake
file(STRINGS "${PROGRAM}" found REGEX "TESSARO_BENCH_MARKS|tessaro-bench|tessaroBench")
if(found)
  list(REMOVE_DUPLICATES found)
  message(FATAL_ERROR "${PROGRAM} carries benchmark code: ${found}")
endif()
file(SIZE "${PROGRAM}" size)
message(STATUS "${PROGRAM} (${size} bytes): no benchmark code")
