// The print and page setup dialogs driven through their hooks: the range,
// copies and collate read back, a DC returned, the margins in either unit,
// the paper and orientation into a new device mode, and a printer that is
// not there.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "platform/comdlg/common_dialogs.h"
#include "platform/comdlg/tests/hook_steps.h"
#include "platform/controls/standard_controls.h"
#include "platform/gdi/dc.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"

namespace {

using namespace comdlg_test;

// Drives the print and page setup dialogs from inside their own modal calls and checks the records
// they hand back. A test stores its actions in g_steps, and Hook runs them once the dialog is up.
// Press, Check and Text work on that dialog by control id, while NamesOf and ModeOf build and read
// the global memory blocks the records carry. The hook's step list and index are shared globals,
// so they must be reset before each dialog that runs a script.
void Press(HWND dialog, int id) { SendMessageA(dialog, WM_COMMAND, id, 0); }
// The three range ids form one radio group, so choosing one also goes through CheckRadioButton,
// which clears the other two.
void Check(HWND dialog, int id) {
    CheckDlgButton(dialog, id, 1);
    if (id == 0x420 || id == 0x421 || id == 0x422) CheckRadioButton(dialog, 0x420, 0x422, id);
}
std::string Text(HWND dialog, int id) {
    char t[64] = {};
    GetDlgItemTextA(dialog, id, t, sizeof t);
    return t;
}

DEVMODEA ModeOf(HGLOBAL h) {
    DEVMODEA m{};
    std::memcpy(&m, GlobalLock(h), sizeof m);
    GlobalUnlock(h);
    return m;
}

// Lays out a DEVNAMES header followed by three terminated strings, with each header field holding
// its string's offset from the start of the block. With an 8 byte header, "winspool" lands at 8
// and the device name at 17. The caller frees the handle.
HGLOBAL NamesOf(const char* driver, const char* device, const char* port) {
    std::vector<BYTE> b(sizeof(DEVNAMES));
    auto add = [&](const char* s) {
        const WORD at = static_cast<WORD>(b.size());
        b.insert(b.end(), s, s + std::strlen(s) + 1);
        return at;
    };
    DEVNAMES n{add(driver), add(device), add(port), 0};
    // The header goes in last, since the offsets are known only once the strings are appended, and
    // appending may move the buffer.
    std::memcpy(b.data(), &n, sizeof n);
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE, b.size());
    std::memcpy(GlobalLock(h), b.data(), b.size());
    GlobalUnlock(h);
    return h;
}

class PrintDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        setenv("PLEXA_BACKEND", "headless", 1);
        InstallStandardControls();
        // A null value deletes the stored default printer, so an earlier setting cannot decide
        // which printer the dialog picks.
        WriteProfileStringA("windows", "device", nullptr);
        g_steps.clear();
        g_next = 0;
    }
};

TEST_F(PrintDialogTest, TheRangeCopiesAndCollateComeBackWithTheChosenPrinter) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.Flags = PD_ENABLEPRINTHOOK | PD_RETURNDC;
    pd.lpfnPrintHook = reinterpret_cast<void*>(&Hook);
    pd.nMinPage = pd.nFromPage = 1;
    pd.nMaxPage = pd.nToPage = 5;
    pd.nCopies = 1;
    std::string printer, from;
    g_steps = {[&](HWND d) {
        printer = Text(d, 0x438);
        from = Text(d, 0x480);
        Check(d, 0x422);
        SetDlgItemTextA(d, 0x480, "2");
        SetDlgItemTextA(d, 0x481, "6");  // past the last page: refused
        SetDlgItemTextA(d, 0x482, "3");
        Check(d, 0x411);
        // The refused OK must leave the dialog open, as the same step goes on to correct the
        // field. Press sends rather than posts, so the refusal is over before the next edit.
        Press(d, IDOK);
        SetDlgItemTextA(d, 0x481, "4");
        Press(d, IDOK);
    }};
    ASSERT_TRUE(PrintDlgA(&pd)) << CommDlgExtendedError();
    EXPECT_EQ(printer, "PDF");
    EXPECT_EQ(from, "1");
    // Masking all four flags also proves that print to file and selection stayed clear.
    EXPECT_EQ(pd.Flags & (PD_PAGENUMS | PD_COLLATE | PD_PRINTTOFILE | PD_SELECTION), PD_PAGENUMS | PD_COLLATE);
    EXPECT_EQ(pd.nFromPage, 2);
    EXPECT_EQ(pd.nToPage, 4);
    EXPECT_EQ(pd.nCopies, 3);
    ASSERT_TRUE(pd.hDevMode && pd.hDevNames);
    const DEVMODEA m = ModeOf(pd.hDevMode);
    EXPECT_EQ(m.dmCopies, 3);
    EXPECT_EQ(m.dmCollate, 1);
    EXPECT_NE(pd.hDC, 0u);
    DeleteDC(pd.hDC);
    GlobalFree(pd.hDevMode);
    GlobalFree(pd.hDevNames);
}

