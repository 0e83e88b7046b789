// Files and folders of the setup tests, under the run's scratch folder.
#pragma once

#include <sys/stat.h>

#include <fstream>
#include <iterator>
#include <string>

#include "tests/support/test_env.h"

namespace setup_test {

// A folder of the scratch folder, made when missing.
inline std::string Scratch(const std::string& name) {
    const std::string dir = TestRootDir() + "/" + name;
    mkdir(dir.c_str(), 0755);
    return dir;
}

inline void Write(const std::string& path, const std::string& bytes, mode_t mode = 0644) {
    std::ofstream(path, std::ios::binary) << bytes;
    chmod(path.c_str(), mode);
}

inline std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace setup_test
