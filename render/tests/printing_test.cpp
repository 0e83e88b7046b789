// Printing through the PDF printer: page ranges, copies, tiles, cancel and
// the checks of a request from outside.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "geometry/base/abort_pump.h"
#include "platform/gdi/dc.h"
#include "platform/gdi/draw.h"
#include "platform/kernel/handles.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "render/print_commands.h"
#include "render/page_tiling.h"
#include "render/printer_device.h"
#include "render/printing.h"
#include "render/render_context.h"
#include "render/tests/page_fixture.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

using page_test::kPage;

// Runs print jobs through PrintCommand and judges them by what they leave: the PDF as pdfinfo
// reads it, the page indexes opened and the number of shapes drawn. The fixture registers its own
// tables of document and drawing functions, which are static and record into the running test
// through g_print. A test builds a request with Range or MakeQuickPrintRequest, prints it and
// compares the records. The page counts need pdfinfo on the path; without it they read -1.
std::string Output(const std::string& command) {
    std::string out;
    if (FILE* p = popen(command.c_str(), "r")) {
        char buf[4096];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) out.append(buf, n);
        pclose(p);
    }
    return out;
}

// Takes the number after "Pages:", whose six characters are skipped; atoi passes over the blanks
// that follow. A file that is missing or unreadable has no such line and gives -1, so it cannot be
// mistaken for an empty document.
int PdfPages(const fs::path& file) {
    std::string info = Output("pdfinfo '" + file.string() + "' 2>&1");
    size_t at = info.find("Pages:");
    return at == std::string::npos ? -1 : std::atoi(info.c_str() + at + 6);
}

class PrintTest : public page_test::PageTest {
protected:
    void SetUp() override {
        PageTest::SetUp();
        // Set before the tables are registered, because their functions reach the test through
        // this pointer alone.
        g_print = this;
        folder = fs::path(TestRootDir()) / "print" / ::testing::UnitTest::GetInstance()->current_test_info()->name();
        fs::create_directories(folder);
        fileName = (folder / "plan.pxd").string();
        RegisterPrintDocumentServices(&kDocs);
        RegisterShapeDrawingServices(&kDraw);
        for (WORD id : {1, 2}) {
            AddShape(id, kSheetShape, kPage);
            // Extents are in the order xmin, xmax, ymin, ymax: shape 1 covers 1 to 3 in x, shape 2
            // covers 2 to 4, and both cover 1 to 3 in y.
            shapes[id] = {{1.0 * id, 1.0 * id + 2, 1, 3}};
        }
    }
    void TearDown() override {
        RegisterPrintDocumentServices(nullptr);
        RegisterAbortDialog(nullptr);
        g_print = nullptr;
        PageTest::TearDown();
    }
    // Only the address counts: the fixture's services take the document as a token and never read
    // through it, so a plain int is enough.
    DocumentRecord* Document() { return reinterpret_cast<DocumentRecord*>(&documentToken); }
    // A quick print request changed to print a range. The pages are the zero-based indexes that
    // OpenPage receives, so Range(0, 1) prints two pages; first may be greater than last.
    PrintRequest Range(WORD first, WORD last, WORD copies = 1, DWORD collate = 1) {
        PrintRequest r;
        MakeQuickPrintRequest(Document(), &r);
        r.rangeKind = 1;
        r.firstPage = first;
        r.lastPage = last;
        r.copies = copies;
        r.collate = collate;
        return r;
    }
    // Where a job goes when its request names no file: beside the document, under the same name
    // with the extension pdf.
    fs::path Pdf() const { return folder / "plan.pdf"; }

