// The resource script grammar and the byte layouts the compiler produces.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/test_env.h"
#include "tools/rc/rc_compiler.h"

namespace fs = std::filesystem;

namespace {

// Taking int lets a test mix character literals and values such as 0xFF in one brace list without
// narrowing errors. Each entry keeps its low eight bits, so a WORD has to be written out as two
// entries, low byte first.
std::vector<uint8_t> V(std::initializer_list<int> v) {
    std::vector<uint8_t> out;
    for (int b : v) out.push_back(static_cast<uint8_t>(b));
    return out;
}
// Gives the text's bytes with no terminating NUL, which is how a text item lies in resource data.
std::vector<uint8_t> V(const std::string& s) { return std::vector<uint8_t>(s.begin(), s.end()); }

// The bool result is dropped because the tests look at error and resources instead. The default
// name t.rc is the prefix that the expected messages carry.
rc::Result Compile(const std::string& text, const std::string& file = "t.rc") {
    rc::Result r;
    rc::CompileText(text, file, rc::Options{}, r);
    return r;
}

// The string of a compiled block, read as the loader reads it.
std::string StringIn(const rc::Resource& block, int index) {
    // Each entry is a little-endian 16-bit length followed by that many bytes, so a string is
    // reached only by stepping over those before it. There is no end check: index must name an
    // entry that the block holds, 0 to 15 for a full block.
    size_t pos = 0;
    for (int i = 0;; ++i) {
        size_t len = block.data[pos] | (block.data[pos + 1] << 8);
        pos += 2;
        if (i == index) return std::string(block.data.begin() + pos, block.data.begin() + pos + len);
        pos += len;
    }
}

// A string's id gives its block as id / 16 + 1 and its place in it as id % 16. Ids 0 and 1
// therefore share block 1 although two STRINGTABLE statements define them, while 17 lands in block
// 2, place 1.
TEST(ResourceCompiler, StringTablesAreBlocksOfSixteenCountedStrings) {
    rc::Result r = Compile("STRINGTABLE { 1 \"ab\" 17, \"c\" }\nSTRINGTABLE BEGIN 0 \"z\" END\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    // An ASSERT and not an EXPECT, because the lines below index the vector and must not run when
    // it is shorter.
    ASSERT_EQ(r.resources.size(), 2u);
    std::vector<uint8_t> block1 = V({1, 0, 'z', 2, 0, 'a', 'b'});
    // The fourteen places without a string still take a zero length of two bytes each; without
    // them the block could not be walked by index.
    block1.resize(block1.size() + 14 * 2, 0);
    std::vector<uint8_t> block2 = V({0, 0, 1, 0, 'c'});
    block2.resize(block2.size() + 14 * 2, 0);
    EXPECT_EQ(r.resources[0].typeId, 6);
    EXPECT_EQ(r.resources[0].nameId, 1);
    EXPECT_EQ(r.resources[0].data, block1);
    EXPECT_EQ(r.resources[1].nameId, 2);
    EXPECT_EQ(r.resources[1].data, block2);
}

TEST(ResourceCompiler, StringTextIsCodePage1252) {
    struct Case {
        const char* literal;
        // A std::string and not a char pointer, since one case ends in a NUL byte that belongs to
        // the text. That case passes its length, 7, to keep the NUL in the comparison.
        std::string bytes;
    } cases[] = {
        {R"("a""b")", "a\"b"},
        {R"("\x41\101\n\t\\\"\0")", std::string("AA\n\t\\\"\0", 7)},
        {"\"\xC3\xA9\xE2\x82\xAC\"", "\xE9\x80"},  // é €
        {"\"\xE2\x80\x94\xC5\xA0\"", "\x97\x8A"},  // — Š
        {R"("\x81")", "\x81"},                      // escapes give bytes as they are
        {R"("x" "y")", "xy"},
    };
    for (const Case& c : cases) {
        rc::Result r = Compile(std::string("STRINGTABLE { 0 ") + c.literal + " }");
        ASSERT_TRUE(r.error.empty()) << c.literal << ": " << r.error;
        EXPECT_EQ(StringIn(r.resources[0], 0), c.bytes) << c.literal;
    }
}

