// File kinds by name, the titles of document windows with their numbers,
// and the show mode of a new view.
#include "shell/windows/document_windows.h"

#include <gtest/gtest.h>

#include "shell/windows/file_kinds.h"

namespace {

TEST(FileKinds, ComeFromDefaultNamesExtensionsAndTheClipboardFile) {
    const struct {
        const char* name;
        bool useDefault;
        WORD kind;
    } kCases[] = {
        {"Drawing12", false, 1},          {"C:\\plans\\Stencil3", false, 2}, {"Template1", false, 3},
        {"Workspac7", false, 4},          {"drawing12", false, 0},           {"drawing12", true, 1},
        {"Drawings12", false, 0},         {"plan.pxd", false, 1},            {"/home/ann/BASIC.PXS", false, 2},
        {"a.pxt", false, 3},              {"a.PxW", false, 4},               {"PLEXA.HLP", false, 6},
        {"a.pxdx", false, 0},             {"a.pxdx", true, 1},               {"$$$MLCLP.ZUV", false, 5},
        {"$$$mlclp.zuv", false, 0},       {"dir.pxs\\plan", false, 0},       {"", true, 0},
        {nullptr, true, 0},               {"12", false, 0},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(GetFileKindOfName(c.name, c.useDefault), c.kind) << (c.name ? c.name : "null") << " " << c.useDefault;
}

TEST(WindowTitles, JoinTheirPartsAndShortenPast74) {
    WindowTitleParts parts;
    parts.base = "plan.pxd";
    EXPECT_EQ(ComposeWindowTitle(parts), "plan.pxd");
    parts.object = "Page-1";
    parts.number = 1;  // the second window on the page
    EXPECT_EQ(ComposeWindowTitle(parts), "plan.pxd:Page-1 - 2");
    parts.brackets = true;
    EXPECT_EQ(ComposeWindowTitle(parts), "{plan.pxd:Page-1 - 2}");
    parts.brackets = false;
    parts.number = 0;
    parts.type = "Stencil";
    parts.sheet = "Sheet.4";
    EXPECT_EQ(ComposeWindowTitle(parts), "plan.pxd:Stencil:Page-1:Sheet.4");
    // Too long: the base, an ellipsis and the most specific part.
    parts.base = std::string(30, 'b') + "...";
    parts.object = std::string(32, 'o');
    EXPECT_EQ(ComposeWindowTitle(parts), parts.base + ":...:Sheet.4");
    parts.sheet.clear();
    EXPECT_EQ(ComposeWindowTitle(parts).size(), 74u);  // just fits
    parts.number = 1;
    EXPECT_EQ(ComposeWindowTitle(parts), parts.base + ":...:" + parts.object);
    // An embedded document names its container, cut past 32 characters.
    WindowTitleParts embedded;
    embedded.base = "Drawing";
    embedded.embedded = true;
    embedded.container = std::string(40, 'c');
    EXPECT_EQ(ComposeWindowTitle(embedded), "Drawing in " + std::string(29, 'c') + "...");
    // A document name past 33 characters keeps 30 and "...".
    EXPECT_EQ(ShortenTitleBase(std::string(34, 'x')), std::string(30, 'x') + "...");
    EXPECT_EQ(ShortenTitleBase(std::string(33, 'x')), std::string(33, 'x'));
}

TEST(WindowNumbers, TakeTheSmallestFreeOne) {
    EXPECT_EQ(NumberWindowOfDocument({}), 0);
    EXPECT_EQ(NumberWindowOfDocument({0}), 1);  // the second window: " - 2"
    EXPECT_EQ(NumberWindowOfDocument({1}), 0);  // the first closed, another opened: no number
    EXPECT_EQ(NumberWindowOfDocument({0, 1, 2, 3, 4, 5, 6, 7, 8}), 9);
    EXPECT_EQ(NumberWindowOfDocument({0, 1, 2, 3, 4, 5, 6, 7, 8, 12}), 13);
}

TEST(OpenShowModes, OnlyADrawingOpensMaximised) {
    EXPECT_EQ(OpenShowMode(kViewTypeDrawing, true, true, 0), kShowMaximised);
    EXPECT_EQ(OpenShowMode(kViewTypeDrawing, true, true, kShowNormal), kShowMaximised);
    EXPECT_EQ(OpenShowMode(kViewTypeDrawing, true, false, kShowNormal), kShowNormal);
    EXPECT_EQ(OpenShowMode(kViewTypeDrawing, false, true, 0), 0);
    EXPECT_EQ(OpenShowMode(kViewTypeDrawing, true, true, kShowMinimised), kShowMinimised);
    // A Formgrid window never opens maximised, even asked to.
    EXPECT_EQ(OpenShowMode(kViewTypeFormgrid, true, true, 0), kShowNormal);
    EXPECT_EQ(OpenShowMode(kViewTypeFormgrid, true, false, kShowMaximised), kShowNormal);
    EXPECT_EQ(OpenShowMode(kViewTypeStencil, true, true, kShowNormal), kShowNormal);
}

}  // namespace
