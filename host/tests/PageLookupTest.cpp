/*
 * Checks how a request path leads to a file of the page table, and that the table's data is sound.
 * The lookup tests decode and resolve paths against the fixture table or a small handmade one, and
 * look at the diagnostic that goes with a fallback. The table tests walk the fixture folder on
 * disk and compare each file with its decompressed entry, then damage one entry to see it
 * rejected. The last test covers the content type, taken from the name or the bytes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "Brotli.h"
#include "PageLookup.h"
#include "Platform.h"

// Declared outside the unnamed namespace, where it would name a separate function with internal
// linkage.
std::span<const tessaro::PageFile> fixture_page_files();

namespace {

using tessaro::lookup_page_file;

struct LookupCase {
    const char* request;
    const char* served;  // nullptr: not found
    bool diagnostic;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// LookupCase. Without it a failing case would be printed as raw bytes instead of its request.
void PrintTo(const LookupCase& c, std::ostream* out)
{
    *out << '"' << c.request << '"';
}

class PageLookupTest : public testing::TestWithParam<LookupCase> {};

TEST_P(PageLookupTest, ServesTheFileOfTheLookupOrder)
{
    const LookupCase& c = GetParam();
    const tessaro::PageLookup found = lookup_page_file(fixture_page_files(), c.request);
    ASSERT_NE(found.file, nullptr);
    EXPECT_EQ(found.file->path, c.served);
    EXPECT_EQ(found.diagnostic.has_value(), c.diagnostic);
}

// The flag is true where a fallback was used. "/units/42/detail" matches neither itself, nor with
// ".html", nor with "/index.html" added, and ends at the entry document with a diagnostic.
// "/%61bout.html" decodes to "/about.html" before the lookup, so it is a direct hit without one.
INSTANTIATE_TEST_SUITE_P(
    RequestPaths, PageLookupTest,
    testing::Values(LookupCase{"/", "/index.html", false}, LookupCase{"", "/index.html", false},
                    LookupCase{"/index.html", "/index.html", false},
                    LookupCase{"/assets/style.css", "/assets/style.css", false},
                    LookupCase{"/_app/version.json", "/_app/version.json", false},
                    // Trailing '/' dropped, then the fallbacks in order.
                    LookupCase{"/about", "/about.html", true}, LookupCase{"/about/", "/about.html", true},
                    LookupCase{"/docs", "/docs/index.html", true}, LookupCase{"/docs/", "/docs/index.html", true},
                    LookupCase{"/guide", "/guide.html", true},  // ".html" before "/index.html"
                    LookupCase{"/units/42/detail", "/index.html", true}, LookupCase{"/assets/", "/index.html", true},
                    LookupCase{"/ABOUT.html", "/index.html", true},  // keys are case-sensitive
                    // Percent-escapes decode as UTF-8; bytes that are not UTF-8 become U+FFFD.
                    LookupCase{"/caf%C3%A9%20menu.txt", "/café menu.txt", false},
                    LookupCase{"/caf%c3%a9%20menu.txt", "/café menu.txt", false},
                    LookupCase{"/caf%E9%20menu.txt", "/index.html", true},
                    LookupCase{"/%61bout.html", "/about.html", false}));

TEST(PageLookup, DiagnosticNamesTheMissingPathAndTheHtmlFallback)
{
    const auto found = lookup_page_file(fixture_page_files(), "/units/42");
    ASSERT_TRUE(found.diagnostic);
    EXPECT_NE(found.diagnostic->find("\"units/42\""), std::string::npos) << *found.diagnostic;
    EXPECT_NE(found.diagnostic->find("\"units/42.html\""), std::string::npos) << *found.diagnostic;
}

TEST(PageLookup, DiagnosticStaysOneLineWhateverThePathHolds)
{
    // The request holds no raw control characters; they appear once %0A, %0D and %1B are decoded.
    // The diagnostic must therefore escape the decoded path, and the newline shows as a backslash
    // and an n.
    const auto found = lookup_page_file(fixture_page_files(), "/a%0Afake%0D%1B[31m");
    ASSERT_TRUE(found.diagnostic);
    EXPECT_EQ(found.diagnostic->find_first_of("\n\r\x1b"), std::string::npos) << *found.diagnostic;
    EXPECT_NE(found.diagnostic->find("a\\nfake"), std::string::npos) << *found.diagnostic;
}

TEST(PageLookup, NothingFoundWithoutAnEntryDocument)
{
    // Without "/index.html" the last fallback has nothing to serve. "/b" still reaches
    // "/b/index.html", and the comparison with &table[1] shows that the result points into the
    // caller's table, which must outlive it.
    const tessaro::PageFile table[] = {{"/a.html", "", 0}, {"/b/index.html", "", 0}};
    EXPECT_EQ(lookup_page_file(table, "/c").file, nullptr);
    EXPECT_EQ(lookup_page_file(table, "/").file, nullptr);
    EXPECT_EQ(lookup_page_file(table, "/b").file, &table[1]);
}

std::string read_file(const std::filesystem::path& path)
{
    // A file that cannot be opened yields an empty string, not an error.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST(PageFiles, TableHoldsEveryFixtureFileCompressedAndSortedByPath)
{
    const std::filesystem::path root = TESSARO_FIXTURE_PAGE_DIR;
    std::size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(root)) {
        if (!item.is_regular_file()) continue;
        ++files;
        // Built with /= rather than "/" + string: GCC 12 at -O3 warns falsely on the latter.
        const std::string key =
            (std::filesystem::path("/") / std::filesystem::relative(item.path(), root)).generic_string();
        const tessaro::PageFile* file = tessaro::find_page_file(fixture_page_files(), key);
        ASSERT_NE(file, nullptr) << key;
        const std::string bytes = read_file(item.path());
        EXPECT_EQ(tessaro::brotli_decompress(file->compressed, file->size), bytes) << key;
        // Very small inputs can grow when compressed, so a smaller size is only asked of files
        // above 64 bytes.
        if (bytes.size() > 64) {
            EXPECT_LT(file->compressed.size(), bytes.size()) << key;
        }
    }
    // Each file on disk was found under its own key, so equal counts rule out both surplus and
    // duplicate entries.
    EXPECT_EQ(fixture_page_files().size(), files);
    EXPECT_TRUE(std::is_sorted(fixture_page_files().begin(), fixture_page_files().end(),
                               [](const auto& a, const auto& b) { return a.path < b.path; }));
}

TEST(PageFiles, DamagedDataIsNotServed)
{
    const tessaro::PageFile* index = tessaro::find_page_file(fixture_page_files(), "/index.html");
    ASSERT_NE(index, nullptr);
    const std::string_view whole = index->compressed;
    const std::size_t size = index->size;
    // The intact stream has to decode first; otherwise the empty results below would prove nothing
    // about the damage.
    ASSERT_TRUE(tessaro::brotli_decompress(whole, size));
    EXPECT_EQ(tessaro::brotli_decompress(whole.substr(0, whole.size() / 2), size), std::nullopt);
    EXPECT_EQ(tessaro::brotli_decompress(std::string(whole) + "trailing", size), std::nullopt);
    EXPECT_EQ(tessaro::brotli_decompress("not brotli at all", size), std::nullopt);
    // A stream that decodes to more or fewer bytes than the table says is damaged too.
    EXPECT_EQ(tessaro::brotli_decompress(whole, size - 1), std::nullopt);
    EXPECT_EQ(tessaro::brotli_decompress(whole, size + 1), std::nullopt);
}

TEST(ContentType, FromNameAndBytes)
{
    const std::string png = read_file(std::filesystem::path(TESSARO_FIXTURE_PAGE_DIR) / "favicon.png");
    EXPECT_EQ(tessaro::content_type_for("/index.html", "<!doctype html><p>x</p>"), "text/html");
    EXPECT_EQ(tessaro::content_type_for("/assets/style.css", "body{}"), "text/css");
    EXPECT_EQ(tessaro::content_type_for("/_app/version.json", R"({"version":"1"})"), "application/json");
    EXPECT_EQ(tessaro::content_type_for("/favicon.png", png), "image/png");
    // No telling name: the bytes decide.
    EXPECT_EQ(tessaro::content_type_for("/logo", png), "image/png");
    // Module scripts are only run when served with a JavaScript type.
    const std::string js = tessaro::content_type_for("/_app/immutable/entry/start.js", "export {};");
    // Both names are JavaScript types, so the test accepts either.
    EXPECT_TRUE(js == "application/javascript" || js == "text/javascript") << js;
}

}  // namespace
