# ctest: the page's package.json carries the version configured in cmake/Identity.cmake (the page
# itself takes the identity from there at build time, ui/tools/identity.js).
#   cmake -DUI_DIR=<ui folder> -DVERSION=<version> -P check-page-identity.cmake
file(READ "${UI_DIR}/package.json" package)
string(JSON page_version GET "${package}" version)
if(NOT page_version STREQUAL VERSION)
  message(FATAL_ERROR "ui/package.json has version ${page_version}, the program ${VERSION}")
endif()
message(STATUS "page version: ${page_version}")
