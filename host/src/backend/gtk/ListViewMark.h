#pragma once

#include <webkit2/webkit2.h>

namespace tessaro::gtk {

// Benchmark only (TESSARO_BENCH_MARKS=1): once the page's unit list is in the document and
// a frame with it has been drawn, writes "tessaro-bench list-view <seconds>" to standard
// output, the time read from CLOCK_MONOTONIC, so a driver can time launch to list view.
void install_list_view_mark(WebKitUserContentManager* manager);

}  // namespace tessaro::gtk