TEST(ResourceCompiler, DataItemsAndExpressions) {
    // The parentheses in B matter: B * 2 is (3 + 1) * 2 = 8, where bare text would give 3 + 1 * 2
    // = 5. Subtraction groups from the left, so 10 - 2 - 3 is 5 and not 11. The last two numbers
    // are the ends of what a WORD accepts, unsigned 65535 and signed -32768.
    rc::Result r = Compile(
        "#define A 3\n#define B (A + 1)\n"
        "1 RCDATA { A, B * 2, ~0, 0x12345678L, -1L, 1 | 6 & 3, 10 - 2 - 3, \"x\", '00 ff', 65535, -32768 }\n"
        "2 1020 MOVEABLE DISCARDABLE { 1L 2 }\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.resources.size(), 2u);
    EXPECT_EQ(r.resources[0].typeId, 10);
    // Items are packed without padding: the single byte of "x" puts the words after it at odd
    // offsets.
    EXPECT_EQ(r.resources[0].data, V({3, 0, 8, 0, 0xFF, 0xFF, 0x78, 0x56, 0x34, 0x12, 0xFF, 0xFF, 0xFF, 0xFF, 3, 0,
                                      5, 0, 'x', 0, 0xFF, 0xFF, 0xFF, 0x00, 0x80}));
    EXPECT_EQ(r.resources[1].typeId, 1020);
    // The suffix L widens only its own item, so 1L takes four bytes and the 2 after it takes two.
    // The comma between items may be left out.
    EXPECT_EQ(r.resources[1].data, V({1, 0, 0, 0, 2, 0}));
}

TEST(ResourceCompiler, BitmapWrittenInPlace) {
    rc::Result r = Compile("5 BITMAP { 40L, 8L, 1L, 1, 1, 0L, 0L, 0L, 0L, 0L, 0L, '00 00 00 00 ff ff ff 00', 'a5 00 00 00' }\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.resources.size(), 1u);
    EXPECT_EQ(r.resources[0].typeId, 2);
    // The header takes 40 bytes (three DWORDs, two WORDs, six DWORDs), the two palette entries 8
    // and the one padded pixel row 4. That makes 52, with the first pixel byte at 40 + 8 = 48.
    ASSERT_EQ(r.resources[0].data.size(), 52u);
    EXPECT_EQ(r.resources[0].data[48], 0xA5);
}

TEST(ResourceCompiler, NamesIncludesAndConditionals) {
    fs::path dir = fs::path(TestRootDir()) / "inc";
    fs::create_directories(dir / "sub");
    // Each unnamed stream closes at the end of its statement, so the files are complete on disk
    // before the compiler opens them. The C declaration in ids.h would be a syntax error in a
    // script; it passes because only directives count in a .h file.
    std::ofstream(dir / "ids.h") << "#ifndef IDS_H\n#define IDS_H\n#define ID_ONE 1 /* one */\n"
                                    "int not_for_the_compiler(void);\n#endif\n";
    // The path climbs out of sub, so it resolves only when taken relative to more.rc itself and
    // not to main.rc.
    std::ofstream(dir / "sub" / "more.rc") << "#include \"../ids.h\"\nID_ONE RCDATA { \"inc\" }\n";
    // Binary mode and the explicit length keep the zero byte in the middle of the three.
    std::ofstream(dir / "data.bin", std::ios::binary) << std::string("\x01\x00\x02", 3);
    // In the script the last path reads sub\\..\\data.bin, which the string escapes turn into
    // single backslashes. It must lead to the same data.bin as the line before it.
    std::ofstream(dir / "main.rc") << "#include \"ids.h\"\n#include \"sub/more.rc\"\n"
                                      "#ifdef ID_ONE\n2 RCDATA { 2 }\n#else\n2 RCDATA { 3 }\n#endif\n"
                                      "#ifndef ID_ONE\nthis is skipped\n#endif\n"
                                      "MyName RCDATA \"data.bin\"\n"
                                      "3 RCDATA \"sub\\\\..\\\\data.bin\"\n";
    rc::Result r;
    ASSERT_TRUE(rc::CompileFile((dir / "main.rc").string(), rc::Options{}, r)) << r.error;
    ASSERT_EQ(r.resources.size(), 4u);
    EXPECT_EQ(r.resources[0].nameId, 1);
    EXPECT_EQ(r.resources[0].data, V("inc"));
    EXPECT_EQ(r.resources[1].data, V({2, 0}));
    // Resource 3 comes before MyName here although the script defines it later.
    EXPECT_EQ(r.resources[2].nameId, 3);
    EXPECT_EQ(r.resources[2].data, V({1, 0, 2}));
    EXPECT_FALSE(r.resources[3].nameIsId);  // names sort after ids
    EXPECT_EQ(r.resources[3].name, "MYNAME");
    EXPECT_EQ(r.depends.size(), 6u);  // the script, ids.h twice, more.rc, the data file twice
}

// A dialog becomes the template the dialog manager reads: header, menu,
// class, caption and font as wide texts, then each control on a DWORD
// boundary with its predefined class as 0xFFFF and an atom.
TEST(ResourceCompiler, DialogMarkupBecomesATemplate) {
    rc::Result r = Compile(
        "#define IDC_MSG 10\n"
        "AB DIALOG DISCARDABLE 10, 20, 100, 50\n"
        "STYLE DS_MODALFRAME | WS_POPUP | WS_SYSMENU\n"
        "CAPTION \"Pr\xC3\xA9\"\n"
        "FONT 8, \"MS\"\n"
        "BEGIN\n"
        "    LTEXT \"Hi\", IDC_MSG, 1, 2, 30, 8\n"
        "    DEFPUSHBUTTON \"OK\", 1, 3, 4, 40, 14, NOT WS_TABSTOP\n"
        "    CONTROL \"\", 7, \"MyClass\", WS_BORDER, 0, 0, 5, 6, 8L\n"
        "END\n");
    ASSERT_TRUE(r.error.empty()) << r.error;
    ASSERT_EQ(r.resources.size(), 1u);
    const rc::Resource& d = r.resources[0];
    EXPECT_EQ(d.typeId, 5);
    EXPECT_EQ(d.name, "AB");
    // Widens each byte by adding a zero high byte and ends with a zero word, so an empty text
    // gives just two zero bytes. This is right only for characters whose code page 1252 value
    // equals their Unicode value, as with 0xE9; bytes 0x80 to 0x9F would need a table.
    auto w = [](const std::string& s) {
        std::vector<uint8_t> out;
        for (unsigned char c : s) out.insert(out.end(), {c, 0});
        out.insert(out.end(), {0, 0});
        return out;
    };
    auto cat = [](std::vector<uint8_t>& a, const std::vector<uint8_t>& b) { a.insert(a.end(), b.begin(), b.end()); };
    // The style is 0x80C800C0, more than the STYLE line asks for: CAPTION adds WS_CAPTION
    // (0x00C00000) and FONT adds DS_SETFONT (0x40). After the extended style come the control
    // count 3, the four coordinates, and a zero word each for no menu and no class.
    std::vector<uint8_t> want = V({0xC0, 0x00, 0xC8, 0x80, 0, 0, 0, 0, 3, 0, 10, 0, 20, 0, 100, 0, 50, 0, 0, 0, 0, 0});
    cat(want, w("Pr\xE9"));
    cat(want, V({8, 0}));
    cat(want, w("MS"));
    while (want.size() % 4) want.push_back(0);
    // LTEXT: child, visible, group, SS_LEFT.
    cat(want, V({0x00, 0x00, 0x02, 0x50, 0, 0, 0, 0, 1, 0, 2, 0, 30, 0, 8, 0, 10, 0, 0xFF, 0xFF, 0x82, 0}));
    cat(want, w("Hi"));
    // A zero word says that the control has no creation data. Padding goes before a control and
    // not after the last one, so the finished template ends at 142 bytes, which is no multiple of
    // 4.
    cat(want, V({0, 0}));
    while (want.size() % 4) want.push_back(0);
    // DEFPUSHBUTTON with its tab stop taken away.
    cat(want, V({0x01, 0x00, 0x00, 0x50, 0, 0, 0, 0, 3, 0, 4, 0, 40, 0, 14, 0, 1, 0, 0xFF, 0xFF, 0x80, 0}));
    cat(want, w("OK"));
    cat(want, V({0, 0}));
    while (want.size() % 4) want.push_back(0);
    // CONTROL of a named class, with an extended style.
    cat(want, V({0x00, 0x00, 0x80, 0x50, 8, 0, 0, 0, 0, 0, 0, 0, 5, 0, 6, 0, 7, 0}));
    // A class that is not predefined is stored as its wide name in the place where the other two
    // controls have 0xFFFF and an atom.
    cat(want, w("MyClass"));
    cat(want, w(""));
    cat(want, V({0, 0}));
    EXPECT_EQ(d.data, want);

    // In order: a missing height, an unknown control, an unknown dialog statement, and a control
    // that breaks off after its y. Only the presence of an error is checked, not its wording.
    for (const char* bad : {"X DIALOG 0, 0, 10 BEGIN END\n", "X DIALOG 0,0,1,1 BEGIN SLIDER 1, 0,0,1,1 END\n",
                            "X DIALOG 0,0,1,1 WIDTH 3 BEGIN END\n", "X DIALOG 0,0,1,1 BEGIN LTEXT \"a\", 1, 0, 0\n"})
        EXPECT_FALSE(Compile(bad).error.empty()) << bad;
}

TEST(ResourceCompiler, ErrorsNameTheLine) {
    struct Case {
        const char* script;
        const char* message;
    } cases[] = {
        {"\nSTRINGTABLE { 1 \"\xCE\xA9\" }", "t.rc:2: a character in this string is not in code page 1252"},
        {"STRINGTABLE { 1 \"\xC3(\" }", "t.rc:1: a character in this string is not in code page 1252"},
        {"STRINGTABLE { 1 \"a\"\n 1 \"b\" }", "t.rc:2: string 1 defined twice"},
        {"STRINGTABLE { 1 }", "t.rc:1: expected the string's text"},
        {"STRINGTABLE { 1 \"a\" ", "t.rc:1: STRINGTABLE not closed"},
        {"1 RCDATA { 70000 }", "t.rc:1: value does not fit in a WORD (write L for a DWORD)"},
        {"1 RCDATA { 0x100000000L }", "t.rc:1: number too large"},
        {"1 RCDATA { 1 }\n1 RCDATA { 2 }", "t.rc:2: resource 1 defined twice"},
        {"1 RCDATA { \"abc }", "t.rc:1: unterminated string"},
        {"1 RCDATA { '0A F' }", "t.rc:1: a byte list holds pairs of hexadecimal digits"},
        {"1 RCDATA { 1 / 0 }", "t.rc:1: division by zero"},
        {"1 RCDATA { L\"x\" }", "t.rc:1: wide strings are not supported"},
        {"1 RCDATA { 1 @ }", "t.rc:1: unexpected character '@'"},
        {"70000 RCDATA { }", "t.rc:1: a resource id must be 0 to 65535"},
        {"1 MENU { }", "t.rc:1: unknown resource type MENU"},
        {"1 BITMAP \"missing.bmp\"", "t.rc:1: cannot find file missing.bmp"},
        {"1 BITMAP { 12L, 1, 1 }", "t.rc:1: a bitmap written in place begins with its 40-byte header"},
        {"#define F(x) x", "t.rc:1: function-like macros are not supported"},
        {"#if 1\n", "t.rc:1: unsupported directive #if"},
        {"#ifdef X\n", "t.rc:2: #if without #endif"},
        {"#endif\n", "t.rc:1: #endif without #if"},
        {"#define A A\n1 RCDATA { A }", "t.rc:2: macro A expands without end"},
        {"/* open", "t.rc:1: unterminated comment"},
        {"#include \"nope.h\"", "t.rc:1: cannot find include file nope.h"},
    };
    for (const Case& c : cases) {
        rc::Result r = Compile(c.script);
        EXPECT_EQ(r.error, c.message) << c.script;
        // A failed compile hands out nothing, not even resources that were good before the error,
        // such as the first of the two with id 1.
        EXPECT_TRUE(r.resources.empty());
    }
}

TEST(ResourceCompiler, DamagedIconAndBitmapFilesAreRefused) {
    fs::path dir = fs::path(TestRootDir()) / "bad";
    fs::create_directories(dir);
    // One image whose size runs past the end of the file.
    std::string ico("\0\0\1\0\1\0\x10\x10\0\0\1\0\1\0\xFF\xFF\0\0\x16\0\0\0", 22);
    // The 22 bytes are a 6-byte header and one 16-byte entry. The entry claims 0xFFFF bytes at
    // offset 22, exactly where the file stops.
    std::ofstream(dir / "bad.ico", std::ios::binary) << ico;
    std::ofstream(dir / "bad.bmp", std::ios::binary) << "XX not a bitmap at all....";
    std::ofstream(dir / "t.rc") << "1 ICON \"bad.ico\"\n";
    rc::Result r;
    EXPECT_FALSE(rc::CompileFile((dir / "t.rc").string(), rc::Options{}, r));
    // Searches within the message because it begins with the script's full path, which depends on
    // the test folder.
    EXPECT_NE(r.error.find("not an icon file"), std::string::npos) << r.error;
    // Opening the stream again truncates t.rc, so each round compiles a single statement. The type
    // word in bad.ico is 1, for icons, where a cursor file has 2.
    std::ofstream(dir / "t.rc") << "1 CURSOR \"bad.ico\"\n";  // an icon is no cursor
    EXPECT_FALSE(rc::CompileFile((dir / "t.rc").string(), rc::Options{}, r));
    EXPECT_NE(r.error.find("not a cursor file"), std::string::npos) << r.error;
    std::ofstream(dir / "t.rc") << "1 BITMAP \"bad.bmp\"\n";
    EXPECT_FALSE(rc::CompileFile((dir / "t.rc").string(), rc::Options{}, r));
    EXPECT_NE(r.error.find("not a bitmap file"), std::string::npos) << r.error;
}

TEST(ResourceCompiler, SourceRegistersOrExports) {
    rc::Result r = Compile("1 RCDATA { 1 }");
    // These checks look for literal pieces of the generated source, so its identifiers and spacing
    // are fixed by this test. The two forms exclude each other: without exportDirectory the
    // exported function must not appear.
    std::string reg = rc::WriteSource(r, "plexa32", false, "t.rc");
    EXPECT_NE(reg.find("PlexaResourceRegistration kRegistration(&kDirectory)"), std::string::npos);
    EXPECT_EQ(reg.find("PlexaModuleResources"), std::string::npos);
    std::string exp = rc::WriteSource(r, "plxtk32", true, "t.rc");
    EXPECT_NE(exp.find("PLEXA_MODULE_EXPORT const PlexaResourceDirectory* PlexaModuleResources()"), std::string::npos);
    EXPECT_NE(exp.find("\"plxtk32\""), std::string::npos);
    // No module name: the directory belongs to the executable that links it.
    std::string own = rc::WriteSource(r, "", false, "t.rc");
    // An empty module name is written as a null pointer and not as an empty string literal.
    EXPECT_NE(own.find("kDirectory = {nullptr, kEntries"), std::string::npos);
}

}  // namespace