    // The document: every page index opens the one page store.
    static DocumentRecord* DocumentOf(BlockRef*) { return g_print->Document(); }
    // An empty fileName is still answered with success, which is how a test gets a document
    // without a name.
    static ErrorCode FileName(DocumentRecord*, char* buffer, DWORD size) {
        std::snprintf(buffer, size, "%s", g_print->fileName.c_str());
        return 0;
    }
    static ErrorCode OpenPage(DocumentRecord*, WORD index, BlockRef** page) {
        g_print->opened.push_back(index);
        *page = g_print->store;
        return 0;
    }
    // OpenPage lends the fixture's own store without opening it again, so only the caller's
    // pointer is cleared here; releasing the block would take the store from the test.
    static void ReleasePage(BlockRef** page) { *page = nullptr; }
    static ErrorCode Stamp(DocumentRecord*, WORD flags) {
        g_print->stamped = flags;
        return 0;
    }
    // Fails when the test has stored no names. Otherwise each call allocates a new block for the
    // caller, with 0 for the device mode.
    static ErrorCode Blocks(DocumentRecord*, HGLOBAL* names, HGLOBAL* mode) {
        if (g_print->storedNames.empty()) return 1;
        *names = GlobalAlloc(GMEM_MOVEABLE, g_print->storedNames.size());
        std::memcpy(GlobalLock(*names), g_print->storedNames.data(), g_print->storedNames.size());
        GlobalUnlock(*names);
        *mode = 0;
        return 0;
    }
    // The entries go by position, so they must follow the order of the members in
    // PrintDocumentServices.
    static constexpr PrintDocumentServices kDocs = {DocumentOf, nullptr, Blocks,  FileName, nullptr, OpenPage,
                                                    ReleasePage, nullptr, nullptr, nullptr,  Stamp};
    // Lays out a DEVNAMES block: the 8-byte header, then three strings with their terminators. For
    // "winspool", "PDF" and "FILE:" the driver starts at 8, the device at 9 + 8 = 17 and the port
    // at 10 + 8 + 3 = 21, and the block is 27 bytes long.
    void StoreNames(const char* driver, const char* device, const char* port) {
        std::string d = driver, v = device, p = port;
        DEVNAMES dn{8, static_cast<WORD>(9 + d.size()), static_cast<WORD>(10 + d.size() + v.size()), 0};
        storedNames.assign(reinterpret_cast<BYTE*>(&dn), reinterpret_cast<BYTE*>(&dn) + sizeof dn);
        for (const std::string* s : {&d, &v, &p}) {
            storedNames.insert(storedNames.end(), s->begin(), s->end());
            storedNames.push_back(0);
        }
    }
    // Shapes drawn as the rectangles of their boxes.
    static ErrorCode Draw(RenderContext* ctx, BlockRef*, WORD shape, SHORT, const INT*) {
        const ExtentRect& x = g_print->shapes[shape].extent;
        INT l, t, r, b;
        // The top edge comes from ymax and the bottom one from ymin, as y grows upwards on the
        // page.
        PageToDevice(ctx, x.xmin, x.ymax, &l, &t);
        PageToDevice(ctx, x.xmax, x.ymin, &r, &b);
        // Counted before the result is known, so a rectangle that fails counts too.
        ++g_print->drawn;
        return Rectangle(ctx->dc, l, t, r, b) ? 0 : 2;
    }
    static constexpr ShapeDrawingServices kDraw = {Draw, nullptr};
    static inline PrintTest* g_print = nullptr;

public:
    // Public because the cancel test's callback reads g_print->drawn: a test body is a class
    // derived from PrintTest, and C++ refuses it protected members through a plain PrintTest
    // pointer.
    int documentToken = 0;
    fs::path folder;
    std::string fileName;
    std::vector<WORD> opened;
    std::vector<BYTE> storedNames;
    int drawn = 0;
    WORD stamped = 0;
};

TEST_F(PrintTest, TwoPagesOfRectanglesGoBesideTheDocumentAsPdf) {
    PrintRequest r = Range(0, 1);
    PrintTarget target{};
    ASSERT_EQ(PrintCommand(Document(), target, &r), 0);
    EXPECT_EQ(opened, (std::vector<WORD>{0, 1}));
    // Two shapes on each of two pages.
    EXPECT_EQ(drawn, 4);
    EXPECT_EQ(stamped, 8);
    ASSERT_TRUE(fs::exists(Pdf()));
    EXPECT_EQ(PdfPages(Pdf()), 2);
    std::string info = Output("pdfinfo '" + Pdf().string() + "'");
    EXPECT_NE(info.find("PLEXA-plan.pxd"), std::string::npos) << info;

    // Printed to a named file instead, the page the window shows.
    PrintRequest one;
    MakeQuickPrintRequest(Document(), &one);
    one.printToFile = 1;
    std::string named = (folder / "named.pdf").string();
    std::snprintf(one.outputName, sizeof one.outputName, "%s", named.c_str());
    // This request sets no range, so the page has to come from the target.
    target.page = store;
    ASSERT_EQ(PrintCommand(Document(), target, &one), 0);
    EXPECT_EQ(PdfPages(named), 1);
}

TEST_F(PrintTest, PagesFiveToTwoPrintBackwards) {
    PrintRequest r = Range(5, 2);
    ASSERT_EQ(PrintCommand(Document(), PrintTarget{}, &r), 0);
    EXPECT_EQ(opened, (std::vector<WORD>{5, 4, 3, 2}));
    EXPECT_EQ(PdfPages(Pdf()), 4);
}

