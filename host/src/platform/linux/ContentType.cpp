#include "Platform.h"

#include <gio/gio.h>

#include <memory>

namespace tessaro {

std::string content_type_for(std::string_view file_name, std::string_view bytes)
{
    const std::string name(file_name);
    // GIO looks at no more than the head of the data.
    const std::size_t sniff = std::min<std::size_t>(bytes.size(), 4096);
    std::unique_ptr<gchar, decltype(&g_free)> type(
        g_content_type_guess(name.c_str(), reinterpret_cast<const guchar*>(bytes.data()), sniff, nullptr), &g_free);
    std::unique_ptr<gchar, decltype(&g_free)> mime(type ? g_content_type_get_mime_type(type.get()) : nullptr, &g_free);
    return mime ? std::string(mime.get()) : std::string("application/octet-stream");
}

}  // namespace tessaro
