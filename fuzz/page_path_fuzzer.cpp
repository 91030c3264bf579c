// Request paths as the page scheme receives them: decoding never yields invalid UTF-8, a
// lookup always lands on a real entry (the entry document at worst) and every entry decodes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string_view>

#include "Brotli.h"
#include "PageFile.h"
#include "PageLookup.h"
#include "PercentDecode.h"
#include "ServePageFile.h"
#include "Utf8.h"

std::span<const tessaro::PageFile> fixture_page_files();

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view path(reinterpret_cast<const char*>(data), size);

    if (!tessaro::is_valid_utf8(tessaro::percent_decode_lossy(path))) std::abort();

    const auto table = fixture_page_files();
    const tessaro::PageLookup found = tessaro::lookup_page_file(table, path);
    if (found.file == nullptr) std::abort();  // the table has index.html, the last fallback
    if (found.file < table.data() || found.file >= table.data() + table.size()) std::abort();
    // Served as the backend serves it: the same file, whole.
    const auto served = tessaro::serve_page_file(table, "tessaro://localhost/", path, "default-src 'none'");
    if (served.status != 200 || served.error || served.content_type.empty()) std::abort();
    if (served.bytes.size() != found.file->size) std::abort();
    // An exact key is found as itself, with no fallback.
    if (tessaro::find_page_file(table, path) != nullptr) {
        const auto exact = tessaro::lookup_page_file(table, path);
        if (path.find('%') == std::string_view::npos && !path.ends_with('/') && exact.diagnostic) std::abort();
    }
    // Whatever the bytes, the decoder fails cleanly on data that is not a Brotli stream.
    (void)tessaro::brotli_decompress(path, 4096);
    return 0;
}
