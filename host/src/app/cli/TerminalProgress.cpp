#include "TerminalProgress.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <csignal>

#include "TerminalText.h"

namespace tessaro {
namespace {

std::size_t columns(const std::string& text)
{
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// What a signal handler needs to wipe the line: the stream's descriptor and the line's columns.
std::atomic<int> shown_fd{-1};
std::atomic<std::size_t> shown_columns{0};
static_assert(std::atomic<std::size_t>::is_always_lock_free);

constexpr int stopping_signals[] = {SIGINT, SIGTERM};

// Wipes the line, then ends the process as the signal would have: its default action, so that
// the caller sees the conventional status. Only async-signal-safe calls.
extern "C" void wipe_and_stop(int signal)
{
    const int fd = shown_fd.load();
    if (fd >= 0) {
        static constexpr char spaces[] = "                                                                ";
        [[maybe_unused]] auto written = ::write(fd, "\r", 1);
        for (std::size_t left = shown_columns.load(); left > 0;) {
            const std::size_t part = std::min(left, sizeof spaces - 1);
            written = ::write(fd, spaces, static_cast<unsigned>(part));  // at most 64
            left -= part;
        }
        written = ::write(fd, "\r", 1);
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

}  // namespace

std::string progress_text(const navro::Progress& progress)
{
    return "Bringing up module " + std::to_string(progress.module) + " of " + std::to_string(progress.modules) + " (" +
           terminal_text(progress.fpga_serial) + ")\u2026";
}

TerminalProgress::TerminalProgress(std::FILE* stream) : stream_(stream), terminal_(::isatty(::fileno(stream)) == 1)
{
    if (!terminal_) return;
    shown_fd = ::fileno(stream);
    for (const int signal : stopping_signals) std::signal(signal, wipe_and_stop);
}

TerminalProgress::~TerminalProgress()
{
    clear();
    if (!terminal_) return;
    for (const int signal : stopping_signals) std::signal(signal, SIG_DFL);
    shown_fd = -1;
}

void TerminalProgress::show(const navro::Progress& progress)
{
    if (!terminal_) return;
    // A carriage return and spaces over the rest of the last line: no escape sequences, so a
    // dumb terminal shows it too.
    const std::string text = progress_text(progress);
    const std::size_t width = columns(text);
    shown_columns = std::max(shown_, width);
    std::fprintf(stream_, "\r%s%s", text.c_str(), std::string(shown_ > width ? shown_ - width : 0, ' ').c_str());
    std::fflush(stream_);
    shown_ = width;
    shown_columns = width;
}

void TerminalProgress::clear()
{
    if (!terminal_ || shown_ == 0) return;
    std::fprintf(stream_, "\r%s\r", std::string(shown_, ' ').c_str());
    std::fflush(stream_);
    shown_ = 0;
    shown_columns = 0;
}

}  // namespace tessaro
