# The program's identity, written only here. The executable (host/src/SharedFacts.h.in), the
# package, the bundle metadata and the desktop entry take it from these; the page's
# development stand-in reads it at build time (ui/tools/identity.js) and its package.json is
# checked against it by a test (identity.page).
set(TESSARO_PRODUCT_NAME "Fenwir Tessaro")
set(TESSARO_VERSION 0.1.3)
set(TESSARO_BUNDLE_IDENTIFIER io.fenwir.tessaro)
# The executable's file name, also the start of each line it writes to standard error.
set(TESSARO_EXECUTABLE_NAME fenwir-tessaro)
set(TESSARO_WINDOW_LABEL main)
set(TESSARO_WINDOW_WIDTH 1000)
set(TESSARO_WINDOW_HEIGHT 800)
