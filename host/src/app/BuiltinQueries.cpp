/*
 * Registers fixed answers about the program and the system it runs on, each resolved inside the
 * call that asks for it.
 */
#include "BuiltinQueries.h"

#include <string>

#include "SharedFacts.h"

namespace tessaro {

void add_builtin_queries(PageCalls& calls, const SystemFacts& facts)
{
    // Each handler owns its value, so `facts` may go away after registration, and repeated calls
    // get the same answer.
    const auto answer = [&calls](std::string name, nlohmann::json value) {
        calls.add(std::move(name), [value = std::move(value)](const nlohmann::json&, Resolver resolve) {
            resolve(Reply::success(value));
        });
    };
    answer("builtin:app.version", std::string(config::version));
    answer("builtin:app.name", std::string(config::product_name));
    answer("builtin:os.arch", facts.arch);
    answer("builtin:os.platform", facts.platform);
    answer("builtin:os.version", facts.os_version);
    answer("builtin:os.type", facts.os_type);
    answer("builtin:os.tempdir", facts.temp_dir);
    answer("builtin:units.simulated", facts.simulated_units);
}

}  // namespace tessaro