// No hook is set here, so a dialog that did open would have no script to close it.
TEST_F(PrintDialogTest, APrinterThatIsNotThereFailsBeforeTheDialog) {
    PRINTDLGA pd{};
    pd.lStructSize = sizeof pd;
    pd.hDevNames = NamesOf("winspool", "Gone LaserJet", "LPT1:");
    EXPECT_FALSE(PrintDlgA(&pd));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
    PAGESETUPDLGA ps{};
    ps.lStructSize = sizeof ps;
    ps.hDevNames = pd.hDevNames;
    EXPECT_FALSE(PageSetupDlgA(&ps));
    EXPECT_EQ(CommDlgExtendedError(), PDERR_PRINTERNOTFOUND);
    GlobalFree(pd.hDevNames);
}

TEST_F(PrintDialogTest, PageSetupShowsAndReadsTheMarginsInTheRecordsUnit) {
    struct {
        DWORD unit;
        LONG margin;
        const char* shown;
        const char* typed;
        LONG read;
        // A4 on its side is 297 by 210 mm, given in the record's unit.
        POINT landscapeA4;
    } cases[] = {
        {PSD_INTHOUSANDTHSOFINCHES, 250, "0.25 in", "0.5", 500, {11693, 8268}},
        {PSD_INHUNDREDTHSOFMILLIMETERS, 635, "6.35 mm", "0.5 in", 1270, {29700, 21000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.unit);
        PAGESETUPDLGA ps{};
        ps.lStructSize = sizeof ps;
        ps.Flags = PSD_MARGINS | c.unit | PSD_ENABLEPAGESETUPHOOK;
        ps.rtMargin = {c.margin, c.margin, c.margin, c.margin};
        ps.lpfnPageSetupHook = Hook;
        std::string shown;
        // SetUp runs once for the whole test, so the second case must rewind the index itself.
        g_next = 0;
        g_steps = {[&](HWND d) {
            shown = Text(d, 0x483);
            SetDlgItemTextA(d, 0x483, "wide");  // not a number: refused
            Press(d, IDOK);
            SetDlgItemTextA(d, 0x483, c.typed);
            CheckRadioButton(d, 0x420, 0x421, 0x421);
            const LRESULT n = SendDlgItemMessageA(d, 0x471, CB_GETCOUNT, 0, 0);
            for (LRESULT i = 0; i < n; ++i) {
                char name[64] = {};
                SendDlgItemMessageA(d, 0x471, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(name));
                if (std::strncmp(name, "A4", 2) == 0) SendDlgItemMessageA(d, 0x471, CB_SETCURSEL, static_cast<WPARAM>(i), 0);
            }
            Press(d, IDOK);
        }};
        ASSERT_TRUE(PageSetupDlgA(&ps)) << CommDlgExtendedError();
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(ps.rtMargin.left, c.read);
        // Only the left margin was typed, so the top one must keep its starting value.
        EXPECT_EQ(ps.rtMargin.top, c.margin);
        EXPECT_NEAR(ps.ptPaperSize.x, c.landscapeA4.x, 10);
        EXPECT_NEAR(ps.ptPaperSize.y, c.landscapeA4.y, 10);
        const DEVMODEA m = ModeOf(ps.hDevMode);
        EXPECT_EQ(m.dmOrientation, DMORIENT_LANDSCAPE);
        EXPECT_EQ(m.dmPaperSize, DMPAPER_A4);
        GlobalFree(ps.hDevMode);
        GlobalFree(ps.hDevNames);
    }
}

}  // namespace
