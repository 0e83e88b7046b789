// The PDF printer: the default printer's names and mode, the driver module,
// device capabilities and escapes, and jobs written to PDF files.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/gdi/tests/gdi_test_util.h"
#include "platform/kernel/last_error.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/profile.h"
#include "tests/support/test_env.h"

namespace fs = std::filesystem;

namespace {

// Runs a shell command and returns what it writes to standard output. The exit status is dropped,
// so a caller that wants the tool's complaints adds 2>&1 and then judges the text. If the command
// cannot be started the result is empty.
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

// Made on first use and kept after that, so tests that count files work in subfolders of their
// own.
fs::path Folder() {
    fs::path dir = fs::path(TestRootDir()) / "printer";
    fs::create_directories(dir);
    return dir;
}

// Adds one for each regular file directly in the folder; subfolders are neither counted nor
// entered.
int FilesIn(const fs::path& dir) {
    int n = 0;
    for (auto& e : fs::directory_iterator(dir)) n += e.is_regular_file();
    return n;
}

// Asks for the default printer without showing a dialog, and for a DC on it. The request is only
// prepared here: the test itself calls PrintDlgA and checks the result. The DC and both global
// blocks then belong to the caller, and the destructor releases them even when an ASSERT leaves
// the test early.
struct Default {
    PRINTDLGA pd{};
    Default() {
        pd.lStructSize = sizeof pd;
        pd.Flags = PD_RETURNDEFAULT | PD_RETURNDC;
    }
    ~Default() {
        if (pd.hDC) DeleteDC(pd.hDC);
        GlobalFree(pd.hDevMode);
        GlobalFree(pd.hDevNames);
    }
};

TEST(Printer, DefaultPrinterFromThePrintDialog) {
    Default d;
    ASSERT_TRUE(PrintDlgA(&d.pd)) << CommDlgExtendedError();
    const char* names = static_cast<const char*>(GlobalLock(d.pd.hDevNames));
    DEVNAMES dn;
    // Only the fixed header is copied out. The offsets in it count from the start of the block, so
    // the strings are read through names and the block stays locked until the last comparison.
    std::memcpy(&dn, names, sizeof dn);
    EXPECT_STREQ(names + dn.wDriverOffset, "winspool");
    EXPECT_STREQ(names + dn.wDeviceOffset, "PDF");
    EXPECT_STREQ(names + dn.wOutputOffset, "FILE:");
    EXPECT_EQ(dn.wDefault, DN_DEFAULTPRN);
    GlobalUnlock(d.pd.hDevNames);
    const auto* dm = static_cast<const DEVMODEA*>(GlobalLock(d.pd.hDevMode));
    // The block is exactly one DEVMODEA, which leaves no room for private driver data behind it.
    EXPECT_EQ(GlobalSize(d.pd.hDevMode), sizeof(DEVMODEA));
    EXPECT_EQ(dm->dmSize, 156);
    EXPECT_STREQ(reinterpret_cast<const char*>(dm->dmDeviceName), "PDF");
    EXPECT_EQ(dm->dmPaperSize, DMPAPER_LETTER);
    EXPECT_EQ(dm->dmOrientation, DMORIENT_PORTRAIT);
    EXPECT_EQ(dm->dmPrintQuality, 300);
    EXPECT_TRUE(dm->dmFields & DM_PAPERSIZE);
    GlobalUnlock(d.pd.hDevMode);
    ASSERT_NE(d.pd.hDC, 0u);
    EXPECT_EQ(GetDeviceCaps(d.pd.hDC, TECHNOLOGY), DT_RASPRINTER);
    EXPECT_EQ(GetDeviceCaps(d.pd.hDC, LOGPIXELSX), 300);
    // Letter is 8.5 by 11 inches, so at 300 dpi the page is 8.5 * 300 = 2550 by 11 * 300 = 3300
    // pixels.
    EXPECT_EQ(GetDeviceCaps(d.pd.hDC, HORZRES), 2550);
    EXPECT_EQ(GetDeviceCaps(d.pd.hDC, VERTRES), 3300);
    // The same as HORZRES: the printable area reaches the paper's edges, which agrees with the
    // printing offset of 0 below.
    EXPECT_EQ(GetDeviceCaps(d.pd.hDC, PHYSICALWIDTH), 2550);
    // The offset starts at 1 so that the 0 expected later must have been written by the call.
    POINT size{}, offset{1, 1};
    EXPECT_GT(Escape(d.pd.hDC, GETPHYSPAGESIZE, 0, nullptr, &size), 0);
    EXPECT_EQ(size.x, 2550);
    EXPECT_EQ(size.y, 3300);
    EXPECT_GT(Escape(d.pd.hDC, GETPRINTINGOFFSET, 0, nullptr, &offset), 0);
    EXPECT_EQ(offset.x, 0);
    // QUERYESCSUPPORT takes the number of the escape asked about as its input, here a SHORT of 2
    // bytes.
    SHORT which = GETPHYSPAGESIZE;
    EXPECT_EQ(Escape(d.pd.hDC, QUERYESCSUPPORT, 2, reinterpret_cast<LPCSTR>(&which), nullptr), 1);
    HDC screen = CreateDCA("DISPLAY", nullptr, nullptr, nullptr);
    EXPECT_EQ(Escape(screen, GETPHYSPAGESIZE, 0, nullptr, &size), 0) << "a display has no paper";
    DeleteDC(screen);
}

TEST(Printer, DialogFailures) {
    PRINTDLGA pd{};
    pd.lStructSize = 20;
    pd.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_STRUCTSIZE);
    // Each cause is put right before the next is tried, so every error code comes from one cause
    // alone.
    pd.lStructSize = sizeof pd;
    pd.Flags = 0;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), CDERR_DIALOGFAILURE) << "the dialog itself is not here";
    // WIN.INI names the default printer; one that is not installed is no default.
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "Laser,winspool,LPT1:"));
    pd.Flags = PD_RETURNDEFAULT;
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_NODEFAULTPRN);
    ASSERT_TRUE(WriteProfileStringA("windows", "device", "PDF,winspool,C:\\out.pdf"));
    Default d;
    // Replaces both flags set by the constructor: no DC is asked for, only the names and the mode.
    d.pd.Flags = PD_RETURNDEFAULT;
    ASSERT_TRUE(PrintDlgA(&d.pd));
    const char* names = static_cast<const char*>(GlobalLock(d.pd.hDevNames));
    DEVNAMES dn;
    std::memcpy(&dn, names, sizeof dn);
    EXPECT_STREQ(names + dn.wOutputOffset, "C:\\out.pdf");
    GlobalUnlock(d.pd.hDevNames);
    // A null value removes the key, so later tests find the default printer without this entry.
    WriteProfileStringA("windows", "device", nullptr);
    EXPECT_EQ(CreateDCA("winspool", "Laser", "LPT1:", nullptr), 0u);
}

