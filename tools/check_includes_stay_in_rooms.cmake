# Fails when a source file under FOLDER reaches another room by a path instead of through the
# include folder of a target it links: an include that climbs out of its folder ("../"), or one
# that names a room nested in the folder it sits in or in app/ ("cli/CommandLine.h" from app/).
# cmake -DFOLDER=<host/src> -P check_includes_stay_in_rooms.cmake
get_filename_component(FOLDER "${FOLDER}" ABSOLUTE)
file(GLOB_RECURSE sources "${FOLDER}/*.cpp" "${FOLDER}/*.h" "${FOLDER}/*.in")
set(wrong "")
foreach(source ${sources})
  get_filename_component(own_folder "${source}" DIRECTORY)
  file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*[\"<][^\">]*/")
  foreach(line ${lines})
    string(REGEX REPLACE "^[^\"<]*[\"<]([^\">]*)[\">].*$" "\\1" included "${line}")
    if(included MATCHES "(^|/)\\.\\./" OR EXISTS "${own_folder}/${included}" OR EXISTS "${FOLDER}/app/${included}")
      file(RELATIVE_PATH name "${FOLDER}" "${source}")
      list(APPEND wrong "${name}: ${line}")
    endif()
  endforeach()
endforeach()
if(wrong)
  list(JOIN wrong "\n  " wrong)
  message(FATAL_ERROR "includes that reach past their room's include folders:\n  ${wrong}")
endif()
list(LENGTH sources count)
message(STATUS "${count} files under ${FOLDER}: every include goes through a room's include folder")
