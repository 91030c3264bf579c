# Makes the Debian packaging files that name the program's facts (its name, FrontPanel's and the
# FPGA file's, the USB vendor) from their templates, with the values of cmake/Identity.cmake: each
# debian/*.in beside it, and the udev rule as dh_installudev takes it. debian/rules runs it
# (cmake -P) before the build; debian/clean lists what it makes.
cmake_minimum_required(VERSION 3.25)
cmake_path(GET CMAKE_CURRENT_LIST_DIR PARENT_PATH top)
include("${top}/cmake/Identity.cmake")
set(TESSARO_FRONTPANEL_FILE_NAME "lib${TESSARO_FRONTPANEL_NAME}.so")

file(GLOB templates "${top}/debian/*.in")
foreach(template IN LISTS templates)
  string(REGEX REPLACE "\\.in$" "" made "${template}")
  configure_file("${template}" "${made}" @ONLY)
endforeach()
configure_file("${top}/packaging/linux/60-${TESSARO_EXECUTABLE_NAME}.rules.in"
               "${top}/debian/${TESSARO_EXECUTABLE_NAME}-cli.${TESSARO_EXECUTABLE_NAME}.udev" @ONLY)