TEST_F(PrintTest, UncollatedCopiesAreTheDriversAndCollatedOnesOurs) {
    // The printer can make 999 copies: the device mode asks for them.
    DEVMODEA mode{};
    PrintRequest r = Range(0, 1, 2, 0);
    // The count moves from the request to the device mode: 2 copies there, 1 left here. If it
    // stayed in both, the copies would be multiplied.
    ApplyCopiesToDevMode("winspool", "PDF", "FILE:", &mode, 0, &r);
    EXPECT_EQ(mode.dmCopies, 2);
    EXPECT_TRUE(mode.dmFields & DM_COPIES);
    EXPECT_EQ(r.copies, 1);
    // Each page once through the job; the copies are the printer's.
    r = Range(0, 1, 2, 0);
    ASSERT_EQ(PrintCommand(Document(), PrintTarget{}, &r), 0);
    EXPECT_EQ(opened, (std::vector<WORD>{0, 1}));
    EXPECT_EQ(PdfPages(Pdf()), 2);
    // Collated copies run over the range again.
    opened.clear();
    r = Range(0, 1, 2, 1);
    ASSERT_EQ(PrintCommand(Document(), PrintTarget{}, &r), 0);
    EXPECT_EQ(opened, (std::vector<WORD>{0, 1, 0, 1}));
    EXPECT_EQ(PdfPages(Pdf()), 4);
    // A driver module that is not there leaves the count to the job.
    r = Range(0, 1, 3, 0);
    // The request keeps its 3 copies; the device mode still holds the 2 from the first call and is
    // not looked at again.
    ApplyCopiesToDevMode("nodriver", "PDF", "FILE:", &mode, 0, &r);
    EXPECT_EQ(r.copies, 3);
}

TEST_F(PrintTest, APageLargerThanThePaperPrintsOnTiles) {
    // A Letter sheet is 8.5 by 11 inches: 20 / 8.5 is about 2.4, so three sheets across, while a
    // height of 10 fits on one.
    SetPageProps(20, 10, 0, 0, 1, 1);  // three sheets across on Letter, one down
    shapes[1].extent = {18, 19, 8, 9};
    PrintRequest r = Range(0, 0);
    ASSERT_EQ(PrintCommand(Document(), PrintTarget{}, &r), 0);
    EXPECT_EQ(PdfPages(Pdf()), 3);
    // Each tile draws what reaches into it: shape 1 on the last sheet only,
    // shape 2 (2 to 4 in x) on the first.
    EXPECT_EQ(drawn, 2);
}

