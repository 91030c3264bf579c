// Build-time embedder: packs every file under a page folder into a generated C++ source
// holding a sorted, read-only table of Brotli-compressed entries keyed by "/relative/path".
//
//   embed_page_files <page folder> <output.cpp> <C++ function name>
//
// The generated source defines `std::span<const tessaro::PageFile> <function name>()`, and
// `std::span<const std::string_view>` `<function name>_script_hashes()` and `..._style_hashes()`:
// the CSP hash sources ("sha256-<base64>") of the inline scripts and the style attributes of
// /index.html, the only ones the page's content security policy lets through.

#include <brotli/encode.h>
#include <glib.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string read_file(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path.string());
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The smallest Brotli window that holds the whole file: the same compression as a larger one,
// and the decoder then needs no more memory than the file itself.
int window_bits(std::size_t size)
{
    int bits = BROTLI_MIN_WINDOW_BITS;
    while (bits < BROTLI_MAX_WINDOW_BITS && (std::size_t{1} << bits) - 16 < size) ++bits;
    return bits;
}

std::string compress(const std::string& bytes)
{
    std::string out(BrotliEncoderMaxCompressedSize(bytes.size()) + 64, '\0');
    std::size_t out_size = out.size();
    if (!BrotliEncoderCompress(BROTLI_MAX_QUALITY, window_bits(bytes.size()), BROTLI_MODE_GENERIC, bytes.size(),
                               reinterpret_cast<const std::uint8_t*>(bytes.data()), &out_size,
                               reinterpret_cast<std::uint8_t*>(out.data()))) {
        throw std::runtime_error("Brotli compression failed");
    }
    out.resize(out_size);
    return out;
}

// A C++ string literal that holds any bytes: octal escapes throughout keep it independent
// of the source character set and of what follows each escape.
void write_literal(std::ostream& out, const std::string& bytes)
{
    out << '"';
    std::size_t column = 0;
    for (const char byte : bytes) {
        const auto c = static_cast<unsigned char>(byte);
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%03o", c);
        out << escape;
        if (++column == 40) {
            out << "\"\n    \"";
            column = 0;
        }
    }
    out << '"';
}

// What of the entry document its content security policy lists by hash: the text of each inline
// script element (one without a src attribute), as the HTML parser hands it to the script
// engine (raw text up to "</script", line breaks normalised to LF), and each style attribute.
struct EntryDocument {
    std::vector<std::string> inline_scripts;
    std::vector<std::string> style_attributes;
};

EntryDocument read_entry_document(const std::string& html)
{
    std::string lower = html;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return static_cast<char>(g_ascii_tolower(static_cast<gchar>(c))); });
    const auto is_space = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; };
    const auto unterminated = [] { return std::runtime_error("index.html: unterminated tag or element"); };
    const auto find = [&](std::string_view what, std::size_t from) {
        const std::size_t found = lower.find(what, from);
        if (found == std::string::npos) throw unterminated();
        return found;
    };
    EntryDocument document;
    std::size_t i = 0;
    while ((i = lower.find('<', i)) != std::string::npos) {
        ++i;
        if (lower.compare(i, 3, "!--") == 0) {
            i = find("-->", i + 3) + 3;
            continue;
        }
        if (i >= lower.size() || !g_ascii_isalpha(lower[i])) continue;  // an end tag, the doctype
        const std::size_t name_start = i;
        while (i < lower.size() && !is_space(lower[i]) && lower[i] != '/' && lower[i] != '>') ++i;
        const std::string element = lower.substr(name_start, i - name_start);
        // The attributes: a name, then maybe '=' and a value, quoted or not.
        bool has_src = false;
        for (;;) {
            while (i < lower.size() && (is_space(lower[i]) || lower[i] == '/')) ++i;
            if (i >= lower.size()) throw unterminated();
            if (lower[i] == '>') break;
            const std::size_t name = i;
            while (i < lower.size() && !is_space(lower[i]) && lower[i] != '/' && lower[i] != '>' && lower[i] != '=') {
                ++i;
            }
            const std::string attribute = lower.substr(name, i - name);
            has_src = has_src || attribute == "src";
            while (i < lower.size() && is_space(lower[i])) ++i;
            if (i >= lower.size() || lower[i] != '=') continue;
            ++i;
            while (i < lower.size() && is_space(lower[i])) ++i;
            std::size_t value = i;
            if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) {
                value = i + 1;
                i = find(std::string_view(&lower[i], 1), i + 1);
            } else {
                while (i < lower.size() && !is_space(lower[i]) && lower[i] != '>') ++i;
            }
            if (attribute == "style") {
                const std::string text = html.substr(value, i - value);
                // Hashed as written: a character reference would need decoding first.
                if (text.find('&') != std::string::npos)
                    throw std::runtime_error("index.html: '&' in a style attribute");
                document.style_attributes.push_back(text);
            }
            if (i < lower.size() && (lower[i] == '"' || lower[i] == '\'')) ++i;
        }
        ++i;
        if (element != "script" && element != "style") continue;
        // Raw text up to the element's end tag.
        const std::size_t close = find("</" + element, i);
        if (element == "script" && !has_src) {
            std::string text;
            for (std::size_t c = i; c < close; ++c) {
                if (html[c] != '\r') {
                    text += html[c];
                } else {
                    text += '\n';
                    if (c + 1 < close && html[c + 1] == '\n') ++c;
                }
            }
            document.inline_scripts.push_back(std::move(text));
        }
        i = close;
    }
    return document;
}

