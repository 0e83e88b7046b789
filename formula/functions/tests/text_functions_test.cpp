/*
 * Checks the text, date and document functions in two ways: by id with ready-made argument values,
 * and through formula text that is compiled and evaluated. Shape text, picture formatting and
 * document access are reached through registered service tables, which small fakes fill here.
 * Tests that need a service mostly call the function unregistered first to pin the fallback, then
 * register the fake and repeat the call. Fakes report back through file-level globals, so a test
 * resets the counters it compares. The SETF tests run on real sheets, because they check what was
 * written to cells.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "core/names/name_tables.h"
#include "core/store/string_block.h"
#include "formula/functions/builtin_functions.h"
#include "formula/functions/tests/function_call_fixture.h"
#include "formula/functions/text_functions.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "formula/values/value_context.h"

using namespace formula_test;

namespace {

constexpr WORD kTextWidth = 16429, kTextHeight = 16430, kEvalText = 16439, kDate = 16442, kTime = 16443,
               kNow = 16444, kLotusNotes = 16483, kFormat = 16508, kChar = 16509, kLookup = 16511,
               kIndex = 16512;
// The tag a date or time result carries; Show prints it as the "(40)" after the number.
constexpr BYTE kDateTime = 40;

// Pushes a context whose store stands for a document (the fakes ignore it).
class ContextScope {
public:
    // Hands out the address of record_, so the object must live until its destructor pops the
    // context. Scopes have to end in reverse order of creation, because the pop names no context;
    // block scope takes care of that.
    ContextScope(BlockRef* store, WORD sheet) { PushValueContext(&record_, nullptr, store, sheet, nullptr); }
    ~ContextScope() { PopValueContext(); }

private:
    ValueContext record_;
};

class TextTest : public FunctionTest {
protected:
    // The registrations outlive a test, so they are cleared here. Without this, the "no formatter"
    // and "no text engine" expectations would depend on which test ran before.
    void TearDown() override {
        RegisterShapeTextServices(nullptr);
        RegisterPictureFormatServices(nullptr);
        RegisterDocumentFunctionServices(nullptr);
        FunctionTest::TearDown();
    }
};

TEST_F(TextTest, CharCatLookupAndIndex) {
    // Taken before the argument values are built and compared while the array still exists, so the
    // calls themselves must have given up the references their arguments held.
    int before = LiveRefs();
    // Positions count from 0: b is item 1 of A;B;C, and the match ignores case. A missing item
    // gives -1 from LOOKUP, but empty text or the fourth argument from INDEX. A list that is an
    // error has no items, so even item 0 takes the fallback.
    struct {
        const char* what;
        WORD id;
        std::vector<ValueRecord> args;
        const char* want;
    } cases[] = {
        {"CHAR(65)", kChar, {Num(65)}, "text A"},
        {"CHAR(0)", kChar, {Num(0)}, "error 47"},
        {"CHAR(256)", kChar, {Num(256)}, "error 47"},
        {"LOOKUP(b, A;B;C)", kLookup, {Str("b"), Str("A;B;C")}, "i16 1"},
        {"LOOKUP(d, A;B;C)", kLookup, {Str("d"), Str("A;B;C")}, "i16 -1"},
        {"LOOKUP(B, a,b, comma)", kLookup, {Str("B"), Str("a,b"), Str(",")}, "i16 1"},
        {"LOOKUP(3, 1;2;3)", kLookup, {Num(3), Str("1;2;3")}, "i16 2"},
        {"INDEX(1, a;b;c)", kIndex, {Num(1), Str("a;b;c")}, "text b"},
        {"INDEX(5, a;b;c)", kIndex, {Num(5), Str("a;b;c")}, "text "},
        {"INDEX(5, a;b;c, ;, none)", kIndex, {Num(5), Str("a;b;c"), Str(";"), Str("none")}, "text none"},
        {"INDEX(1, a;b;c, ;, none)", kIndex, {Num(1), Str("a;b;c"), Str(";"), Str("none")}, "text b"},
        {"INDEX(0, empty list)", kIndex, {Num(0), Str("")}, "text "},
        {"INDEX(1, a|b, |)", kIndex, {Num(1), Str("A|B"), Str("|")}, "text B"},
        {"INDEX of an error list", kIndex, {Num(0), Err(kErrorNA)}, "text "},
        {"INDEX of an error list: no item 0", kIndex, {Num(0), Err(kErrorNA), Str(";"), Str("x")}, "text x"},
        {"INDEX(-1, ...) with an error fallback", kIndex, {Num(-1), Str("a"), Str(";"), Err(kErrorRef)}, "error 55"},
    };
    for (auto& c : cases) EXPECT_EQ(Call(c.id, c.args), c.want) << c.what;
    EXPECT_EQ(LiveRefs(), before);
    EXPECT_EQ(Evaluated("\"ab\"&\"cd\""), "text abcd");
    // Both numbers become text before joining: "1" and "2.5" give "12.5", not a sum.
    EXPECT_EQ(Evaluated("1&2.5"), "text 12.5");
    EXPECT_EQ(Evaluated("INDEX(2, \"x;y;z\")"), "text z");
    EXPECT_EQ(Evaluated("LOOKUP(\"c\", \"a;b;c\")"), "i16 2");
}

TEST_F(TextTest, DateFollowsItsAlgorithmAndTimeWrapsAtMidnight) {
    // Month and day may run out of range and carry: month 13 of 1997 is January 1998, and day 0 is
    // the last day of the month before. Years 5 and 19 fall in the 2000s, 97 in the 1900s. Day 1
    // is 1 January 1900 and 29 February 1900 counts as day 60, which is why 1 January 1998 is
    // 35796: 98 * 365 + 24 leap days + 1 for the first day + 1 for that extra day.
    struct {
        int year, month, day;
        double serial;  // -1: #NUM!
    } cases[] = {
        {97, 13, 1, 35796},     // 1 January 1998
        {5, 1, 1, 38353},       // 1 January 2005
        {1998, 0, 1, 35765},    // 1 December 1997
        {1998, -13, 1, 35370},  // 1 November 1996
        {1998, 2, 30, 35856},   // 1 February plus 29 days: 2 March 1998
        {1998, 3, 0, 35854},    // 28 February 1998
        {1998, 1, -30, 35765},  // 1 January less 31 days
        {1900, 2, 29, 60},
        {1900, 1, 1, 1},
        {1899, 1, 1, -1},
        {1900, 1, -5, -1},      // before day 1
        {19, 12, 31, 43830},    // 31 December 2019
    };
    for (const auto& c : cases) {
        ValueRecord r = Invoke(kDate, {Num(c.year), Num(c.month), Num(c.day)});
        if (c.serial < 0) {
            EXPECT_EQ(Show(r), "error 68") << c.year << "-" << c.month << "-" << c.day;
        } else {
            EXPECT_EQ(r.tag, kDateTime);
            double serial = r.number;
            EXPECT_EQ(serial, c.serial) << c.year << "-" << c.month << "-" << c.day;
        }
        // Invoke gives the record itself rather than its printed form, so the test has to free it.
        FreeValue(&r);
    }
    EXPECT_EQ(Call(kTime, {Num(12), Num(0), Num(0)}), "0.5 (40)");
    // Whole days are dropped: 24 hours is 0 and 25 hours is 1/24. Seconds carry too, so 6:30:90 is
    // 6:31:30, or 23490 / 86400 of a day.
    EXPECT_EQ(Call(kTime, {Num(24), Num(0), Num(0)}), "0 (40)");
    EXPECT_EQ(Call(kTime, {Num(25), Num(0), Num(0)}), Show(Num(1 / 24.0, kDateTime)));
    EXPECT_EQ(Call(kTime, {Num(6), Num(30), Num(90)}), Show(Num((6 * 3600 + 31 * 60 + 30) / 86400.0, kDateTime)));
    EXPECT_EQ(Evaluated("DATE(1998, 2, 30)"), "35856 (40)");
}

// A picture formatter that shows which of its operations FORMAT chose.
ErrorCode FakeNumber(double v, const char* picture, char* out, int size) {
    // The leading letter (N here, M and T in the next two) tells the test which operation FORMAT
    // picked.
    std::snprintf(out, size, "N %g %s", v, picture);
    return 0;
}
ErrorCode FakeMeasure(double v, BYTE unit, const char* picture, char* out, int size) {
    std::snprintf(out, size, "M %g %d %s", v, unit, picture);
    return 0;
}
ErrorCode FakeText(const char* text, const char* picture, char* out, int size) {
    // A picture that forces a failure; FORMAT must turn this code into #VALUE! instead of passing
    // it on.
    if (!std::strcmp(picture, "fail")) return 2319;
    std::snprintf(out, size, "T %s %s", text, picture);
    return 0;
}
// The text after the third ';' that does not begin with ';'.
ErrorCode FakeNoValue(const char* picture, char* out, int size) {
    // With "0;-0;zero;none" the three steps end at "none". "0;-0;zero" has two separators, so p
    // becomes null and stops the loop. "0;0;0;;x" ends at ";x", which counts as no section.
    const char* p = picture;
    for (int i = 0; i < 3 && p; ++i) {
        p = std::strchr(p, ';');
        if (p) ++p;
    }
    if (!p || !*p || *p == ';') return 1;
    std::snprintf(out, size, "%s", p);
    return 0;
}
const PictureFormatServices kFakePictures = {FakeNumber, FakeMeasure, FakeText, FakeNoValue};

TEST_F(TextTest, FormatChoosesTheFormatterByTheValue) {
    EXPECT_EQ(Call(kFormat, {Num(3), Str("0.0")}), "error 47");  // no formatter
    RegisterPictureFormatServices(&kFakePictures);
    int before = LiveRefs();
    ValueRecord point = Pt(1, 2);
    // Errors and points have no number to format, so they show the fourth section, or #VALUE! if
    // the picture lacks one; the original error code is lost. A unit, percent included, selects
    // the measure formatter, while text that reads as a number goes to the plain number one.
    struct {
        const char* what;
        std::vector<ValueRecord> args;
        const char* want;
    } cases[] = {
        {"a plain number", {Num(3.5), Str("0.0")}, "text N 3.5 0.0"},
        {"a percentage is a measure", {Num(0.5, kUnitPercent), Str("0%")}, "text M 0.5 33 0%"},
        {"a length in its unit", {Num(2, 69), Str("0 u")}, "text M 2 69 0 u"},
        {"the drawing unit resolved", {Num(2, kUnitDefaultDrawing), Str("0 u")}, "text M 2 73 0 u"},
        {"a text that is a number", {Str("12"), Str("#")}, "text N 12 #"},
        {"a text", {Str("abc"), Str("@@")}, "text T abc @@"},
        {"an error, three sections", {Err(kErrorDiv0), Str("0;-0;zero")}, "error 47"},
        {"an error, four sections", {Err(kErrorDiv0), Str("0;-0;zero;none")}, "text none"},
        {"a fourth section beginning with ;", {Err(kErrorNA), Str("0;0;0;;x")}, "error 47"},
        {"a point, four sections", {point, Str("a;b;c;pt")}, "text pt"},
        {"the formatter failing", {Str("abc"), Str("fail")}, "error 47"},
        {"an error picture is empty", {Str("abc"), Err(kErrorNA)}, "text T abc "},
    };
    for (auto& c : cases) EXPECT_EQ(Call(kFormat, c.args), c.want) << c.what;
    EXPECT_EQ(LiveRefs(), before);
    EXPECT_EQ(Evaluated("FORMAT(NA(), \"0;0;0;n/a\")"), "text n/a");
    EXPECT_EQ(Evaluated("FORMAT(1/0, \"0;0;0\")"), "error 47");
    EXPECT_EQ(Evaluated("FORMAT(2.5, \"0.00\")"), "text N 2.5 0.00");
}

// Shapes whose text measures (2, 3) at any width and reads "1+2", except
// sheet 7 (empty) and sheet 8 (no formula).
double g_maxWidth = 0;
// The sheet last laid out, which shows that the function took its shape from the current context.
WORD g_measured = 0;
// Records its arguments before sheet 9 fails, and leaves both sizes unwritten in that case.
ErrorCode FakeLayout(BlockRef*, WORD sheet, double maxWidth, double* w, double* h) {
    g_maxWidth = maxWidth;
    g_measured = sheet;
    if (sheet == 9) return 2101;
    *w = 2;
    *h = 3;
    return 0;
}
ErrorCode FakeShapeText(BlockRef*, WORD sheet, BlockRef** out) {
    const char* text = sheet == 7 ? "" : sheet == 8 ? "1+" : sheet == 9 ? nullptr : "1+2";
    if (!text) return 2101;
    // NewStringBlock reports success as true, while the service must return 0 for success, hence
    // the reversal.
    return NewStringBlock(out, AppStoreOwner(), text, static_cast<DWORD>(std::strlen(text))) ? 0 : 2;
}
const ShapeTextServices kFakeText = {FakeLayout, FakeShapeText};

// The 1 stored here differs from the measured width of 2, so a function that merely returned its
// argument would be noticed.
ValueRecord OwnWidth() {
    ValueRecord r;
    InitValue(&r);
    r.tag = kTagWidth;
    r.number = 1;
    return r;
}

TEST_F(TextTest, TextMeasuresAndEvalTextOfTheShapesText) {
    ContextScope scope(root, 5);
    EXPECT_EQ(Call(kTextWidth, {OwnWidth()}), "0 (32)");  // no text engine
    EXPECT_EQ(Call(kEvalText, {OwnWidth()}), "0 (32)");
    RegisterShapeTextServices(&kFakeText);
    int before = LiveRefs();
    EXPECT_EQ(Call(kTextWidth, {OwnWidth()}), "2 (32)");
    EXPECT_EQ(g_measured, 5);
    // Without a width argument the text is laid out with no limit, passed as infinity.
    EXPECT_TRUE(std::isinf(g_maxWidth));
    EXPECT_EQ(Call(kTextWidth, {OwnWidth(), Num(1.5)}), "2 (32)");
    EXPECT_EQ(g_maxWidth, 1.5);
    EXPECT_EQ(Call(kTextHeight, {OwnWidth(), Num(4)}), "3 (32)");
    // This 3 is the value of "1+2"; it only happens to equal the height that the layout fake
    // reports.
    EXPECT_EQ(Call(kEvalText, {OwnWidth()}), "3 (32)");
    for (WORD sheet : {7, 8, 9}) {
        // Covers the outer context for one pass and is popped before the next. Empty text, a
        // formula that does not compile and a failed read all give 0.
        ContextScope other(root, sheet);
        EXPECT_EQ(Call(kEvalText, {OwnWidth()}), "0 (32)") << sheet;
        if (sheet == 9) {
            EXPECT_EQ(Call(kTextWidth, {OwnWidth()}), "0 (32)");
        }
    }
    EXPECT_EQ(LiveRefs(), before);
}

// A document stamped at day 35796.25 whose Notes source links Cost (a
// number in centimetres), Owner (a text), Due (a date) and Odd (kind 7).
int g_releases = 0, g_textsFreed = 0, g_dirty = 0;
// Describe and Read take no field name and answer for the one stored here, so Select has to come
// first.
struct FakeSource {
    std::string selected;
};
FakeSource g_source;
ErrorCode Select(void* c, const char* name, WORD) {
    static_cast<FakeSource*>(c)->selected = name;
    return 0;
}
// An unknown name still gets kind 1, so the caller must look at exists before kind. The unit is
// filled in for Due as well, yet a date result keeps tag 40 and ignores it.
ErrorCode Describe(void* c, NotesFieldInfo* info) {
    const std::string& n = static_cast<FakeSource*>(c)->selected;
    info->exists = n == "Cost" || n == "Owner" || n == "Due" || n == "Odd";
    info->kind = n == "Owner" ? 0 : n == "Due" ? 2 : n == "Odd" ? 7 : 1;
    info->unit = 69;
    return 0;
}
// Only Owner allocates text, with strdup, which FreeText matches with free.
ErrorCode Read(void* c, char** text, double* number) {
    const std::string& n = static_cast<FakeSource*>(c)->selected;
    if (n == "Owner") *text = strdup("Ann");
    *number = n == "Due" ? 35800.5 : 12;
    return 0;
}
void FreeText(void*, char* text) {
    ++g_textsFreed;
    free(text);
}
void Release(void*) { ++g_releases; }
bool DocumentDate(BlockRef*, double* serial) {
    *serial = 35796.25;
    return true;
}
ErrorCode MarkDirty(BlockRef*) {
    ++g_dirty;
    return 0;
}
bool NotesSource(BlockRef*, NotesFieldSource* out) {
    *out = NotesFieldSource{&g_source, Select, Describe, Read, FreeText, Release};
    return true;
}
const DocumentFunctionServices kFakeDocument = {DocumentDate, MarkDirty, NotesSource};

TEST_F(TextTest, NowReadsTheDocumentsDateAndLotusNotesItsFields) {
    EXPECT_EQ(Call(kNow, {}), "error 74");  // no document
    EXPECT_EQ(Call(kLotusNotes, {Str("Cost")}), "text Lotus Notes/FX Field Cost");
    RegisterDocumentFunctionServices(&kFakeDocument);
    // Registration alone is not enough: the date is asked of the store in the current context.
    EXPECT_EQ(Call(kNow, {}), "error 74");  // no store in the context
    ContextScope scope(root, 5);
    EXPECT_EQ(Call(kNow, {}), "35796.25 (40)");
    g_releases = g_textsFreed = 0;
    EXPECT_EQ(Call(kLotusNotes, {Str("Cost")}), "12 (69)");
    EXPECT_EQ(Call(kLotusNotes, {Str("Owner")}), "text Ann");
    EXPECT_EQ(Call(kLotusNotes, {Str("Due")}), "35800.5 (40)");
    EXPECT_EQ(Call(kLotusNotes, {Str("Odd")}), "tag 255");
    EXPECT_EQ(Call(kLotusNotes, {Str("Missing")}), "text Lotus Notes/FX Field Missing");
    // One release for each of the five lookups, including the missing field and the unknown kind.
    // Only Owner produced text to free.
    EXPECT_EQ(g_releases, 5);
    EXPECT_EQ(g_textsFreed, 1);
}

// SETF on the recalculation fixture's sheets: shape 2 evaluates, shape 3 is
// another shape.
class SetFTest : public recalc_test::RecalcTest {
protected:
    void SetUp() override {
        RecalcTest::SetUp();
        // A fatal failure here makes the test framework skip the test body, though TearDown still
        // runs.
        ASSERT_EQ(LoadNameTables(), 0);
        RegisterBuiltinFunctions();
        RegisterDocumentFunctionServices(&kFakeDocument);
        MakeScratchSheet(2, 1);
        MakeScratchSheet(3, 1);
        g_dirty = 0;
    }
    void TearDown() override {
        RegisterDocumentFunctionServices(nullptr);
        FreeNameTables();
        RecalcTest::TearDown();
    }
    // Evaluates in sheet 2, so a bare Scratch.X1 is that shape's own cell, while Sheet.3! reaches
    // the other shape.
    std::string Eval(const char* text) { return Evaluated(text, store, 2); }
};

TEST_F(SetFTest, SetFWritesTheFormulaAtOnceAndGivesTheStoresCode) {
    using recalc_test::kScratch;
    // The result is the store's status code, 0 for success, not the value written. The quoted "2
    // in" is compiled as a formula before it is stored.
    EXPECT_EQ(Eval("SETF(\"Scratch.X1\", \"2 in\")"), "u16 0");
    EXPECT_EQ(Value(2, kScratch, 0, 0), 2);
    int formulaNotices = 0;
    for (const recalc_test::Notice& n : world.notices)
        if (n.code == kNoticeCellFormula && n.cell.sheet == 2 && n.cell.section == kScratch && n.cell.row == 0 &&
            n.cell.cell == 0)
            ++formulaNotices;
    EXPECT_EQ(formulaNotices, 1);
    EXPECT_EQ(g_dirty, 1);
    EXPECT_EQ(Eval("SETF(\"Sheet.3!Scratch.Y1\", 5 cm)"), "u16 0");
    EXPECT_NEAR(Value(3, kScratch, 0, 1), 5 / 2.54, 1e-12);
    // A reference is written as the constant of its value.
    EXPECT_EQ(Eval("SETF(\"Sheet.3!Scratch.A1\", Scratch.X1)"), "u16 0");
    EXPECT_EQ(Value(3, kScratch, 0, 2), 2);
    // Had A1 kept a reference, it would now follow X1 to 7. This direct write bypasses SETF, so
    // the dirty count stays at the three successful calls.
    ASSERT_EQ(Set(2, kScratch, 0, 0, recalc_test::F().Num(7)), 0);
    EXPECT_EQ(Value(3, kScratch, 0, 2), 2);
    EXPECT_EQ(g_dirty, 3);
    struct {
        const char* text;
        const char* why;
    } failures[] = {
        {"SETF(\"nonsense\", 1)", "names no cell"},
        {"SETF(3, 1)", "no text"},
        {"SETF(\"Scratch.X1\", \"1+\")", "does not compile"},
        {"SETF(\"Sheet.44!Scratch.X1\", 1)", "no such sheet"},
    };
    for (const auto& f : failures) EXPECT_EQ(Eval(f.text), "error 47") << f.why;
    // Failed calls neither mark the document dirty nor touch the target: X1 still holds 7 after
    // "1+" was refused.
    EXPECT_EQ(g_dirty, 3);
    EXPECT_EQ(Value(2, kScratch, 0, 0), 7);
}

}  // namespace
