#pragma once

#include <stdexcept>
#include <string>

#include "navro/report.h"

namespace navro {

// A bring-up failure that knows its step. Still a std::runtime_error with the same message,
// so callers that only want the text need not know it.
class StepError : public std::runtime_error {
public:
    StepError(Step step, const std::string& message) : std::runtime_error(message), step_(step) {}

    Step step() const { return step_; }

private:
    Step step_;
};

}  // namespace navro
