# Generates <output>, UdevRule.h, from the udev rule the package installs: its rule lines, comments
# left out, and its file name, which the advice shows when a module's device cannot be opened.
function(tessaro_generate_udev_rule source_root template output)
  set(rule_file "${source_root}/packaging/linux/60-fenwir-tessaro.rules")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${rule_file}")
  cmake_path(GET rule_file FILENAME TESSARO_UDEV_RULE_NAME)
  file(STRINGS "${rule_file}" TESSARO_UDEV_RULE REGEX "^[^#]")
  list(JOIN TESSARO_UDEV_RULE "\n" TESSARO_UDEV_RULE)
  configure_file("${template}" "${output}" @ONLY)
endfunction()
