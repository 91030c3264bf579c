#pragma once

// Helpers for tests that run against the FrontPanel simulator.

#ifdef _WIN32
#include <process.h>
#else
#include <unistd.h>
#endif

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "okFrontPanelSim.h"

namespace simtest {

// Sets (or, given nullptr, removes) an environment variable of this process: the simulator reads it.
inline void set_env(const char* name, const char* value)
{
#ifdef _WIN32
    ::_putenv_s(name, value == nullptr ? "" : value);
#else
    if (value == nullptr) {
        ::unsetenv(name);
    } else {
        ::setenv(name, value, 1);
    }
#endif
}

// Each test starts with fresh counters and ends with no FrontPanel object alive and no module open.
class CleanSimulator : public testing::Test {
protected:
    void SetUp() override { okFrontPanelSim_Reset(); }
    void TearDown() override
    {
        EXPECT_EQ(okFrontPanelSim_LiveObjects(), 0);
        EXPECT_EQ(okFrontPanelSim_OpenModules(), 0);
    }
};

// A private folder under the system's temporary folder, removed with the object.
class TempDir {
public:
    TempDir()
    {
        static int counter = 0;
        path_ = std::filesystem::temp_directory_path() /
                ("tessaro-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(path_);
    }
    ~TempDir()
    {
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }

    std::filesystem::path write(const std::string& name, const std::string& content) const
    {
        const auto file = path_ / name;
        write_file(file, content);
        return file;
    }
    static void write_file(const std::filesystem::path& file, const std::string& content)
    {
        std::ofstream(file, std::ios::binary) << content;
    }

private:
    std::filesystem::path path_;
};

// Points the simulator at a scenario for the life of the object. The file can be
// rewritten to attach or detach modules: the simulator reads it at every enumeration.
class Scenario {
public:
    explicit Scenario(const std::string& json) : file_(dir_.write("scenario.json", json))
    {
        set_env("TESSARO_FRONTPANEL_SIM", file_.string().c_str());
    }
    ~Scenario() { set_env("TESSARO_FRONTPANEL_SIM", nullptr); }
    Scenario(const Scenario&) = delete;
    Scenario& operator=(const Scenario&) = delete;

    void rewrite(const std::string& json) const { dir_.write("scenario.json", json); }
    const std::filesystem::path& file() const { return file_; }

private:
    TempDir dir_;
    std::filesystem::path file_;
};

struct Call {
    int object;
    std::string text;  // e.g. okFrontPanel_OpenBySerial(1740000JOK)

    std::string name() const { return text.substr(0, text.find('(')); }
};

// The simulator's call log since the last okFrontPanelSim_Reset.
inline std::vector<Call> calls()
{
    std::string log(okFrontPanelSim_CallLog(nullptr, 0), '\0');
    okFrontPanelSim_CallLog(log.data(), log.size() + 1);
    std::vector<Call> result;
    std::istringstream lines(log);
    for (std::string line; std::getline(lines, line);) {
        const auto space = line.find(' ');
        result.push_back({std::stoi(line.substr(0, space)), line.substr(space + 1)});
    }
    return result;
}

// Calls of one FrontPanel object, in order; just the function names unless asked.
inline std::vector<std::string> calls_of(int object, bool with_arguments = false)
{
    std::vector<std::string> result;
    for (const auto& c : calls()) {
        if (c.object == object) result.push_back(with_arguments ? c.text : c.name());
    }
    return result;
}

}  // namespace simtest
