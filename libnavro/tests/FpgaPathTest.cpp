// The FPGA file's path reaches FrontPanel whatever characters its folders hold. On Windows the
// library reads char* paths in the ANSI code page: é is in the Western code pages, Ω and 日本 in
// none of them, so those go by the short name.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "SimFixtures.h"
#include "navro/OkDevice.h"
#include "navro/StepError.h"
#include "okFrontPanelSim.h"

namespace {

std::string utf8(const std::filesystem::path& path)
{
    const std::u8string text = path.u8string();
    return {text.begin(), text.end()};
}

class FpgaPathTest : public simtest::CleanSimulator {
protected:
    simtest::TempDir dir;
    simtest::Scenario scenario{R"({"modules": [{"serial": "A1"}]})"};
};

TEST_F(FpgaPathTest, FolderNamesBeyondAsciiLoadTheDesign)
{
    for (const char8_t* folder : {u8"resources", u8"résumé", u8"Ω 日本", u8"é-Ω"}) {
        const std::filesystem::path resources = dir.path() / folder;
        std::filesystem::create_directories(resources);
        const std::string file = utf8(resources / "dalo7310a75.bit");
        simtest::TempDir::write_file(resources / "dalo7310a75.bit", "bits");
        SCOPED_TRACE(file);
        EXPECT_NO_THROW(OkDevice(file, "A1"));
    }
}

TEST_F(FpgaPathTest, AMissingFileFailsTheLoadNamingWhatItCould)
{
    const std::filesystem::path missing = dir.path() / u8"Ω-absent" / "dalo7310a75.bit";
    try {
        OkDevice device(utf8(missing), "A1");
        ADD_FAILURE() << "no error for " << utf8(missing);
    } catch (const navro::StepError& e) {
        EXPECT_EQ(e.step(), navro::Step::fpga_load);
#ifdef _WIN32
        // Without a file there is no short name: the message names the path.
        EXPECT_NE(std::string(e.what()).find(utf8(missing)), std::string::npos) << e.what();
#else
        EXPECT_EQ(std::string(e.what()), "FPGA configuration failed with error : -7");
#endif
    }
}

}  // namespace
