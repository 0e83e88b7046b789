// The inputs kept for a fuzz target (its seeds and the findings mended since),
// for the ordinary test that feeds each to the target: every file of the
// folder, by name.
#pragma once

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

inline std::vector<unsigned char> ReadFuzzInput(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::vector<unsigned char>((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The kept inputs of a target whose source lies in the fuzz/ folder beside
// the tests' data folder: fuzz/seeds/<target>/.
inline std::filesystem::path FuzzSeedFolder(const char* testData, const char* target) {
    return std::filesystem::path(testData).parent_path().parent_path() / "fuzz" / "seeds" / target;
}

inline std::map<std::string, std::vector<unsigned char>> KeptFuzzInputs(const std::filesystem::path& folder) {
    std::map<std::string, std::vector<unsigned char>> inputs;
    std::error_code ec;
    for (const auto& f : std::filesystem::directory_iterator(folder, ec))
        if (f.is_regular_file()) inputs[f.path().filename().string()] = ReadFuzzInput(f.path());
    return inputs;
}