using DeviceCapabilitiesFn = int (*)(LPCSTR, LPCSTR, WORD, LPSTR, const DEVMODEA*);
using ExtDeviceModeFn = int (*)(HWND, HMODULE, DEVMODEA*, LPSTR, LPSTR, DEVMODEA*, LPSTR, DWORD);

TEST(Printer, DriverModule) {
    HMODULE driver = GetModuleHandleA("winspool");
    ASSERT_NE(driver, 0u);
    // The step through void (*)() keeps compilers from warning about a cast between unlike
    // function types.
    auto caps = reinterpret_cast<DeviceCapabilitiesFn>(reinterpret_cast<void (*)()>(GetProcAddress(driver, "DeviceCapabilities")));
    auto ext = reinterpret_cast<ExtDeviceModeFn>(reinterpret_cast<void (*)()>(GetProcAddress(driver, "ExtDeviceMode")));
    ASSERT_NE(caps, nullptr);
    ASSERT_NE(ext, nullptr);
    // Without an output buffer the call returns the number of papers, which sizes the three arrays
    // below.
    int n = caps("PDF", "FILE:", DC_PAPERS, nullptr, nullptr);
    // Must stop the test here, since a result of -1 would turn into an enormous vector size.
    ASSERT_GT(n, 5);
    std::vector<WORD> papers(n);
    caps("PDF", "FILE:", DC_PAPERS, reinterpret_cast<LPSTR>(papers.data()), nullptr);
    EXPECT_EQ(papers[0], DMPAPER_LETTER) << "Letter first";
    EXPECT_NE(std::find(papers.begin(), papers.end(), DMPAPER_A4), papers.end());
    std::vector<POINT> sizes(n);
    caps("PDF", "FILE:", DC_PAPERSIZE, reinterpret_cast<LPSTR>(sizes.data()), nullptr);
    // Sizes are in tenths of a millimetre: 8.5 inches is 215.9 mm, 11 inches is 279.4 mm. The
    // index matches that of the papers list.
    EXPECT_EQ(sizes[0].x, 2159);
    EXPECT_EQ(sizes[0].y, 2794);
    // Each name has a fixed slot of 64 characters, so name i starts at 64 * i.
    std::vector<char> paperNames(64 * n);
    caps("PDF", "FILE:", DC_PAPERNAMES, paperNames.data(), nullptr);
    EXPECT_STREQ(paperNames.data(), "Letter");
    EXPECT_GE(caps("PDF", "FILE:", DC_COPIES, nullptr, nullptr), 2);
    EXPECT_EQ(caps("Laser", "LPT1:", DC_COPIES, nullptr, nullptr), -1);
    char device[] = "PDF", port[] = "FILE:";
    // With a mode of 0 nothing is written and the result is the number of bytes a DEVMODEA needs.
    EXPECT_EQ(ext(0, driver, nullptr, device, port, nullptr, nullptr, 0), static_cast<int>(sizeof(DEVMODEA)));
    // Copies and landscape A4 taken from the caller's mode.
    DEVMODEA in{};
    in.dmSize = sizeof in;
    in.dmFields = DM_COPIES | DM_ORIENTATION | DM_PAPERSIZE;
    in.dmCopies = 3;
    in.dmOrientation = DMORIENT_LANDSCAPE;
    in.dmPaperSize = DMPAPER_A4;
    DEVMODEA out{};
    EXPECT_EQ(ext(0, driver, &out, device, port, &in, nullptr, DM_IN_BUFFER | DM_OUT_BUFFER), 1);
    EXPECT_EQ(out.dmCopies, 3);
    // Still A4's upright width of 210 mm, although the mode is landscape; the sides change places
    // only in the DC's pixels.
    EXPECT_EQ(out.dmPaperWidth, 2100);
    // The caller's mode holds 0 here but does not flag the field in dmFields, so the printer's own
    // value stands.
    EXPECT_EQ(out.dmPrintQuality, 300);
    HDC dc = CreateDCA("winspool", "PDF", "FILE:", &out);
    // 297 mm / 25.4 * 300 is 3507.9 and 210 mm / 25.4 * 300 is 2480.3, each rounded to the nearest
    // pixel.
    EXPECT_EQ(GetDeviceCaps(dc, HORZRES), 3508) << "A4 across";
    EXPECT_EQ(GetDeviceCaps(dc, VERTRES), 2480);
    DeleteDC(dc);
    // Settings asked for by prompt are not changed: there is no dialog.
    EXPECT_EQ(ext(0, driver, &out, device, port, &in, nullptr, DM_IN_PROMPT | DM_OUT_BUFFER), 2);
}

