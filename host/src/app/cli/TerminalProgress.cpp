/*
 * Shows bring-up progress on a single terminal line that each step overwrites. The object
 * remembers how many columns the last text took, which show uses to cover leftovers and clear uses
 * to blank the line. The destructor clears as well, so leaving the scope is enough.
 */
#include "TerminalProgress.h"

#include <unistd.h>

#include <algorithm>

namespace tessaro {
namespace {

std::size_t columns(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

}  // namespace

std::string progress_text(const navro::Progress& progress)
{
    return "Bringing up module " + std::to_string(progress.module) + " of " + std::to_string(progress.modules) + " (" +
           progress.fpga_serial + ")\u2026";
}

// Whether the stream is a terminal is asked once, here, and holds for the object's life.
TerminalProgress::TerminalProgress(std::FILE* stream) : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1) {}

TerminalProgress::~TerminalProgress()
{
    clear();
}

void TerminalProgress::show(const navro::Progress& progress)
{
    if (!terminal_) return;
    // A carriage return and spaces over the rest of the last line: no escape sequences, so a
    // dumb terminal shows it too.
    const std::string text = progress_text(progress);
    const std::size_t width = columns(text);
    // If the last line took 40 columns and this one takes 36, 4 spaces cover the rest. Flushing is
    // needed because the text has no newline to push it out.
    std::fprintf(stream_, "\r%s%s", text.c_str(), std::string(shown_ > width ? shown_ - width : 0, ' ').c_str());
    std::fflush(stream_);
    shown_ = width;
}

void TerminalProgress::clear()
{
    if (!terminal_ || shown_ == 0) return;
    std::fprintf(stream_, "\r%s\r", std::string(shown_, ' ').c_str());
    std::fflush(stream_);
    shown_ = 0;
}

}  // namespace tessaro
