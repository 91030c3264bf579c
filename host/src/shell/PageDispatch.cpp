#include "PageDispatch.h"

#include "BuiltinQueries.h"

namespace tessaro {

void dispatch_page_call(PageCall call, Resolver resolve, const SystemFacts& facts, const CommandHandler& handler)
{
    // Arguments that are not an object are refused here; the handler decides for its own commands.
    if (auto answer = answer_builtin_query(call.name, facts)) {
        resolve(call.args_refusal ? Reply::error(*call.args_refusal) : Reply::success(std::move(*answer)));
        return;
    }
    if (call.name.starts_with("plugin:")) {
        resolve(Reply::error(call.args_refusal ? *call.args_refusal
                                               : "plugin command " + call.name + " refused: no plug-in is registered"));
        return;
    }
    handler(std::move(call), std::move(resolve));
}

}  // namespace tessaro