// Puts text, a hatched rectangle and a polyline on the page. The font and the brush are each
// selected out again before they are deleted, because a DC must not be left holding a deleted
// object.
void DrawPage(HDC dc, const char* text) {
    LOGFONTA lf{};
    lf.lfHeight = -100;  // a third of an inch at 300 dpi
    std::strcpy(lf.lfFaceName, "Times New Roman");
    HFONT font = CreateFontIndirectA(&lf);
    HGDIOBJ old = SelectObject(dc, font);
    TextOutA(dc, 300, 300, text, static_cast<int>(std::strlen(text)));
    SelectObject(dc, old);
    DeleteObject(font);
    HBRUSH hatch = CreateHatchBrush(HS_CROSS, RGB(0, 0, 200));
    old = SelectObject(dc, hatch);
    Rectangle(dc, 300, 600, 1200, 1200);
    SelectObject(dc, old);
    DeleteObject(hatch);
    POINT line[3] = {{300, 1500}, {900, 1800}, {1500, 1500}};
    Polyline(dc, line, 3);
}

TEST(Printer, TwoPagesMakeATwoPageLetterPdf) {
    fs::path dir = Folder() / "two";
    fs::create_directories(dir);
    fs::path out = dir / "plan.pdf";
    Default d;
    ASSERT_TRUE(PrintDlgA(&d.pd));
    // DOCINFOA keeps only a pointer, so the string needs a variable that outlives the job.
    std::string name = out.string();
    DOCINFOA info{sizeof(DOCINFOA), "PLEXA-plan.pxd", name.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(d.pd.hDC, &info), 0);
    EXPECT_FALSE(fs::exists(out)) << "written beside it first";
    ASSERT_GT(StartPage(d.pd.hDC), 0);
    DrawPage(d.pd.hDC, "Tarnwight first page");
    ASSERT_GT(EndPage(d.pd.hDC), 0);
    ASSERT_GT(StartPage(d.pd.hDC), 0);
    DrawPage(d.pd.hDC, "Second page here");
    ASSERT_GT(EndPage(d.pd.hDC), 0);
    ASSERT_GT(EndDoc(d.pd.hDC), 0);
    ASSERT_TRUE(fs::exists(out));
    EXPECT_EQ(FilesIn(dir), 1) << "no temporary left";
    std::string pdfinfo = Output("pdfinfo '" + name + "' 2>&1");
    EXPECT_NE(pdfinfo.find("Pages:           2"), std::string::npos) << pdfinfo;
    // A PDF point is 1/72 inch: 2550 / 300 * 72 = 612 and 3300 / 300 * 72 = 792.
    EXPECT_NE(pdfinfo.find("612 x 792 pts (letter)"), std::string::npos) << pdfinfo;
    std::string text = Output("pdftotext '" + name + "' - 2>&1");
    EXPECT_NE(text.find("Tarnwight first page"), std::string::npos) << text;
    EXPECT_NE(text.find("Second page here"), std::string::npos) << text;
    EXPECT_LT(text.find("Tarnwight"), text.find("Second")) << "in page order";
    // Where the text stands: one inch in, its cell from one inch down (300 dpi).
    std::string boxes = Output("pdftotext -bbox -f 1 -l 1 '" + name + "' - 2>&1");
    size_t word = boxes.find(">Tarnwight<");
    ASSERT_NE(word, std::string::npos) << boxes;
    // The coordinates are attributes of the tag that opens before the word, hence the search
    // backwards.
    size_t start = boxes.rfind("<word", word);
    double xMin = 0, yMin = 0;
    ASSERT_EQ(std::sscanf(boxes.c_str() + start, "<word xMin=\"%lf\" yMin=\"%lf\"", &xMin, &yMin), 2) << boxes;
    // Text drawn at pixel 300 stands at 300 / 300 * 72 = 72 points.
    EXPECT_NEAR(xMin, 72, 3);
    EXPECT_NEAR(yMin, 72, 6);
}

