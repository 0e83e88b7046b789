/*
 * Checks the path from a help reference to a URL: the text is split into file and keyword, the
 * file is looked up by its bare name on the help path, and the keyword becomes the fragment. The
 * splitting needs no files, while the other tests use the folder and recorder of HelpFolders.
 */
#include "shell/help/help_reference.h"

#include <gtest/gtest.h>

#include <string>

#include "shell/help/help_calls.h"
#include "shell/help/tests/help_fixture.h"

namespace {

TEST(HelpReference, SplitsAtTheFirstMarkAndWithoutOneAllIsTheFile) {
    struct Case {
        const char* text;
        const char* file;
        const char* keyword;
    };
    const Case cases[] = {
        {"plexa.hlp!Shapes!x", "plexa.hlp", "Shapes!x"},
        {"file!#200", "file", "#200"},
        {"other.hlp", "other.hlp", ""},
        {"!Glue", "", "Glue"},
        {"", "", ""},
        {"averyveryverylongname.hlp!keyword", "averyveryveryl", "keyword"},  // cut to the buffer
    };
    for (const Case& c : cases) {
        // The buffers start as "x" so that an empty result proves they were written. The 15 bytes
        // for the file hold 14 characters and the zero, which cuts the long name to
        // "averyveryveryl"; its keyword is unaffected by the cut.
        char file[15] = "x", keyword[16] = "x";
        SplitHelpReference(c.text, file, sizeof file, keyword, sizeof keyword);
        EXPECT_STREQ(file, c.file) << c.text;
        EXPECT_STREQ(keyword, c.keyword) << c.text;
    }
}

using HelpFiles = helptest::HelpFolders;

// Only the name of a help file counts: it opens from the help folders or not at all.
TEST_F(HelpFiles, OpenOnlyByTheirNameFromTheHelpFolders) {
    char found[265];
    EXPECT_TRUE(FindHelpFileOnHelpPath("other.hlp", found, sizeof found));
    // A copy is needed because the next lookups write into the same buffer.
    const std::string inFolder = found;
    EXPECT_NE(inFolder.find("other.hlp"), std::string::npos);
    for (const char* name : {"C:\\elsewhere\\other.hlp", "../../other.hlp", "d:other.hlp"}) {
        EXPECT_TRUE(FindHelpFileOnHelpPath(name, found, sizeof found)) << name;
        EXPECT_EQ(inFolder, found) << name;
    }
    for (const char* name : {"missing.hlp", "", "..", "C:\\elsewhere\\", "/etc/passwd"}) {
        EXPECT_FALSE(FindHelpFileOnHelpPath(name, found, sizeof found)) << name;
        // The buffer still held the path from the successful lookups, so this shows that a failed
        // lookup empties it.
        EXPECT_STREQ(found, "") << name;
    }
    rsvd_appcb.HelpPath = nullptr;
    EXPECT_FALSE(FindHelpFileOnHelpPath("other.hlp", found, sizeof found));
}

// A keyword "#" and a number is a context; anything else a keyword; none the contents.
TEST_F(HelpFiles, KeywordsContextsAndContents) {
    // "#200" loses its mark and becomes a context. "#0" and "#12x" keep theirs, because zero and a
    // number with trailing letters count as keywords.
    ShowHelpKeyword("other.hlp", "#200");
    ShowHelpKeyword("other.hlp", "#0");
    ShowHelpKeyword("other.hlp", "#12x");
    ShowHelpKeyword("other.hlp", "Glue");
    ShowHelpKeyword("", "");
    // Nothing is recorded for the missing file, so seven calls give six URLs.
    ShowHelpKeyword("missing.hlp", "Glue");
    ShowMenuHelp("C:\\program\\PLEXA.HLP", 1044, false);
    const std::vector<std::string> expected = {Url("other.hlp", "200"), Url("other.hlp", "#0"),
                                               Url("other.hlp", "#12x"), Url("other.hlp", "Glue"),
                                               Url("PLEXA.HLP"), Url("PLEXA.HLP", "1044")};
    EXPECT_EQ(helptest::Shown(), expected);
    EXPECT_TRUE(IsHelpEngineUsed());
    CloseHelp();
    EXPECT_FALSE(IsHelpEngineUsed());
}

}  // namespace
