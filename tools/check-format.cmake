# ctest: every C and C++ source of the tree keeps the style of .clang-format.
#   cmake -DSOURCE_DIR=<tree> -DCLANG_FORMAT=<clang-format> -P check-format.cmake
set(sources)
foreach(folder libnavro frontpanel host tools fuzz bench)
  file(GLOB_RECURSE found "${SOURCE_DIR}/${folder}/*.cpp" "${SOURCE_DIR}/${folder}/*.h" "${SOURCE_DIR}/${folder}/*.c")
  list(APPEND sources ${found})
endforeach()
execute_process(COMMAND "${CLANG_FORMAT}" --dry-run -Werror ${sources}
                RESULT_VARIABLE result ERROR_VARIABLE complaints)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Not in the tree's style (run clang-format -i on these):\n${complaints}")
endif()
list(LENGTH sources count)
message(STATUS "${count} sources in the tree's style")
