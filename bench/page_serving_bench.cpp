// Cost of serving each embedded page file as the page scheme does (serve_page_file: origin,
// lookup by request path, a fresh Brotli decode, the content type). A plain copy of the largest decoded file runs
// alongside as the reference, and the table's sizes go into the report's context.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "Brotli.h"
#include "PageFile.h"
#include "PageLookup.h"
#include "ServePageFile.h"

std::span<const tessaro::PageFile> bench_page_files();

namespace {

void serve(benchmark::State& state, std::string request_path)
{
    const auto table = bench_page_files();
    const std::string uri = "tessaro://localhost" + request_path;
    std::size_t bytes = 0;
    for (auto _ : state) {
        const tessaro::ServedPageFile served = tessaro::serve_page_file(table, uri, request_path, "default-src 'none'");
        if (served.error) {
            state.SkipWithError(served.error->c_str());
            return;
        }
        bytes = served.bytes.size();
        benchmark::DoNotOptimize(served.bytes.data());
    }
    state.SetBytesProcessed(state.iterations() * static_cast<std::int64_t>(bytes));
    state.counters["bytes"] = static_cast<double>(bytes);
    state.counters["compressed"] =
        static_cast<double>(tessaro::lookup_page_file(table, request_path).file->compressed.size());
}

// What serving the same bytes would cost if they were stored uncompressed.
void copy_reference(benchmark::State& state, std::string decoded)
{
    std::string out(decoded.size(), '\0');
    for (auto _ : state) {
        std::memcpy(out.data(), decoded.data(), decoded.size());
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    state.counters["bytes"] = static_cast<double>(decoded.size());
}

}  // namespace

int main(int argc, char** argv)
{
    const auto table = bench_page_files();
    std::size_t compressed = 0;
    std::size_t raw = 0;
    std::string largest_path;
    std::string largest;
    for (const tessaro::PageFile& file : table) {
        const auto body = tessaro::brotli_decompress(file.compressed, file.size).value_or("");
        compressed += file.compressed.size();
        raw += body.size();
        if (body.size() > largest.size()) {
            largest = body;
            largest_path = std::string(file.path);
        }
        benchmark::RegisterBenchmark(("serve" + std::string(file.path)).c_str(), serve, std::string(file.path));
    }
    benchmark::RegisterBenchmark(("copy" + largest_path).c_str(), copy_reference, largest);

    benchmark::AddCustomContext("page_dir", TESSARO_BENCH_PAGE_DIR);
    benchmark::AddCustomContext("page_files", std::to_string(table.size()));
    benchmark::AddCustomContext("embedded_bytes", std::to_string(compressed));
    benchmark::AddCustomContext("raw_bytes", std::to_string(raw));
    benchmark::AddCustomContext("largest_file", largest_path);

    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
