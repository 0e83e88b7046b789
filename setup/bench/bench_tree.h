// The benchmarks' install source: 2,000 files of 20-180 KB in 20 folders
// (198 MB) and the main program's file, made into an install source, with
// HOME, the XDG folders and TMPDIR pointed into the same scratch folder.
#pragma once

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <random>
#include <string>

#include "setup/setupmain/install_source.h"
#include "setup/support/run_and_wait.h"

struct BenchTree {
    std::string root, program, source;
    BenchTree() {
        char name[] = "/tmp/plexa-setup-bench-XXXXXX";
        root = mkdtemp(name);
        program = root + "/program";
        source = root + "/source";
        mkdir(program.c_str(), 0755);
        mkdir(source.c_str(), 0755);
        std::mt19937 random(96);
        std::uniform_int_distribution<int> size(20 * 1024, 180 * 1024);
        std::string bytes;
        for (int f = 0; f < 20; ++f) {
            const std::string folder = program + "/dir" + std::to_string(f);
            mkdir(folder.c_str(), 0755);
            for (int i = 0; i < 100; ++i) {
                bytes.resize(static_cast<size_t>(size(random)));
                for (size_t b = 0; b < bytes.size(); b += 64) bytes[b] = static_cast<char>(random());
                std::ofstream(folder + "/file" + std::to_string(i) + ".pxd", std::ios::binary) << bytes;
            }
        }
        // The main program's file makes the source a full setup.
        std::ofstream(program + "/plexa32") << "program";
        const std::string setupProgram = root + "/setupmain";
        std::ofstream(setupProgram) << "setup";
        std::string error;
        if (!MakeInstallSource(program, source, setupProgram, &error)) std::abort();
        for (const char* sub : {"/home", "/data", "/config", "/tmp"}) mkdir((root + sub).c_str(), 0755);
        setenv("HOME", (root + "/home").c_str(), 1);
        setenv("XDG_DATA_HOME", (root + "/home/.local/share").c_str(), 1);
        setenv("XDG_DATA_DIRS", (root + "/data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
        setenv("TMPDIR", (root + "/tmp").c_str(), 1);
        setenv("PLEXA_BACKEND", "headless", 1);
    }
    BenchTree(const BenchTree&) = delete;
    ~BenchTree() { RunAndWait(0, {"/bin/rm", "-rf", root}, 0); }
    void Clear(const std::string& sub) { RunAndWait(0, {"/bin/rm", "-rf", root + sub}, 0); }
};
