#pragma once

#include <functional>

#include "PageCall.h"
#include "SystemFacts.h"

namespace tessaro {

using CommandHandler = std::function<void(PageCall, Resolver)>;

// The shell's part of a page call: it answers its own queries, refuses names addressed to
// plug-ins (there are none), and hands everything else to the command handler.
void dispatch_page_call(PageCall call, Resolver resolve, const SystemFacts& facts, const CommandHandler& handler);

}  // namespace tessaro
