// Every error code the program can report has its message in the
// executable's strings (25000 + code), and every command the program's
// start-up registers has its action name (19000 + id). The codes are read
// from the sources as they stand: each error code constant and each code
// reported by number, the codes the OLE failures map to, and the file
// system's failures (1500 + each system error number the layer gives).
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>

#include "app/startup/application_module.h"
#include "app/startup/library_startup.h"
#include "core/base/errors.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/resources.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"

namespace {

namespace fs = std::filesystem;

std::string Text(UINT id) {
    char text[1024] = {};
    const int n = LoadStringA(GetModuleHandleA("plexa32"), id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

// code -> where it is declared or reported.
std::map<unsigned, std::string> ReportableCodes() {
    std::map<unsigned, std::string> codes;
    const std::regex constant(R"(constexpr\s+(?:ErrorCode|WORD)\s+(kErr\w+)\s*=\s*(0x[0-9A-Fa-f]+|\d+)\s*;)");
    const std::regex reported(R"(ReportError\(\s*(\d+)\s*,)");
    const std::regex mapped(R"(\{0x[0-9A-Fa-f]+,\s*0x[0-9A-Fa-f]+,\s*(\d+)\})");
    const std::regex system(R"(constexpr\s+DWORD\s+(ERROR_\w+)\s*=\s*(\d+)\s*;)");
    const fs::path root = PLEXA_SOURCE_DIR;
    for (const auto& e : fs::recursive_directory_iterator(root)) {
        const std::string path = e.path().string();
        const std::string ext = e.path().extension().string();
        if (!e.is_regular_file() || (ext != ".h" && ext != ".cpp")) continue;
        const std::string relative = fs::relative(e.path(), root).string();
        if (relative.rfind("build", 0) == 0 || relative.find("/tests/") != std::string::npos ||
            relative.find("/fuzz/") != std::string::npos || relative.find("/bench/") != std::string::npos)
            continue;
        std::ifstream in(e.path());
        const bool errorTable = relative == "platform/kernel/last_error.h";
        const bool hresultMap = relative == "core/component/hresult_map.cpp";
        for (std::string line; std::getline(in, line);) {
            std::smatch m;
            if (errorTable && std::regex_search(line, m, system)) {
                const unsigned v = std::stoul(m[2].str());
                if (v > 0 && v < 500) codes.emplace(kErrFileBase + v, m[1].str());
            } else if (hresultMap && std::regex_search(line, m, mapped)) {
                codes.emplace(std::stoul(m[1].str()), relative);
            } else if (line.find("kErr") != std::string::npos && std::regex_search(line, m, constant)) {
                codes.emplace(std::stoul(m[2].str(), nullptr, 0), m[1].str());
            } else if (line.find("ReportError(") != std::string::npos && std::regex_search(line, m, reported)) {
                codes.emplace(std::stoul(m[1].str()), relative);
            }
        }
    }
    return codes;
}

TEST(Messages, EveryErrorCodeThatHasAMessageHasItsText) {
    const auto codes = ReportableCodes();
    ASSERT_GT(codes.size(), 150u) << "the walk finds the program's codes";
    int checked = 0;
    for (const auto& [code, where] : codes) {
        // Codes from 2000 up are internal: they are shown as such, with the
        // action's name (string 4022), never by a text of their own.
        if (code == 0 || code >= 2000) continue;
        ++checked;
        const std::string text = Text(kErrorMessageBase + code);
        EXPECT_NE(text, "") << code << " (" << where << ")";
        EXPECT_EQ(text.find("???"), std::string::npos) << code;
    }
    EXPECT_GT(checked, 100);
}

class ActionNames : public ::testing::Test {
protected:
    void TearDown() override {
        ExitInstance();
        ResetApplicationState();
    }
};

TEST_F(ActionNames, EveryCommandTheStartRegistersHasItsName) {
    // The program's own start-up, silent: every module registers its
    // commands, then the run ends as "/s" asks.
    RegisterLibraryModules();
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitInstance("/s", 1), 205);
    testing::internal::GetCapturedStderr();
    int registered = 0;
    for (WORD id = 1000; id <= 1600; ++id) {
        if (!IsCommandRegistered(id)) continue;
        ++registered;
        const std::string name = Text(19000 + id);
        EXPECT_NE(name, "") << "command " << id;
        EXPECT_EQ(name.find("???"), std::string::npos) << id;
    }
    EXPECT_GT(registered, 40) << "the start registers the program's commands";
}

}  // namespace
