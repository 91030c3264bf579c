#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "navro/report.h"

namespace navro {

// A bring-up failure that knows its step and, where the step got one, FrontPanel's result. Still a
// std::runtime_error with the same message, so callers that only want the text need not know it.
class StepError : public std::runtime_error {
public:
    StepError(Step step, const std::string& message, std::optional<int> frontpanel_code = std::nullopt)
        : std::runtime_error(message), step_(step), frontpanel_code_(frontpanel_code)
    {
    }

    Step step() const { return step_; }
    std::optional<int> frontpanel_code() const { return frontpanel_code_; }

private:
    Step step_;
    std::optional<int> frontpanel_code_;
};

}  // namespace navro
