/*
 * Parses small texts held in memory and compares the words, the kept lines and the bytes written
 * back, then checks which names a dictionary list yields; no file is touched.
 */
#include "spelling/word_list.h"

#include <gtest/gtest.h>

#include <string>

namespace {
WordList Parse(const std::string& s) { return ParseWordList(s.data(), s.size()); }

TEST(WordList, WordsAreLinesWithoutCommentsBlanksOrLineEnds) {
    WordList l = Parse("# my words\r\nPlexa\n  colour \t\r\n\n   # indented comment\nteh\rold\r\nlast");
    EXPECT_EQ(l.words, (std::vector<std::string>{"Plexa", "colour", "teh", "old", "last"}));
    ASSERT_EQ(l.lines.size(), 8u);
    EXPECT_EQ(l.lines[0], "# my words");
    EXPECT_EQ(l.lines[4], "   # indented comment");
}

TEST(WordList, ANulEndsItsLine) {
    // The length is passed because a C string would stop at the NUL: "ab", NUL, "cd", LF and "ef"
    // make 8 bytes.
    WordList l = Parse(std::string("ab\0cd\nef", 8));
    EXPECT_EQ(l.words, (std::vector<std::string>{"ab", "ef"}));
}

TEST(WordList, WritingBackKeepsTheLinesAndAppendsTheAddedWords) {
    WordList l = Parse("# mine\nzorblat\n\n");
    EXPECT_EQ(WordListFileBytes(l.lines, {"quuxish", "blorf"}), "# mine\nzorblat\n\nquuxish\nblorf\n");
    EXPECT_EQ(WordListFileBytes({}, {}), "");
}
}  // namespace

#include "spelling/dictionary_list.h"

namespace {
TEST(DictionaryList, PlainNamesBetweenSeparatorsAndNoPaths) {
    // The two long names mark the limit: 65 characters are dropped, 64 are kept.
    std::string text = "en_US en_GB;en_AU,\r\n\tde-DE ../en_US /usr/x " + std::string(65, 'a') + " " +
                       std::string(64, 'b');
    EXPECT_EQ(ParseDictionaryList(text.data(), text.size()),
              (std::vector<std::string>{"en_US", "en_GB", "en_AU", "de-DE", std::string(64, 'b')}));
    EXPECT_TRUE(ParseDictionaryList("", 0).empty());
}
}  // namespace
