// gtest entry point shared by every test executable. Each run gets a fresh
// settings folder (PLEXA_WINDIR) and a fresh temporary folder so tests never
// touch the user's own settings and can run in parallel.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>

#include "tests/support/test_env.h"

namespace {
std::string g_root;
}

const std::string& TestRootDir() { return g_root; }

int main(int argc, char** argv) {
    char tmpl[] = "/tmp/plexa-test-XXXXXX";
    if (!mkdtemp(tmpl)) return 2;
    g_root = tmpl;
    std::filesystem::create_directories(g_root + "/windir");
    std::filesystem::create_directories(g_root + "/tmp");
    setenv("PLEXA_WINDIR", (g_root + "/windir").c_str(), 1);
    setenv("TMPDIR", (g_root + "/tmp").c_str(), 1);
    setenv("PLEXA_BACKEND", "headless", 1);
    // Running copies find each other in this folder: each test program alone.
    std::filesystem::create_directories(g_root + "/run");
    setenv("XDG_RUNTIME_DIR", (g_root + "/run").c_str(), 1);
    ::testing::InitGoogleTest(&argc, argv);
    int rc = RUN_ALL_TESTS();
    std::error_code ec;
    std::filesystem::remove_all(g_root, ec);
    return rc;
}
