// Help folders with two help files, the viewer replaced by a recorder.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "platform/user/system/win_help.h"

namespace helptest {

inline std::vector<std::string>& Shown() {
    static std::vector<std::string> urls;
    return urls;
}
inline bool RecordViewer(const char* const* arguments) {
    Shown().push_back(arguments[1]);
    return true;
}

class HelpFolders : public ::testing::Test {
protected:
    void SetUp() override {
        folder_ = std::filesystem::temp_directory_path() / ("plexa_help_" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        std::ofstream(folder_ / "PLEXA.HLP") << "help";
        std::ofstream(folder_ / "other.hlp") << "help";
        list_ = folder_.string();
        rsvd_appcb.HelpPath = list_.data();
        Shown().clear();
        SetHelpViewerStarter(&RecordViewer);
    }
    void TearDown() override {
        SetHelpViewerStarter(nullptr);
        rsvd_appcb.HelpPath = nullptr;
        std::filesystem::remove_all(folder_);
    }
    // The URL the viewer gets for a file of the folder and a fragment.
    std::string Url(const std::string& name, const std::string& fragment = "") const {
        return HelpFileUrl((folder_ / name).string(), fragment);
    }
    std::filesystem::path folder_;
    std::string list_;
};

}  // namespace helptest
