/*
 * Compares the name with a fixed list, whole and case-sensitively, and answers from build
 * constants or the facts passed in.
 */
#include "BuiltinQueries.h"

#include "SharedFacts.h"

namespace tessaro {

std::optional<nlohmann::json> answer_builtin_query(std::string_view name, const SystemFacts& facts)
{
    if (name == "builtin:app.version") return std::string(config::version);
    if (name == "builtin:app.name") return std::string(config::product_name);
    if (name == "builtin:os.arch") return facts.arch;
    if (name == "builtin:os.platform") return facts.platform;
    if (name == "builtin:os.version") return facts.os_version;
    if (name == "builtin:os.type") return facts.os_type;
    if (name == "builtin:os.tempdir") return facts.temp_dir;
    if (name == "builtin:units.simulated") return facts.simulated_units;
    // On nullopt, dispatch_page_call goes on to its plug-in check and then to the handler.
    return std::nullopt;
}

}  // namespace tessaro