TEST(Printer, AbortDocLeavesNoFile) {
    fs::path dir = Folder() / "abort";
    fs::create_directories(dir);
    fs::path out = dir / "kept.pdf";
    { std::ofstream(out) << "the old file"; }
    Default d;
    ASSERT_TRUE(PrintDlgA(&d.pd));
    std::string name = out.string();
    DOCINFOA info{sizeof(DOCINFOA), "job", name.c_str(), nullptr, 0};
    ASSERT_GT(StartDocA(d.pd.hDC, &info), 0);
    ASSERT_GT(StartPage(d.pd.hDC), 0);
    DrawPage(d.pd.hDC, "never printed");
    // The page is still open: a job can be aborted without EndPage.
    ASSERT_GT(AbortDoc(d.pd.hDC), 0);
    EXPECT_EQ(FilesIn(dir), 1);
    std::ifstream in(out);
    std::string kept((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(kept, "the old file");
    EXPECT_LT(EndDoc(d.pd.hDC), 0) << "no job left to end";
    // A job given up by deleting its DC leaves nothing either.
    fs::path other = dir / "gone.pdf";
    std::string otherName = other.string();
    info.lpszOutput = otherName.c_str();
    // The same DC takes a new job after the abort.
    ASSERT_GT(StartDocA(d.pd.hDC, &info), 0);
    DeleteDC(d.pd.hDC);
    // Cleared so that the destructor of Default does not delete the DC a second time.
    d.pd.hDC = 0;
    EXPECT_FALSE(fs::exists(other));
    EXPECT_EQ(FilesIn(dir), 1);
}

TEST(Printer, JobErrors) {
    Default d;
    ASSERT_TRUE(PrintDlgA(&d.pd));
    DOCINFOA info{sizeof(DOCINFOA), "job", nullptr, nullptr, 0};
    EXPECT_EQ(StartDocA(d.pd.hDC, &info), SP_ERROR) << "FILE: names no file";
    std::string missing = (Folder() / "no such folder" / "x.pdf").string();
    info.lpszOutput = missing.c_str();
    // StartDocA does not create missing folders. Both failed starts leave no job behind, which the
    // page calls below rely on.
    EXPECT_EQ(StartDocA(d.pd.hDC, &info), SP_ERROR);
    EXPECT_EQ(StartPage(d.pd.hDC), SP_ERROR) << "no job";
    EXPECT_EQ(EndPage(d.pd.hDC), SP_ERROR);
    MemDc m(2, 2);
    EXPECT_EQ(StartDocA(m.dc, &info), SP_ERROR) << "not a printer";
}

}  // namespace
