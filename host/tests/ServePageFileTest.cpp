// A request of the page scheme, from URI to the bytes and type the backend answers with.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Brotli.h"
#include "ContentSecurityPolicy.h"
#include "PageLookup.h"
#include "ServePageFile.h"

// Declared outside the unnamed namespace, where they would be different functions with internal
// linkage.
std::span<const tessaro::PageFile> fixture_page_files();
std::span<const std::string_view> fixture_page_files_script_hashes();
std::span<const std::string_view> fixture_page_files_style_hashes();

namespace {

using tessaro::serve_page_file;

// Unlike anything content_security_policy builds, so a match shows that the header carries the
// caller's text.
constexpr std::string_view policy = "default-src 'none'";

// The expected bytes for a key, found without serve_page_file. An absent key and a failed
// decompression both give an empty string, so a caller must also check that what was served is not
// empty.
std::string decoded(std::string_view key)
{
    const tessaro::PageFile* file = tessaro::find_page_file(fixture_page_files(), key);
    return file ? tessaro::brotli_decompress(file->compressed, file->size).value_or("") : "";
}

TEST(ServePageFile, ServesTheLookedUpFileWithItsType)
{
    // The path comes as its own argument, without the query and fragment the URI may have. /about
    // is answered by about.html, while /units/42 matches no file and gets the entry document.
    const struct {
        const char* uri;
        const char* path;
        const char* file;
        const char* type;
    } cases[] = {
        {"tessaro://localhost/", "/", "/index.html", "text/html"},
        {"tessaro://localhost/assets/style.css", "/assets/style.css", "/assets/style.css", "text/css"},
        {"tessaro://localhost/about?x=1#y", "/about", "/about.html", "text/html"},
        {"tessaro://localhost/units/42", "/units/42", "/index.html", "text/html"},
    };
    for (const auto& c : cases) {
        const auto served = serve_page_file(fixture_page_files(), c.uri, c.path, policy);
        EXPECT_EQ(served.status, 200) << c.uri;
        EXPECT_EQ(served.error, std::nullopt) << c.uri;
        EXPECT_EQ(served.bytes, decoded(c.file)) << c.uri;
        EXPECT_FALSE(served.bytes.empty()) << c.uri;
        EXPECT_EQ(served.content_type, c.type) << c.uri;
        // Compared as a whole, so an extra header fails the test as much as a missing one.
        const decltype(served.headers) headers = {{"Content-Type", c.type},
                                                  {"Content-Security-Policy", std::string(policy)}};
        EXPECT_EQ(served.headers, headers) << c.uri;
    }
}

// The embedder hashes the entry document's inline scripts as the HTML parser hands them over,
// and its style attributes (known answers: sha256sum | base64 of the text); a script with a src
// is the origin's, one in a comment is none.
TEST(ContentSecurityPolicy, LetsThroughTheOriginAndTheEntryDocumentsOwnInlineScriptsAndStyles)
{
    // std::span has no equality operator, so the hashes are copied to a vector. Their order counts
    // in the comparison.
    const auto list = [](std::span<const std::string_view> hashes) {
        return std::vector<std::string_view>(hashes.begin(), hashes.end());
    };
    const std::vector<std::string_view> scripts = {"sha256-IU+nTHvPhS/+wXrHBAtNUnUDrPkhRLEsvaFQ1bg/jhM=",
                                                   "sha256-52QvzLR0vhFwvVGjMLYGrKO9NgcX1vtSq+K+Jji0ehw="};
    const std::vector<std::string_view> styles = {"sha256-MhKNMxi8AYujc7LgatwtyNdREZ6Cf3QT4yvkby13/l0="};
    EXPECT_EQ(list(fixture_page_files_script_hashes()), scripts);
    EXPECT_EQ(list(fixture_page_files_style_hashes()), styles);

    // Each hash is put in single quotes, as the policy syntax requires. 'unsafe-hashes' is there
    // because a browser does not apply hashes to style attributes without it.
    EXPECT_EQ(tessaro::content_security_policy(scripts, styles),
              "default-src 'none'; script-src 'self' 'sha256-IU+nTHvPhS/+wXrHBAtNUnUDrPkhRLEsvaFQ1bg/jhM=' "
              "'sha256-52QvzLR0vhFwvVGjMLYGrKO9NgcX1vtSq+K+Jji0ehw='; style-src 'self' https://cdn.jsdelivr.net "
              "'unsafe-hashes' 'sha256-MhKNMxi8AYujc7LgatwtyNdREZ6Cf3QT4yvkby13/l0='; img-src 'self'; "
              "connect-src 'self'; base-uri 'none'; form-action 'none'");
    // With no style hashes, 'unsafe-hashes' goes too.
    EXPECT_EQ(tessaro::content_security_policy({}, {}),
              "default-src 'none'; script-src 'self'; style-src 'self' https://cdn.jsdelivr.net; img-src 'self'; "
              "connect-src 'self'; base-uri 'none'; form-action 'none'");
}

TEST(ServePageFile, WritesTheFallbackDiagnosticAsOneLine)
{
    // Capture has to start before the requests. The first falls back and writes a line; the second
    // names the file exactly and writes none, so the whole output is that single line.
    testing::internal::CaptureStderr();
    serve_page_file(fixture_page_files(), "tessaro://localhost/about", "/about", policy);
    serve_page_file(fixture_page_files(), "tessaro://localhost/about.html", "/about.html", policy);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "fenwir-tessaro: page file \"about\" not found, trying \"about.html\"\n");
}

TEST(ServePageFile, OtherOriginsAndPathlessRequestsAreNotFound)
{
    // The path is "/" each time, which the right origin would be served, so the URI alone decides.
    // The first two begin with the right scheme and host, and a mere prefix check would let them
    // through.
    for (const char* uri :
         {"tessaro://localhost.example/", "tessaro://localhost:1/", "http://localhost/", "tessaro://other/"}) {
        const auto served = serve_page_file(fixture_page_files(), uri, "/", policy);
        EXPECT_EQ(served.status, 404) << uri;
        EXPECT_EQ(served.error, "not a page file") << uri;
        EXPECT_TRUE(served.bytes.empty()) << uri;
    }
    // The origin is right here, but there is no path to look up.
    EXPECT_EQ(serve_page_file(fixture_page_files(), "tessaro://localhost/", std::nullopt, policy).status, 404);
}

TEST(ServePageFile, ADamagedEntryIsAnErrorNotEmptyBytes)
{
    // The entry is found but does not decompress, which gives 500 and not 404. The error names the
    // file that was looked up, not the "/" that was asked for.
    const tessaro::PageFile damaged[] = {{"/index.html", "not brotli", 10}};
    const auto served = serve_page_file(damaged, "tessaro://localhost/", "/", policy);
    EXPECT_EQ(served.status, 500);
    EXPECT_EQ(served.error, "damaged page file /index.html");

    // With an empty table there is no entry document to fall back on either, and the error names
    // the requested path.
    EXPECT_EQ(serve_page_file({}, "tessaro://localhost/x", "/x", policy).error, "page file not found: /x");
}

}  // namespace
