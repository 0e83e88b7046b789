/*
 * Checks trace output from the receiving end: a window of the viewer's class collects the text of
 * each atom sent to it, and the tests compare the pieces with what was traced. The window
 * procedure and the tests share two globals, which SetUp resets. A test receives text only after
 * StartViewer, so one that skips it covers the case of no viewer.
 */
#include "core/base/debug_trace.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/com/com_init.h"
#include "platform/com/hresult.h"
#include "platform/kernel/atoms.h"
#include "platform/user/windows/window.h"

namespace {

std::vector<std::string> g_pieces;
bool g_viewerTakesAtoms = true;

LRESULT ViewerProc(HWND h, UINT m, WPARAM w, LPARAM l) {
    if (m != kTraceViewerMessage) return DefWindowProcA(h, m, w, l);
    char text[256];
    GlobalGetAtomNameA(static_cast<ATOM>(l), text, sizeof text);
    g_pieces.push_back(text);
    // Returning 0 with the atom undeleted lets a test see that the sender then deletes it.
    if (!g_viewerTakesAtoms) return 0;
    GlobalDeleteAtom(static_cast<ATOM>(l));
    return 1;
}

class DebugTrace : public ::testing::Test {
protected:
    void SetUp() override {
        g_pieces.clear();
        g_viewerTakesAtoms = true;
        WNDCLASSA wc{};
        wc.lpfnWndProc = ViewerProc;
        wc.lpszClassName = kTraceViewerClass;
        RegisterClassA(&wc);
    }
    void TearDown() override {
        // The window goes first, as a class with an open window cannot be unregistered.
        if (viewer_) DestroyWindow(viewer_);
        UnregisterClassA(kTraceViewerClass, 0);
    }
    void StartViewer() { viewer_ = CreateWindowExA(0, kTraceViewerClass, "", 0, 0, 0, 0, 0, 0, 0, 0, nullptr); }
    std::string Joined() const {
        std::string s;
        for (const std::string& p : g_pieces) s += p;
        return s;
    }
    HWND viewer_ = 0;
};

std::string Head() {
    char h[32];
    std::snprintf(h, sizeof h, "\r\n%08x ", CoGetCurrentProcess());
    return h;
}

TEST_F(DebugTrace, NothingWithoutAViewer) {
    SetTraceLocation("c:\\src\\trace.cpp", 12);
    TracePrintf("lost %d", 1);
    SendToTraceViewer("lost", 4);
    g_debugStreamExport->InsertText("lost");
    g_debugStreamExport->Flush();
    EXPECT_TRUE(g_pieces.empty());
    EXPECT_EQ(GlobalFindAtomA("lost"), 0);
}

TEST_F(DebugTrace, LinesGoInPiecesOf200) {
    StartViewer();
    std::string text(450, 'a');
    // Changing letters make a lost or swapped piece show in the joined text, which a run of equal
    // ones would hide.
    for (int i = 0; i < 450; ++i) text[i] = static_cast<char>('a' + i % 26);
    SendToTraceViewer(text.data(), text.size());
    ASSERT_EQ(g_pieces.size(), 3u);
    EXPECT_EQ(g_pieces[0].size(), 200u);
    EXPECT_EQ(g_pieces[1].size(), 200u);
    EXPECT_EQ(g_pieces[2].size(), 50u);
    EXPECT_EQ(Joined(), text);

    // A viewer that does not answer leaves the atom to the sender.
    g_viewerTakesAtoms = false;
    SendToTraceViewer("unanswered", 10);
    EXPECT_EQ(GlobalFindAtomA("unanswered"), 0);
}

TEST_F(DebugTrace, TraceLineFormat) {
    StartViewer();
    SetTraceLocation("c:\\src\\shape.ops.cpp", 42);
    TracePrintf("one\ntwo %s", "three");
    // The folder and last extension are dropped, the line is padded to four digits, and a lone \n
    // becomes \r\n.
    EXPECT_EQ(Joined(), Head() + "shape.ops 0042: one\r\ntwo three");
    g_pieces.clear();
    SetTraceLocation("core/base/errors.cpp", kTraceNoLine);
    TracePrintf("done\r\n");
    EXPECT_EQ(Joined(), Head() + "errors: done\r\n");
}

TEST_F(DebugTrace, DebugStreamTokens) {
    StartViewer();
    DebugStream s;  // a fresh one: the library's own keeps what went before
    s << 12 << "abc" << "(x)";
    s.Flush();
    EXPECT_EQ(Joined(), "12 abc(x)");
    g_pieces.clear();
    s << 'q' << 7L << "" << static_cast<const char*>(nullptr) << 'z' << "a\nb";
    s.Write("", 0);
    s.Flush();
    // Blanks part the tokens, while empty and null strings add neither text nor a blank.
    EXPECT_EQ(Joined(), "q 7 z a\r\nb");
    g_pieces.clear();
    // A full buffer goes at once.
    for (int i = 0; i < 250; ++i) s.Write("-", 1);
    // One piece left before Flush; the rest of the 250 characters follows with it.
    EXPECT_EQ(g_pieces.size(), 1u);
    s.Flush();
    EXPECT_EQ(Joined(), std::string(250, '-'));
    EXPECT_EQ(s.QueryInterface(nullptr, nullptr), E_NOINTERFACE);
    TraceBreak();  // no debugger: nothing happens
}

}  // namespace
