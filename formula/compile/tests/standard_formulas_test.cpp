/*
 * Checks the three operations on standard formulas: building a token stream from a StandardFormula
 * record, classifying a stream by its shape, and decoding it back into a record. The builder is
 * held against fixed bytes and against the compiler's output, then each kind is sent through
 * build, classify and decode. Later tests feed compiled texts and damaged byte arrays to the
 * classifier. Strings and sub-formulas live in reference-counted blocks that the tests must free,
 * and two tests compare LiveRefs before and after to find a leak.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/compile/standard_formulas.h"
#include "formula/compile/tests/engine_fixture.h"

using formula_test::CompileHex;
using formula_test::EngineTest;
using formula_test::Hex;

namespace {

constexpr WORD kPinXName = 0x6000, kPinYName = 0x6001;

class StandardFormulaTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // The count of 1 passed below leaves out the closing 0xFFFF row. The type has to be
        // registered before a test builds sub-formula blocks.
        static const TypeDescriptor kFormulaBlock[] = {
            {kFormulaBlockType, 0, 1, kKindArray, 0, nullptr, nullptr},
            {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kFormulaBlock, 1), 0);
    }
    // Starts from zeroed fields, with 0xFFFF standing for the formula's own sheet and both
    // references empty. A test then sets just the fields its kind uses.
    static StandardFormula Record(WORD kind) {
        StandardFormula f{};
        f.kind = kind;
        f.sheet = 0xFFFF;
        MakeEmptyCellRef(&f.ref1);
        MakeEmptyCellRef(&f.ref2);
        return f;
    }
    // The built stream as hex, or "error N".
    static std::string Built(const StandardFormula& f) {
        BYTE out[kMaxFormulaLength] = {};
        ErrorCode e = BuildStandardFormula(out, sizeof out, f);
        // The buffer is shown on failure too, because a refused record still leaves a short
        // formula in it, which the tests check.
        if (e) return "error " + std::to_string(e) + ": " + Hex(out);
        return Hex(out);
    }
    static std::vector<BYTE> Compiled(const char* text) {
        BYTE out[kMaxFormulaLength] = {};
        WORD at, at2;
        EXPECT_EQ(CompileFormula(text, out, sizeof out, nullptr, 65535, &at, &at2), 0) << text;
        // The copy has the exact length, end token included, and is writable, which StripGuard
        // needs since it changes the stream in place.
        return std::vector<BYTE>(out, out + GetFormulaLength(out));
    }
    static std::vector<BYTE> Bytes(std::initializer_list<int> b) { return std::vector<BYTE>(b.begin(), b.end()); }
    // The caller owns the block and frees it with DeleteStringBlock; the builder does not take it
    // over.
    BlockRef* NewString(const char* text) {
        BlockRef* s = nullptr;
        EXPECT_NE(NewStringBlock(&s, AppStoreOwner(), text, static_cast<DWORD>(std::strlen(text))), nullptr);
        return s;
    }
};

// ---- Golden bytes ----

TEST_F(StandardFormulaTest, GoldenBytesOfTheBuiltKinds) {
    StandardFormula f = Record(1);
    f.n = 3;
    EXPECT_EQ(Built(f), "20 00 00 00 00 00 00 08 40 FE");  // a whole number is still code 32

    f = Record(2);
    f.n = 2 / 2.54;
    // The unit number serves as the token code: 69 is 0x45, and the value follows in eight bytes,
    // unconverted.
    f.unit = 69;
    BYTE cm[8];
    double v = 2 / 2.54;
    std::memcpy(cm, &v, 8);
    EXPECT_EQ(Built(f), "45 " + Hex(cm, 8) + " FE");

    f = Record(3);
    f.ref1 = CellRef{0xFFFF, 2, 10, 1};
    EXPECT_EQ(Built(f), "72 02 00 0A 01 00 FE");
    // An own-sheet reference leaves the sheet out and uses code 0x72. With another sheet the code
    // is 0x70 and the sheet number comes first, here 09 00.
    f.ref1.sheet = 9;
    EXPECT_EQ(Built(f), "70 09 00 02 00 0A 01 00 FE");

    f = Record(5);
    f.k = 0.5;
    EXPECT_EQ(Built(f), "75 02 60 20 00 00 00 00 00 00 E0 3F 05 FE");
    // For a name the order is the other way round: the name id 02 60 comes first and the sheet 07
    // 00 after it.
    f.sheet = 7;
    f.k = 2;
    EXPECT_EQ(Built(f), "74 02 60 07 00 20 00 00 00 00 00 00 00 40 05 FE");

    f = Record(8);
    // The record gives one reference, 1,10,0, but the stream holds four: 2,10,0 less 1,10,0, then
    // 2,10,1 less 1,10,1.
    f.ref1 = CellRef{0xFFFF, 1, 10, 0};
    f.k = 1;
    f.flag = 1;
    EXPECT_EQ(Built(f),
              "72 02 00 0A 00 00 72 01 00 0A 00 00 04 E4 72 02 00 0A 01 00 72 01 00 0A 01 00 04 E4 06 "
              "20 00 00 00 00 00 00 F0 3F 05 80 0F 40 FE");

    f = Record(15);
    EXPECT_EQ(Built(f), "75 18 60 20 00 00 00 00 00 00 E0 3F 75 02 60 05 04 75 04 60 03 FE");

    // Kind 35 takes nothing from the record; its names and the exponent 2 are fixed.
    f = Record(35);
    EXPECT_EQ(Built(f),
              "75 0C 60 75 0A 60 04 E4 20 00 00 00 00 00 00 00 40 07 75 0D 60 75 0B 60 04 E4 20 00 00 00 00 00 00 "
              "00 40 07 03 80 11 40 FE");

    f = Record(41);
    // ref2 stays empty, and E5 holds its place in the stream. The second E5 comes after the inner
    // call, with a and b left at zero.
    f.ref1 = CellRef{0xFFFF, 1, 1, 0};
    f.x = 1;
    f.xUnit = 65;
    f.y = 0.5;
    f.yUnit = 65;
    EXPECT_EQ(Built(f),
              "72 01 00 01 00 00 E5 41 00 00 00 00 00 00 F0 3F 41 00 00 00 00 00 00 E0 3F 80 0B 40 E5 7A 2F 40 FE");

    f = Record(55);
    f.string = NewString("a\"b");
    // The length byte 04 counts the doubled quote but not the closing zero.
    EXPECT_EQ(Built(f), "60 04 61 22 22 62 00 FE");  // the quote doubled, as formula text stores it
    DeleteStringBlock(&f.string);

    f = Record(66);
    StandardFormula sub = Record(69);
    sub.index = 5;
    // The sub-formulas are built into blocks first. In the outer stream they stand without their
    // own end tokens: 62 05 00 and 80 31 40, after the index 62 01 00.
    ASSERT_EQ(BuildStandardFormulaBlock(&f.formula1, sub), 0);
    ASSERT_EQ(BuildStandardFormulaBlock(&f.formula2, Record(54)), 0);
    f.index = 1;
    EXPECT_EQ(Built(f), "62 01 00 62 05 00 80 31 40 80 64 40 FE");
    FreeUserUIRecord(&f);

    f = Record(67);
    f.sheet = 4;
    EXPECT_EQ(Built(f), "74 4E 60 04 00 7A 73 40 FE");

    // The trigger decides which of the first two names leads: 66 then 67 for the begin trigger, 67
    // then 66 for the end trigger. The third name stays the same.
    f = Record(68);
    f.trigger = kNameBegTrigger;
    EXPECT_EQ(Built(f), "75 66 60 75 67 60 75 65 60 7A 70 40 FE");
    f.trigger = kNameEndTrigger;
    EXPECT_EQ(Built(f), "75 67 60 75 66 60 75 65 60 7A 70 40 FE");
}

TEST_F(StandardFormulaTest, BuiltStreamsAreTheCompilersStreams) {
    // What the builder writes is what the compiler makes of the formula's text.
    struct {
        WORD kind;
        const char* text;
    } cases[] = {
        {11, "AlignLeft+LocPinX"},     {12, "AlignLeft+Width-LocPinX"}, {13, "AlignRight-Width+LocPinX"},
        {14, "AlignRight-LocPinX"},    {15, "AlignCenter-0.5*Width+LocPinX"},
        {16, "AlignCenter+0.5*Width-LocPinX"},
        {20, "AlignBottom+LocPinY"},   {21, "AlignBottom+Height-LocPinY"}, {22, "AlignTop-Height+LocPinY"},
        {23, "AlignTop-LocPinY"},      {24, "AlignMiddle-0.5*Height+LocPinY"},
        {25, "AlignMiddle+0.5*Height-LocPinY"},
        {36, "ATAN2(EndY-BeginY,EndX-BeginX)"}, {54, "REF()"}, {56, "NA()"}, {57, "DEFAULTEVENT()"},
    };
    // These kinds consist of fixed names and numbers, so a bare Record is enough to build them.
    for (const auto& c : cases) {
        BYTE out[kMaxFormulaLength];
        ASSERT_EQ(BuildStandardFormula(out, sizeof out, Record(c.kind)), 0) << c.kind;
        std::vector<BYTE> built(out, out + GetFormulaLength(out));
        EXPECT_EQ(Hex(built.data(), built.size()), CompileHex(c.text)) << c.kind << " " << c.text;
    }
    // Kind 5 with the own sheet and 0.5 is the text Width*0.5.
    StandardFormula f = Record(5);
    f.k = 0.5;
    BYTE out[kMaxFormulaLength];
    ASSERT_EQ(BuildStandardFormula(out, sizeof out, f), 0);
    char text[128];
    ASSERT_EQ(FormulaToText(out, text, sizeof text, 14, 65, 0, nullptr, 65535), 0);
    EXPECT_STREQ(text, "Width*0.5");
}

TEST_F(StandardFormulaTest, KindsThatDoNotExistWriteAnErrorToken) {
    // The list takes 0, the gaps in the numbering and numbers past the last kind. Kind 52 is in it
    // because the classifier knows it but the builder cannot make it.
    for (WORD kind : {0, 9, 10, 17, 18, 19, 26, 27, 28, 52, 70, 1000}) {
        ClearErrorTrace();
        EXPECT_EQ(Built(Record(kind)), "error 2314: E0 4A FE") << kind;
    }
    // A valid kind with a field value it cannot use ends the same way as an unknown kind.
    StandardFormula f = Record(68);
    f.trigger = kPinXName;  // neither trigger
    EXPECT_EQ(Built(f), "error 2314: E0 4A FE");
    f = Record(2);
    f.unit = 200;  // no unit code
    EXPECT_EQ(Built(f), "error 2314: E0 4A FE");
}

TEST_F(StandardFormulaTest, AStreamThatDoesNotFitLeavesAnEmptyFormula) {
    // Kind 35 takes 41 bytes, so 20 are too few.
    StandardFormula f = Record(35);
    BYTE out[20];
    // The fill differs from the end token, so the check of the first byte proves that the builder
    // wrote it.
    std::memset(out, 0xAA, sizeof out);
    EXPECT_EQ(BuildStandardFormula(out, sizeof out, f), kErrFormulaTooLong);
    EXPECT_EQ(out[0], kTokEnd);
    f = Record(55);
    std::string longText(400, 'x');
    f.string = NewString(longText.c_str());
    BYTE big[kFormulaBlockSize];
    EXPECT_EQ(BuildStandardFormula(big, sizeof big, f), kErrFormulaTooLong);  // past 306 bytes
    DeleteStringBlock(&f.string);
}

// ---- Classification ----

TEST_F(StandardFormulaTest, EveryBuiltKindIsRecognisedAndDecodesBack) {
    // Taken before any block is made; the count at the end must match, which shows that the
    // builder, the decoder and the clean-up below balance.
    int before = LiveRefs();
    std::vector<StandardFormula> records;
    for (WORD kind = 1; kind <= kLastStandardKind; ++kind) {
        // Every field gets a value whatever the kind, mostly different ones, so that a decoder
        // reading the wrong field is noticed.
        StandardFormula f = Record(kind);
        f.sheet = 12;
        f.ref1 = CellRef{0xFFFF, 3, 10, 0};
        f.ref2 = CellRef{8, 1, 1, 1};
        f.unit = 70;
        f.n = 0.25;
        f.k = 1.5;
        f.k2 = -2;
        f.x = 0.1;
        f.xUnit = 65;
        f.y = 0.2;
        f.yUnit = 69;
        f.a = 0.3;
        f.b = 0.7;
        f.c = 0.4;
        f.d = 0.6;
        f.section = 10;
        f.row = 2;
        f.index = 4;
        f.trigger = kNameEndTrigger;
        // These kinds need both references on the own sheet or both on other sheets. ref1 is on
        // the own sheet, so ref2 must be as well, or the stream would not be recognised.
        if (kind == 4 || kind == 46 || kind == 41 || kind == 42) f.ref2 = CellRef{0xFFFF, 1, 1, 1};
        if (kind == 55 || (kind >= 61 && kind <= 65)) f.string = NewString("Page-2");
        if (kind == 66) {
            StandardFormula w = Record(39);
            w.k = 2;
            BuildStandardFormulaBlock(&f.formula1, w);
            BuildStandardFormulaBlock(&f.formula2, Record(56));
        }
        BYTE out[kMaxFormulaLength];
        ErrorCode built = BuildStandardFormula(out, sizeof out, f);
        bool exists = !(kind == 9 || kind == 10 || (kind >= 17 && kind <= 19) || (kind >= 26 && kind <= 28) ||
                        kind == 52);
        if (!exists) {
            EXPECT_EQ(built, kErrNotStandardFormula) << kind;
            // The missing kinds get no string and no sub-formula blocks above, so skipping the
            // clean-up loses nothing.
            continue;
        }
        ASSERT_EQ(built, 0) << kind;
        const FormulaPattern* entry = nullptr;
        // Kind 69 writes 62 04 00 FE, which looks the same as the constant 4, so the classifier
        // cannot tell them apart.
        WORD want = kind == 69 ? 1 : kind;  // an integer token alone is a constant
        EXPECT_EQ(ClassifyFormula(out, &entry), want) << kind << ": " << Hex(out);
        // The sub-formulas of kind 66 can have any shape, so no table entry is required for it.
        if (kind != 66) {
            ASSERT_NE(entry, nullptr) << kind;
            EXPECT_EQ(entry->kind, want);
        }
        StandardFormula d{};
        // The kind asked for must be the kind recognised. Kind 69 comes back as 1, so 0 is passed,
        // which accepts whatever is found.
        ErrorCode e = DecodeStandardFormula(out, &d, kind == 69 ? 0 : kind);
        // Three outcomes: kinds that are recognised but have no decoder, kinds whose values can be
        // read back, and the rest, such as 11, which hold fixed names and so have nothing to
        // return.
        switch (kind) {
        case 2: case 7: case 8: case 53: EXPECT_EQ(e, kErrNoFormulaDecoder) << kind; break;
        case 1: case 3: case 4: case 5: case 6: case 29: case 30: case 31: case 32: case 33: case 34:
        case 39: case 40: case 41: case 42: case 44: case 46: case 49: case 55: case 61: case 62: case 63:
        case 64: case 65: case 66: case 67: case 68: case 69:
            ASSERT_EQ(e, 0) << kind;
            break;
        default: EXPECT_EQ(e, kErrNotStandardFormula) << kind; break;
        }
        if (e == 0) {
            switch (kind) {
            case 1: EXPECT_EQ(d.n, 0.25); break;
            case 3: case 44:
                EXPECT_EQ(std::memcmp(&d.ref1, &f.ref1, sizeof(CellRef)), 0) << kind;
                if (kind == 44) {
                    EXPECT_EQ(d.k, 1.5);
                }
                break;
            case 4: case 46:
                EXPECT_EQ(std::memcmp(&d.ref1, &f.ref1, sizeof(CellRef)), 0);
                EXPECT_EQ(std::memcmp(&d.ref2, &f.ref2, sizeof(CellRef)), 0);
                break;
            case 5: case 6:
                EXPECT_EQ(d.sheet, 12);
                EXPECT_EQ(d.k, 1.5);
                break;
            case 39: case 40: EXPECT_EQ(d.k, 1.5); break;
            case 29: case 30: case 31: case 32: case 33: case 34: case 49:
                EXPECT_EQ(d.n, 0.25);
                EXPECT_EQ(d.unit, 70);
                if (kind == 49) {
                    EXPECT_EQ(d.index, 4);
                }
                break;
            case 41: case 42:
                EXPECT_EQ(std::memcmp(&d.ref1, &f.ref1, sizeof(CellRef)), 0);
                EXPECT_EQ(std::memcmp(&d.ref2, &f.ref2, sizeof(CellRef)), 0);
                // Exact comparison is right here, because the eight bytes of a number are stored
                // and read back without arithmetic.
                EXPECT_EQ(d.x, 0.1);
                EXPECT_EQ(d.xUnit, 65);
                EXPECT_EQ(d.y, 0.2);
                EXPECT_EQ(d.yUnit, 69);
                EXPECT_EQ(d.a, 0.3);
                EXPECT_EQ(d.b, 0.7);
                break;
            case 55: case 61: case 62: case 63: case 64: case 65:
                ASSERT_NE(d.string, nullptr);
                EXPECT_STREQ(reinterpret_cast<const char*>(GetBlockPayload(d.string)), "Page-2");
                // The decoder made a new block, separate from f.string, so both have to be
                // deleted.
                DeleteStringBlock(&d.string);
                break;
            case 66: {
                EXPECT_EQ(d.index, 4);
                ASSERT_NE(d.formula1, nullptr);
                ASSERT_NE(d.formula2, nullptr);
                // Each decoded block holds a complete formula with its own end token, so it can be
                // classified alone.
                EXPECT_EQ(ClassifyFormula(GetBlockPayload(d.formula1)), 39);
                EXPECT_EQ(ClassifyFormula(GetBlockPayload(d.formula2)), 56);
                FreeUserUIRecord(&d);
                break;
            }
            case 67: EXPECT_EQ(d.sheet, 12); break;
            case 68: EXPECT_EQ(d.trigger, kNameEndTrigger); break;
            // The record went in with index 4 but comes back through the constant decoder, so the
            // value is in n.
            case 69: EXPECT_EQ(d.n, 4); break;
            }
        }
        if (f.string) DeleteStringBlock(&f.string);
        // Called for every kind; except for kind 66 both block pointers are null at this point.
        FreeUserUIRecord(&f);
    }
    EXPECT_EQ(LiveRefs(), before);
}

TEST_F(StandardFormulaTest, ThePatternTableHas96EntriesEndedByKindZero) {
    int n = 0;
    while (FormulaPatternTable[n].kind) ++n;
    EXPECT_EQ(n, 96);
    // An entry longer than the longest signature could never match a formula.
    for (int i = 0; i < n; ++i) EXPECT_LE(FormulaPatternTable[i].length, kMaxSignatureTokens);
}

TEST_F(StandardFormulaTest, CompiledFormulasClassifyByTheirShape) {
    // Matching follows the order of the tokens and not the value: AlignLeft+LocPinX is kind 11,
    // while LocPinX+AlignLeft gives 0. Constants joined by operators count as kind 1, but a
    // function call such as SQRT(4) or IF(1,2,3) does not, even with constant arguments.
    struct {
        const char* text;
        WORD kind;
    } cases[] = {
        {"Width*0.5", 5},
        {"Height*2", 6},
        {"PinX/PinY*2", 7},           // any two own names
        {"Width/Height*2", 7},
        {"1+2", 1},                   // constants only
        {"-5", 1},
        {"(3)", 1},
        {"1 in+2", 2},
        {"5 cm", 2},
        {"\"text\"", 55},
        {"\"a\"&\"b\"", 1},
        {"GUARD(Width*2)", 52},
        {"USERUI(0,Width*2,Height)", 66},
        {"TxtWidth*3", 39},
        {"AlignLeft+2 cm", 29},
        {"AlignTop+1 in", 34},
        {"(BeginX+EndX)/2", 37},
        {"_MARKER(1)", 45},
        {"HELP(\"topic\")", 64},
        {"NA()", 56},
        {"REF()", 54},
        {"Width*2+Height*3", 53},
        // Near misses.
        {"PinX*2", 0},                // the name must be Width or Height
        {"AlignLeft+2", 0},           // the offset needs a unit
        {"LocPinX+AlignLeft", 0},     // the first name must be the alignment
        {"(EndX+BeginX)/2", 0},
        {"(BeginX+EndX)*2", 0},
        {"Width*PinX", 0},
        {"Width", 0},
        {"SQRT(4)", 0},
        {"_MARKER(1)+0", 0},
        {"HELP(\"a\"&\"b\")", 0},
        {"NA()+1", 0},
        {"TRUE", 1},
        {"IF(1,2,3)", 0},
    };
    for (const auto& c : cases) {
        std::vector<BYTE> f = Compiled(c.text);
        if (f.empty()) continue;
        EXPECT_EQ(ClassifyFormula(f.data()), c.kind) << c.text << ": " << Hex(f.data(), f.size());
    }
}

TEST_F(StandardFormulaTest, ConstantFormulasDecodeToTheirValue) {
    struct {
        // The decoder works the formula out, for example 2^3/4 as 8/4 = 2, and returns the result
        // as a plain kind 1 record.
        const char* text;
        double value;
    } cases[] = {{"1+2", 3}, {"-5", -5}, {"(3)", 3}, {"2^3/4", 2}, {"7", 7}, {"TRUE", 1}};
    for (const auto& c : cases) {
        std::vector<BYTE> f = Compiled(c.text);
        StandardFormula d{};
        ASSERT_EQ(DecodeStandardFormula(f.data(), &d, 1), 0) << c.text;
        EXPECT_EQ(d.kind, 1);
        EXPECT_DOUBLE_EQ(d.n, c.value) << c.text;
    }
    // No value that one number can give.
    for (const char* text : {"1/0", "\"a\"&\"b\"", "2^0.5=1"}) {
        std::vector<BYTE> f = Compiled(text);
        StandardFormula d{};
        EXPECT_EQ(DecodeStandardFormula(f.data(), &d, 0), kErrNotStandardFormula) << text;
    }
    std::vector<BYTE> f = Compiled("1 in+2");
    StandardFormula d{};
    // The formula is recognised, so the kind is filled in even though it cannot be decoded. Asking
    // for another kind gives a different error, so the two cases can be told apart.
    EXPECT_EQ(DecodeStandardFormula(f.data(), &d, 0), kErrNoFormulaDecoder);
    EXPECT_EQ(d.kind, 2);
    EXPECT_EQ(DecodeStandardFormula(f.data(), &d, 1), kErrNotStandardFormula);  // not the kind asked for
}

TEST_F(StandardFormulaTest, DecodingAsksForTheKind) {
    std::vector<BYTE> f = Compiled("Width*0.5");
    StandardFormula d{};
    EXPECT_EQ(DecodeStandardFormula(f.data(), &d, 6), kErrNotStandardFormula);
    // The kind found is reported even when it is not the one asked for.
    EXPECT_EQ(d.kind, 5);
    ASSERT_EQ(DecodeStandardFormula(f.data(), &d, 5), 0);
    EXPECT_EQ(d.sheet, 0xFFFF);
    EXPECT_EQ(d.k, 0.5);
    // The temporary vector lives until the end of the whole statement, so its data stays valid
    // during the call.
    EXPECT_EQ(DecodeStandardFormula(Compiled("AlignLeft+LocPinX").data(), &d, 0), kErrNotStandardFormula);
    EXPECT_EQ(d.kind, 11);
    EXPECT_EQ(DecodeStandardFormula(nullptr, &d, 0), kErrNotStandardFormula);
    // A number operand that is an integer token is read as a number.
    BYTE integer[] = {kTokName, 0x02, 0x60, kTokInteger, 3, 0, kTokMul, kTokEnd};
    ASSERT_EQ(DecodeStandardFormula(integer, &d, 5), 0);
    EXPECT_EQ(d.k, 3);
}

TEST_F(StandardFormulaTest, GuardIsRecognisedAndStripped) {
    std::vector<BYTE> f = Compiled("GUARD(Width*2)");
    EXPECT_EQ(ClassifyFormula(f.data()), 52);
    // GetFormulaKind reports the guard itself and does not look inside it, unlike its treatment of
    // USERUI.
    EXPECT_EQ(GetFormulaKind(f.data()), 52);
    EXPECT_EQ(StripGuard(f.data()), 1);
    EXPECT_EQ(ClassifyFormula(f.data()), 5);
    // A return of 0 means that no guard was there and the stream is unchanged.
    EXPECT_EQ(StripGuard(f.data()), 0);

    f = Compiled("GUARD(GUARD(AlignLeft+LocPinX))");
    // One call removes both guards, and the result is still 1: it tells that something was
    // removed, not how many.
    EXPECT_EQ(StripGuard(f.data()), 1);
    EXPECT_EQ(ClassifyFormula(f.data()), 11);
    // The last operation is the addition, so the guard covers just a part of the formula and must
    // stay.
    f = Compiled("GUARD(1)+1");  // not the outermost call
    EXPECT_EQ(StripGuard(f.data()), 0);
    EXPECT_EQ(ClassifyFormula(f.data()), 0);
}

TEST_F(StandardFormulaTest, UserUISelectsItsSubFormula) {
    int before = LiveRefs();
    // The first argument chooses: 0 takes the first sub-formula, 1 the second, and another number
    // such as 2 falls back to the first.
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(0,Width*2,Height*3)").data()), 5);
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(1,Width*2,Height*3)").data()), 6);
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(2,Width*2,Height*3)").data()), 5);
    // Sub-formulas in the short-circuit forms are found whole.
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(1,IF(PinX>1,AND(1,2,3),3),Width*0.5)").data()), 5);
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(0,IF(PinX>1,2,OR(3,4)),Width*0.5)").data()), 0);
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(0,(1+2),Width)").data()), 1);
    // The choice is repeated for a nested USERUI: the outer 1 picks the inner call, whose 1 picks
    // Height*4.
    EXPECT_EQ(GetFormulaKind(Compiled("USERUI(1,1,USERUI(1,2,Height*4))").data()), 6);

    std::vector<BYTE> f = Compiled("USERUI(1,Width*2,Height*3)");
    StandardFormula d{};
    ASSERT_EQ(DecodeStandardFormula(f.data(), &d, 66), 0);
    EXPECT_EQ(d.kind, 66);
    EXPECT_EQ(d.index, 1);
    ASSERT_NE(d.formula1, nullptr);
    EXPECT_EQ(Hex(GetBlockPayload(d.formula1)), CompileHex("Width*2"));
    EXPECT_EQ(Hex(GetBlockPayload(d.formula2)), CompileHex("Height*3"));
    FreeUserUIRecord(&d);
    // The pointers are cleared on freeing, so the same record can be used for the next decode.
    EXPECT_EQ(d.formula1, nullptr);
    // With another expected kind the chosen sub-formula is decoded.
    ASSERT_EQ(DecodeStandardFormula(f.data(), &d, 6), 0);
    EXPECT_EQ(d.kind, 6);
    EXPECT_EQ(d.k, 3);
    // Width*2 is kind 5, but the index 1 selects Height*3, so the sub-formula not chosen is no
    // match.
    EXPECT_EQ(DecodeStandardFormula(f.data(), &d, 5), kErrNotStandardFormula);
    EXPECT_EQ(LiveRefs(), before);
}

TEST_F(StandardFormulaTest, ByteLevelNearMissesAndDamagedStreams) {
    // LOC(PNT(R1, R2)) and PAR(PNT(...)): the calls decide; swapped calls are nothing.
    BYTE loc[] = {114, 1, 0, 1, 0, 0, 114, 1, 0, 1, 1, 0, 128, 0x0B, 0x40, 122, 0x0E, 0x40, 254};
    EXPECT_EQ(ClassifyFormula(loc), 4);
    loc[16] = 0x33;  // PAR
    EXPECT_EQ(ClassifyFormula(loc), 46);
    loc[13] = 0x0E;  // LOC as the inner call
    loc[16] = 0x0B;
    EXPECT_EQ(ClassifyFormula(loc), 0);
    // _GLUELOC and _GLUEPAR by the call at the seventh token.
    BYTE glue[] = {229, 229, 65, 0, 0, 0, 0, 0, 0, 0, 0, 65, 0, 0, 0, 0, 0, 0, 0, 0, 128, 0x0B, 0x40, 229,
                   122, 0x2F, 0x40, 254};
    EXPECT_EQ(ClassifyFormula(glue), 41);
    glue[25] = 0x30;
    EXPECT_EQ(ClassifyFormula(glue), 42);
    glue[25] = 0x0E;  // LOC
    EXPECT_EQ(ClassifyFormula(glue), 0);
    glue[2] = 32;     // a unitless x
    // Puts the valid call back, so that the unitless x is the only reason left for the refusal.
    glue[25] = 0x2F;
    EXPECT_EQ(ClassifyFormula(glue), 0);
    // R1 and R2 both on the own sheet or both on others, never mixed.
    BYTE mixed[] = {114, 1, 0, 1, 0, 0, 112, 8, 0, 1, 0, 1, 1, 0, 65, 0, 0, 0, 0, 0, 0, 0, 0, 65, 0, 0, 0, 0, 0,
                    0, 0, 0, 128, 0x0B, 0x40, 229, 122, 0x2F, 0x40, 254};
    EXPECT_EQ(ClassifyFormula(mixed), 0);
    mixed[6] = 229;  // an omitted R2 instead
    // The foreign reference took 8 bytes and its replacement takes 1, so the rest moves down by 7.
    // The ranges overlap, hence memmove.
    std::memmove(mixed + 7, mixed + 14, sizeof mixed - 14);
    EXPECT_EQ(ClassifyFormula(mixed), 41);
    // Fillers are ignored; padding keeps a formula's kind.
    BYTE padded[] = {117, 0x02, 0x60, 240, 32, 0, 0, 0, 0, 0, 0, 0, 0x40, 240, 5, 240, 240, 254};
    EXPECT_EQ(ClassifyFormula(padded), 5);
    BYTE ref[12];
    // The call takes 3 bytes and 8 fillers make up the 11 asked for. No end token is added, so the
    // caller writes it into the last byte.
    ASSERT_EQ(AppendPaddedToken(ref, kErrorRef, 11), 0);
    ref[11] = kTokEnd;
    EXPECT_EQ(Hex(ref, 12), "80 31 40 F0 F0 F0 F0 F0 F0 F0 F0 FE");
    EXPECT_EQ(ClassifyFormula(ref), 54);
    // Nothing, only the end, and streams that run past their bytes.
    EXPECT_EQ(ClassifyFormula(nullptr), kNoFormulaKind);
    // An empty formula gives kNoFormulaKind, which is distinct from 0, the answer for a formula of
    // no standard shape.
    BYTE end[] = {254};
    EXPECT_EQ(ClassifyFormula(end), kNoFormulaKind);
    EXPECT_EQ(GetFormulaKind(end), kNoFormulaKind);
    // A number token takes nine bytes and five are present. The size argument keeps the walk
    // within the array.
    BYTE cut[] = {32, 0, 0, 0, 0};
    EXPECT_EQ(ClassifyFormula(cut, nullptr, sizeof cut), 0);
    BYTE noEnd[] = {32, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_EQ(ClassifyFormula(noEnd, nullptr, sizeof noEnd), 0);
    StandardFormula d{};
    EXPECT_EQ(DecodeStandardFormula(noEnd, &d, 0, sizeof noEnd), kErrNotStandardFormula);
    // The stated string length is 65535 in an array of six bytes.
    BYTE longString[] = {105, 0xFF, 0xFF, 'a', 0, 254};
    EXPECT_EQ(ClassifyFormula(longString, nullptr, sizeof longString), 0);
    // A formula of 20 names and operators has no signature and no kind.
    std::vector<BYTE> twenty;
    for (int i = 0; i < 10; ++i) {
        twenty.insert(twenty.end(), {117, static_cast<BYTE>(kPinXName), 0x60});
        // Operators follow their operands, so the first name has none after it. The loop writes 10
        // names and 9 additions.
        if (i) twenty.push_back(3);
    }
    twenty.push_back(254);
    EXPECT_EQ(ClassifyFormula(twenty.data()), 0);
    EXPECT_EQ(NthToken(twenty.data(), 2)[0], 3);
    // Counting starts at 0, so the 19 tokens have the numbers 0 to 18; the end token does not
    // count as one.
    EXPECT_EQ(NthToken(twenty.data(), 19), nullptr);
    EXPECT_TRUE(IsNameToken(twenty.data(), kPinXName));
    EXPECT_FALSE(IsNameToken(twenty.data(), kPinYName));
}

TEST_F(StandardFormulaTest, PaddedTokensKeepTheLength) {
    BYTE out[8];
    ASSERT_EQ(AppendPaddedToken(out, 55, 3), 0);
    EXPECT_EQ(Hex(out, 3), "80 31 40");
    // The error token needs 2 bytes, and fillers bring it to the requested 5, so a longer token
    // can be overwritten without moving the rest of the stream.
    ASSERT_EQ(AppendPaddedToken(out, kErrorDiv0, 5), 0);
    EXPECT_EQ(Hex(out, 5), "E0 27 F0 F0 F0");
    ASSERT_EQ(AppendPaddedToken(out, kErrNotStandardFormula, 2), 0);
    EXPECT_EQ(Hex(out, 2), "E0 4A");  // any other code stands for #N/A
    // This error is written as a three-byte call, so two bytes cannot hold it.
    EXPECT_EQ(AppendPaddedToken(out, kErrorRef, 2), kErrFormulaTooLong);
    EXPECT_EQ(ErrorKindOfCode(2314), kErrorNA);
    EXPECT_EQ(ErrorKindOfCode(68), kErrorNum);
}

}  // namespace
