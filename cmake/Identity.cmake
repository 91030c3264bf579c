# The program's identity, written only here. The executable (host/src/SharedFacts.h.in), the
# package, the bundle metadata and the desktop entry take it from these; the page's
# development stand-in reads it at build time (ui/tools/identity.js) and its package.json is
# checked against it by a test (identity.page).
set(TESSARO_PRODUCT_NAME "Fenwir Tessaro")
set(TESSARO_VERSION 0.2.0)
set(TESSARO_BUNDLE_IDENTIFIER io.fenwir.tessaro)
# The executable's file name, also the start of each line it writes to standard error.
set(TESSARO_EXECUTABLE_NAME fenwir-tessaro)
set(TESSARO_WINDOW_LABEL main)
# NAVRO's FPGA design, loaded into every unit; the file's name in the resources folder.
set(TESSARO_FPGA_FILE_NAME dalo7310a75.bit)
# FrontPanel's library, named as its vendor names it (libokFrontPanel.so, okFrontPanel.dll), and
# the USB vendor id of FrontPanel's modules, the units' FPGA modules (four hex digits).
set(TESSARO_FRONTPANEL_NAME okFrontPanel)
set(TESSARO_USB_VENDOR 151f)
set(TESSARO_WINDOW_WIDTH 1000)
set(TESSARO_WINDOW_HEIGHT 800)
# The development stand-in for NAVRO's FPGA file: its one line of text (the file ends it with a
# newline), by which the program's diagnostics and a configure that packs it with another
# FrontPanel know it. Any small non-empty file does for the simulator.
set(TESSARO_STAND_IN_FPGA_TEXT "stand-in FPGA configuration for development builds")