// A CSP hash source of `text`: "sha256-" and the base64 of its SHA-256 digest.
std::string hash_source(const std::string& text)
{
    GChecksum* checksum = g_checksum_new(G_CHECKSUM_SHA256);
    g_checksum_update(checksum, reinterpret_cast<const guchar*>(text.data()), static_cast<gssize>(text.size()));
    guint8 digest[32];
    gsize length = sizeof digest;
    g_checksum_get_digest(checksum, digest, &length);
    g_checksum_free(checksum);
    gchar* encoded = g_base64_encode(digest, length);
    std::string source = std::string("sha256-") + encoded;
    g_free(encoded);
    return source;
}

struct Entry {
    std::string key;
    std::string compressed;
    std::size_t size;
};

}  // namespace

int main(int argc, char** argv)
{
    if (argc != 4) {
        std::cerr << "usage: embed_page_files <page folder> <output.cpp> <function name>\n";
        return 2;
    }
    const fs::path root = argv[1];
    const fs::path output = argv[2];
    const std::string function = argv[3];
    try {
        std::vector<Entry> entries;
        std::vector<std::string> script_hashes;
        std::vector<std::string> style_hashes;
        for (const auto& item : fs::recursive_directory_iterator(root)) {
            if (!item.is_regular_file()) continue;
            std::string key = "/" + fs::relative(item.path(), root).generic_string();
            const std::string bytes = read_file(item.path());
            if (key == "/index.html") {
                const EntryDocument document = read_entry_document(bytes);
                for (const auto& script : document.inline_scripts) script_hashes.push_back(hash_source(script));
                for (const auto& style : document.style_attributes) style_hashes.push_back(hash_source(style));
            }
            entries.push_back({std::move(key), compress(bytes), bytes.size()});
        }
        // Sorted by byte order so the lookup can search the table.
        std::sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
        if (entries.empty()) throw std::runtime_error("no files under " + root.string());

        std::ostringstream out;
        out << "// Generated by embed_page_files from " << root.generic_string() << "; do not edit.\n"
            << "#include \"PageFile.h\"\n\n"
            << "#include <string_view>\n\n"
            << "namespace {\n\n"
            << "constexpr tessaro::PageFile entries[] = {\n";
        for (const auto& entry : entries) {
            out << "  {std::string_view{";
            write_literal(out, entry.key);
            out << ", " << entry.key.size() << "u},\n   std::string_view{\n    ";
            write_literal(out, entry.compressed);
            out << ",\n    " << entry.compressed.size() << "u},\n   " << entry.size << "u},\n";
        }
        out << "};\n\n"
            << "constexpr std::string_view script_hashes[] = {\n";
        for (const auto& hash : script_hashes) out << "  \"" << hash << "\",\n";
        // An array may not be empty; the spans below leave that last entry out.
        out << "  \"\",\n};\n\n"
            << "constexpr std::string_view style_hashes[] = {\n";
        for (const auto& hash : style_hashes) out << "  \"" << hash << "\",\n";
        out << "  \"\",\n};\n\n}  // namespace\n\n"
            << "std::span<const tessaro::PageFile> " << function << "()\n{\n    return entries;\n}\n\n"
            << "std::span<const std::string_view> " << function << "_script_hashes()\n{\n    return {script_hashes, "
            << script_hashes.size() << "u};\n}\n\n"
            << "std::span<const std::string_view> " << function << "_style_hashes()\n{\n    return {style_hashes, "
            << style_hashes.size() << "u};\n}\n";

        std::ofstream file(output, std::ios::binary | std::ios::trunc);
        file << out.str();
        if (!file) throw std::runtime_error("cannot write " + output.string());
    } catch (const std::exception& e) {
        std::cerr << "embed_page_files: " << e.what() << '\n';
        return 1;
    }
    return 0;
}