TEST_F(PrintTest, CancelBetweenSheetsEndsTheJobSilently) {
    // Asks to cancel as soon as one shape is drawn, so the job starts, draws and stops within its
    // first page. The table is static because it stays registered until TearDown, after this body
    // has returned.
    static const AbortDialogServices dialog = {nullptr, nullptr, nullptr, [] { return g_print->drawn > 0 ? 1 : 0; }, nullptr};
    RegisterAbortDialog(&dialog);
    PrintRequest r = Range(0, 3);
    EXPECT_EQ(PrintCommand(Document(), PrintTarget{}, &r), kErrCancel);
    // One page of the four was opened; the canceled job also leaves no partial PDF behind.
    EXPECT_EQ(opened.size(), 1u);
    EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(PrintTest, WorkNotDoneIsNeverSuccess) {
    // Without shape drawing the page is not printed.
    RegisterShapeDrawingServices(nullptr);
    PrintRequest r = Range(0, 0);
    EXPECT_EQ(PrintCommand(Document(), PrintTarget{}, &r), kErrNoContext);
    EXPECT_FALSE(fs::exists(Pdf()));
    RegisterShapeDrawingServices(&kDraw);
    opened.clear();
    // A DC that takes no abort procedure: 607, and nothing is printed.
    r = Range(0, 0);
    HDC memory = CreateCompatibleDC(0);
    r.printerDC = memory;
    EXPECT_EQ(PrintCommand(Document(), PrintTarget{}, &r), kErrPrintJob);
    EXPECT_TRUE(opened.empty());
    // GetObjectType gives 0 for a handle that is no longer valid. A DC passed in the request
    // belongs to the command, even when the job fails.
    EXPECT_EQ(GetObjectType(memory), 0u);  // the command deleted it
    // Without a file name there is nowhere to write.
    fileName.clear();
    r = Range(0, 0);
    EXPECT_EQ(PrintCommand(Document(), PrintTarget{}, &r), kErrPrintJob);
    // A target that is no page prints nothing and is no error.
    fileName = (folder / "plan.pxd").string();
    r = Range(0, 0);
    r.rangeKind = 0;
    EXPECT_EQ(PrintCommand(Document(), PrintTarget{}, &r), 0);
    EXPECT_FALSE(fs::exists(Pdf()));
}

TEST_F(PrintTest, StoredPrintersAreMatchedAgainstTheLayersAndNoModuleIsLoaded) {
    StoreNames("winspool", "PDF", "FILE:");
    std::string title;
    ASSERT_EQ(MakePrintJobTitle(Document(), &title), 0);
    // The title takes the file name without its folder, and the printer from the stored names.
    EXPECT_EQ(title, "Printing plan.pxd to PDF on FILE:");
    // A document naming a driver of its own gets the default printer; the
    // driver is never loaded.
    StoreNames("EVILDRV", "Lab", "LPT1:");
    EXPECT_FALSE(IsKnownPrinter("EVILDRV", "Lab", "LPT1:"));
    PrintRequest r = Range(0, 0);
    HDC dc = 0;
    ASSERT_EQ(CreatePrinterDC(Document(), 0, &r, &dc), 0);
    // The DC is a raster printer's, so the unknown names led to a working printer and not to an
    // error.
    EXPECT_EQ(GetDeviceCaps(dc, TECHNOLOGY), DT_RASPRINTER);
    DeleteDC(dc);
    // GetModuleHandleA only looks up modules already loaded, so asking does not load the driver.
    EXPECT_EQ(GetModuleHandleA("EVILDRV"), HMODULE{0});
    // Names that run past their block are not read.
    storedNames.resize(storedNames.size() - 1);
    StoredPrinter p;
    EXPECT_FALSE(ReadStoredPrinter(Document(), &p));
}

// The second argument of a handler depends on the phase: CommandProperties to describe,
// PhaseStateRecord to enable and PrintRequest to do. The phase must therefore be set before each
// call with a record of another type.
TEST_F(PrintTest, TheCommandsDescribeEnableAndCheckTheirRecords) {
    ActionContext ctx{};
    ctx.document = Document();
    CommandProperties props{};
    ctx.phase = kPhaseDescribe;
    ASSERT_EQ(PrintCommandHandler(&ctx, &props), 0);
    EXPECT_EQ(props.parameterSize, kPrintRequestSize);
    ASSERT_EQ(QuickPrintCommandHandler(&ctx, &props), 0);
    EXPECT_EQ(props.parameterSize, 0);
    // No drawing view is active: quick print is disabled.
    PhaseStateRecord state{0, 0, kStateEnabled};
    ctx.phase = kPhaseEnable;
    ASSERT_EQ(QuickPrintCommandHandler(&ctx, &state), 0);
    EXPECT_EQ(state.state, 0);
    // A record that says another size is refused before anything prints.
    PrintRequest r = Range(0, 0);
    r.size = 200;
    ctx.phase = kPhaseDo;
    EXPECT_EQ(PrintCommandHandler(&ctx, &r), kErrBadPrintRequest);
    EXPECT_TRUE(opened.empty());
    // The same record with its size put right prints, so the size alone was the reason for the
    // refusal.
    r.size = kPrintRequestSize;
    ASSERT_EQ(PrintCommandHandler(&ctx, &r), 0);
    EXPECT_EQ(PdfPages(Pdf()), 1);
}

TEST(PrintRequestBytes, AreReadWithinTheRecord) {
    PrintRequest good;
    MakeQuickPrintRequest(nullptr, &good);
    PrintRequest out;
    EXPECT_EQ(ReadPrintRequest(&good, sizeof good, &out), 0);
    // EXPECT_EQ takes its arguments by reference; the braces hand it a copy of the field.
    EXPECT_EQ(WORD{out.copies}, 1);
    EXPECT_EQ(WORD{out.setup.pagesAcross}, 1);

    HDC memory = CreateCompatibleDC(0);
    // Each case spoils one thing in a good request. The length is the number of bytes said to be
    // there, apart from the size field inside the record, and both are checked: "short" leaves the
    // record intact and passes one byte too few. "name" fills outputName without a terminator, and
    // "memory dc" passes a real DC that is not a printer's.
    struct Case {
        const char* what;
        void (*spoil)(PrintRequest*, HDC);
        DWORD length;
    } cases[] = {
        {"short", [](PrintRequest*, HDC) {}, sizeof(PrintRequest) - 1},
        {"size", [](PrintRequest* r, HDC) { r->size = 382; }, sizeof(PrintRequest)},
        {"name", [](PrintRequest* r, HDC) { std::memset(r->outputName, 'a', sizeof r->outputName); },
         sizeof(PrintRequest)},
        {"dc", [](PrintRequest* r, HDC) { r->printerDC = 0x7777; }, sizeof(PrintRequest)},
        {"memory dc", [](PrintRequest* r, HDC m) { r->printerDC = m; }, sizeof(PrintRequest)},
        {"callback", [](PrintRequest* r, HDC) { r->continueCallback = 0x12345; }, sizeof(PrintRequest)},
    };
    for (const Case& c : cases) {
        // A fresh copy each time, so that one case's damage does not cause the next one's refusal.
        PrintRequest r = good;
        c.spoil(&r, memory);
        EXPECT_EQ(ReadPrintRequest(&r, c.length, &out), kErrBadPrintRequest) << c.what;
    }
    DeleteDC(memory);
    // A null record is refused whatever length comes with it.
    EXPECT_EQ(ReadPrintRequest(nullptr, 383, &out), kErrBadPrintRequest);
}

}  // namespace
