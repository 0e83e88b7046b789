// A saved drawing printed as a user prints it, `plexa32 /p` in a process of
// its own (its own settings folder), and what the PDF beside it shows: its
// words with their places (pdftotext) and its pixels (pdftoppm).
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "tests/support/command_output.h"
#include "tests/support/test_env.h"

namespace printed_drawing {

namespace fs = std::filesystem;

struct Word {
    std::string text;
    double x, y;    // the middle of the word, in inches from the page's bottom left
    double height;  // of its box, in points
};

// Prints the drawing; the PDF's path.
inline fs::path Print(const fs::path& drawing) {
    const fs::path pdf = fs::path(drawing).replace_extension(".pdf");
    fs::remove(pdf);
    const std::string settings = TestRootDir() + "/print-settings";
    fs::create_directories(settings);
    // A run folder of its own: the copy started in this process is no copy
    // the printing one could hand its file to.
    const std::string run = TestRootDir() + "/print-run";
    fs::create_directories(run);
    const std::string command = "XDG_RUNTIME_DIR='" + run + "' PLEXA_WINDIR='" + settings +
                                "' PLEXA_BACKEND=headless '" PLEXA_PROGRAM_DIR
                                "/plexa32' /p '" + drawing.string() + "' >/dev/null 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0) << drawing;
    EXPECT_TRUE(fs::exists(pdf)) << pdf;
    return pdf;
}

// The words of the first page of a letter-sized PDF.
inline std::vector<Word> ReadWords(const fs::path& pdf) {
    const std::string words = CommandOutput("pdftotext -bbox '" + pdf.string() + "' -");
    const std::regex word(R"re(xMin="([0-9.]+)" yMin="([0-9.]+)" xMax="([0-9.]+)" yMax="([0-9.]+)">([^<]*)<)re");
    std::vector<Word> out;
    for (auto it = std::sregex_iterator(words.begin(), words.end(), word); it != std::sregex_iterator(); ++it) {
        const auto& m = *it;
        const double x = (std::stod(m[1]) + std::stod(m[3])) / 2 / 72;
        const double y = 11 - (std::stod(m[2]) + std::stod(m[4])) / 2 / 72;
        out.push_back({m[5], x, y, std::stod(m[4]) - std::stod(m[2])});
    }
    return out;
}

inline std::vector<Word> PrintAndRead(const fs::path& drawing) { return ReadWords(Print(drawing)); }

// The first page in grey at 72 pixels an inch, one byte a pixel from the top left.
struct PrintedPage {
    int width = 0, height = 0;
    std::vector<unsigned char> grey;
    // The darkest pixel within `reach` pixels of a page point (inches from the
    // bottom left of a letter page); 255 off the page.
    int DarkestNear(double x, double y, int reach = 2) const {
        const int cx = static_cast<int>(x * 72 + 0.5), cy = static_cast<int>((11 - y) * 72 + 0.5);
        int darkest = 255;
        for (int py = cy - reach; py <= cy + reach; ++py)
            for (int px = cx - reach; px <= cx + reach; ++px)
                if (px >= 0 && py >= 0 && px < width && py < height) darkest = std::min(darkest, int(grey[py * width + px]));
        return darkest;
    }
};

inline PrintedPage ReadPixels(const fs::path& pdf) {
    const fs::path stem = fs::path(pdf).replace_extension("");
    const std::string command = "pdftoppm -r 72 -gray -singlefile -f 1 -l 1 '" + pdf.string() + "' '" + stem.string() + "'";
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    PrintedPage page;
    std::ifstream in(stem.string() + ".pgm", std::ios::binary);
    std::string magic;
    int most = 0;
    in >> magic >> page.width >> page.height >> most;
    in.get();
    EXPECT_EQ(magic, "P5");
    if (magic != "P5" || page.width <= 0 || page.height <= 0) return {};
    page.grey.resize(static_cast<size_t>(page.width) * page.height);
    in.read(reinterpret_cast<char*>(page.grey.data()), static_cast<std::streamsize>(page.grey.size()));
    return page;
}

}  // namespace printed_drawing
