// The inputs with which the fuzz targets found faults, kept beside this test
// in a folder named for their target, each run through that target's checks
// (platform/fuzz/*_input.h) in every build: a fault that comes back fails
// here, or under the sanitizers, without a fuzzer.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/fuzz/automation_channel_input.h"
#include "platform/fuzz/ipc_input.h"
#include "platform/fuzz/profile_input.h"
#include "platform/fuzz/registry_input.h"
#include "platform/fuzz/storage_input.h"
#include "tests/support/test_env.h"

namespace {

struct Input {
    std::string name;
    std::vector<uint8_t> bytes;
};

std::vector<Input> InputsOf(const std::string& target) {
    std::vector<Input> out;
    const std::filesystem::path dir = std::filesystem::path(PLEXA_TEST_DATA) / target;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        std::ifstream in(entry.path(), std::ios::binary);
        out.push_back({entry.path().filename().string(),
                       std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>())});
    }
    std::sort(out.begin(), out.end(), [](const Input& a, const Input& b) { return a.name < b.name; });
    return out;
}

// Each target's checks, by the folder of its kept inputs.
struct Target {
    const char* folder;
    bool (*run)(const Input&);
};

const Target kTargets[] = {
    {"platform_automation_channel_fuzz",
     [](const Input& in) { return automation_channel_input::Run(in.bytes.data(), in.bytes.size()); }},
    {"platform_ipc_message_fuzz", [](const Input& in) { return ipc_input::Run(in.bytes.data(), in.bytes.size()); }},
    {"platform_profile_fuzz",
     [](const Input& in) {
         return profile_input::Run(in.bytes.data(), in.bytes.size(), TestRootDir() + "/tmp/fuzz_input.ini");
     }},
    {"platform_registry_fuzz", [](const Input& in) { return registry_input::Run(in.bytes.data(), in.bytes.size()); }},
    {"platform_storage_fuzz",
     [](const Input& in) { return storage_input::Run(in.bytes.data(), in.bytes.size()).held; }},
};

TEST(FuzzInputs, EveryKeptInputHoldsUnderItsTargetsChecks) {
    for (const Target& t : kTargets)
        for (const Input& in : InputsOf(t.folder)) EXPECT_TRUE(t.run(in)) << t.folder << "/" << in.name;
}

}  // namespace
