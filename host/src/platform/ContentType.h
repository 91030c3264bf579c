#pragma once

#include <string>
#include <string_view>

namespace tessaro {

// MIME type of a served file, guessed from its name and its first bytes.
std::string content_type_for(std::string_view file_name, std::string_view bytes);

}  // namespace tessaro
