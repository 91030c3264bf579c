# ctest: the page's package.json and its development stand-in carry the identity configured in
# the top-level CMakeLists.txt.
#   cmake -DUI_DIR=<ui folder> -DVERSION=<version> -DPRODUCT_NAME=<name> -P check-page-identity.cmake
file(READ "${UI_DIR}/package.json" package)
string(JSON page_version GET "${package}" version)
if(NOT page_version STREQUAL VERSION)
  message(FATAL_ERROR "ui/package.json has version ${page_version}, the program ${VERSION}")
endif()
file(READ "${UI_DIR}/src/lib/simulatedHost.js" stand_in)
string(FIND "${stand_in}" "'builtin:app.name': '${PRODUCT_NAME}'" found)
if(found EQUAL -1)
  message(FATAL_ERROR "ui/src/lib/simulatedHost.js does not answer builtin:app.name with '${PRODUCT_NAME}'")
endif()
message(STATUS "page identity: ${PRODUCT_NAME} ${page_version}")
