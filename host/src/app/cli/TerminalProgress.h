#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

#include "navro/report.h"

namespace tessaro {

// "Bringing up module 2 of 4 (1740000JOK)…"
std::string progress_text(const navro::Progress& progress);

// One line on a terminal, rewritten in place as each module's bring-up begins and wiped when the
// inventory is done, so that only what the program prints stays. Writes nothing to a stream that
// is not a terminal.
class TerminalProgress {
public:
    explicit TerminalProgress(std::FILE* stream);
    ~TerminalProgress();
    TerminalProgress(const TerminalProgress&) = delete;
    TerminalProgress& operator=(const TerminalProgress&) = delete;

    void show(const navro::Progress& progress);
    // Wipes the line.
    void clear();

private:
    std::FILE* stream_;
    bool terminal_;
    std::size_t shown_ = 0;  // columns of the line on the terminal now
};

}  // namespace tessaro
