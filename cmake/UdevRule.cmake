# The udev rule the packages install, made from packaging/linux/60-<name>.rules.in with the
# identity's USB vendor, at TESSARO_UDEV_RULE_FILE in the build folder.
set(TESSARO_UDEV_RULE_FILE "${PROJECT_BINARY_DIR}/packaging/60-${TESSARO_EXECUTABLE_NAME}.rules")
configure_file("${PROJECT_SOURCE_DIR}/packaging/linux/60-${TESSARO_EXECUTABLE_NAME}.rules.in" "${TESSARO_UDEV_RULE_FILE}"
               @ONLY)

# Generates <output>, UdevRule.h, from that rule: its rule lines, comments left out, and its file
# name, which the advice shows when a module's device cannot be opened.
function(tessaro_generate_udev_rule template output)
  cmake_path(GET TESSARO_UDEV_RULE_FILE FILENAME TESSARO_UDEV_RULE_NAME)
  file(STRINGS "${TESSARO_UDEV_RULE_FILE}" TESSARO_UDEV_RULE REGEX "^[^#]")
  list(JOIN TESSARO_UDEV_RULE "\n" TESSARO_UDEV_RULE)
  configure_file("${template}" "${output}" @ONLY)
endfunction()
