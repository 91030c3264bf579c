// A request of the page scheme, from URI to the bytes and type the backend answers with.
#include <gtest/gtest.h>

#include <string>

#include "Brotli.h"
#include "PageLookup.h"
#include "ServePageFile.h"

std::span<const tessaro::PageFile> fixture_page_files();

namespace {

using tessaro::serve_page_file;

std::string decoded(std::string_view key)
{
    const tessaro::PageFile* file = tessaro::find_page_file(fixture_page_files(), key);
    return file ? tessaro::brotli_decompress(file->compressed, file->size).value_or("") : "";
}

TEST(ServePageFile, ServesTheLookedUpFileWithItsType)
{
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
        const auto served = serve_page_file(fixture_page_files(), c.uri, c.path);
        EXPECT_EQ(served.status, 200) << c.uri;
        EXPECT_EQ(served.error, std::nullopt) << c.uri;
        EXPECT_EQ(served.bytes, decoded(c.file)) << c.uri;
        EXPECT_FALSE(served.bytes.empty()) << c.uri;
        EXPECT_EQ(served.content_type, c.type) << c.uri;
    }
}

TEST(ServePageFile, WritesTheFallbackDiagnosticAsOneLine)
{
    testing::internal::CaptureStderr();
    serve_page_file(fixture_page_files(), "tessaro://localhost/about", "/about");
    serve_page_file(fixture_page_files(), "tessaro://localhost/about.html", "/about.html");
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "fenwir-tessaro: page file \"about\" not found, trying \"about.html\"\n");
}

TEST(ServePageFile, OtherOriginsAndPathlessRequestsAreNotFound)
{
    for (const char* uri :
         {"tessaro://localhost.example/", "tessaro://localhost:1/", "http://localhost/", "tessaro://other/"}) {
        const auto served = serve_page_file(fixture_page_files(), uri, "/");
        EXPECT_EQ(served.status, 404) << uri;
        EXPECT_EQ(served.error, "not a page file") << uri;
        EXPECT_TRUE(served.bytes.empty()) << uri;
    }
    EXPECT_EQ(serve_page_file(fixture_page_files(), "tessaro://localhost/", std::nullopt).status, 404);
}

TEST(ServePageFile, ADamagedEntryIsAnErrorNotEmptyBytes)
{
    const tessaro::PageFile damaged[] = {{"/index.html", "not brotli", 10}};
    const auto served = serve_page_file(damaged, "tessaro://localhost/", "/");
    EXPECT_EQ(served.status, 500);
    EXPECT_EQ(served.error, "damaged page file /index.html");

    EXPECT_EQ(serve_page_file({}, "tessaro://localhost/x", "/x").error, "page file not found: /x");
}

}  // namespace
