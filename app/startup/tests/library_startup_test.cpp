// The library's start-up: the module table, the stages and their undo in
// order, the OLE build check, the silent ends of /s and /u, and the
// transfer formats that Paste Special lists.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/startup/application_module.h"
#include "app/startup/library_startup.h"
#include "platform/kernel/memory.h"
#include "platform/user/windows/window.h"
#include "platform/user/windows/window_drawing.h"
#include "shell/application_state.h"
#include "shell/actions/handler_chain.h"
#include "shell/documents/transfer_formats.h"

namespace {

std::vector<DWORD> g_steps;
DWORD g_failStep = 0;

WORD Record(HandlerNode* node, MessageRecord* record, void* parameter) {
    g_steps.push_back(record->id);
    if (record->id == g_failStep) return 77;
    return PassToNextHandler(node, record, parameter);
}
// Every node is freed by 1902 (the leak checker of the sanitizer build sees
// a node that is not); the chain is empty after.
const MessageMapEntry kRecorderMap[] = {
    MapNode(2001, 2100, &Record),
    MapEnd(),
};
HandlerNode* Recorder(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kRecorderMap); }
HandlerNode* NoNode(DWORD) { return nullptr; }

DWORD g_oleBuild = (23u << 16) | 639;
DWORD OleBuild() { return g_oleBuild; }

class LibraryStartup : public ::testing::Test {
protected:
    void SetUp() override {
        g_steps.clear();
        g_failStep = 0;
        g_oleBuild = (23u << 16) | 639;
        SetOleBuildVersionSource(&OleBuild);
        ResetApplicationState();
    }
    void TearDown() override {
        ExitInstance();
        SetStartupModuleTable(nullptr);
        SetOleBuildVersionSource(nullptr);
        ResetApplicationState();
    }
};

TEST_F(LibraryStartup, ANullCreatorFreesTheNodesAndSendsNoStep) {
    const ModuleCreator table[] = {&Recorder, &Recorder, &NoNode, &Recorder, nullptr};
    SetStartupModuleTable(table);
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitInstance("/s", 1), kModuleTableEnd);
    EXPECT_NE(testing::internal::GetCapturedStderr(), "");  // not one of the silent ends
    EXPECT_TRUE(g_steps.empty());
    EXPECT_EQ(GetHandlerChain(kApplicationChain), nullptr);
    EXPECT_NE(WindowDrawing().PaintNonClient, nullptr) << "windows have pixels from the start";
}

TEST_F(LibraryStartup, AFailingStepUndoesTheStagesBeforeItInReverse) {
    const ModuleCreator table[] = {&Recorder, nullptr};
    SetStartupModuleTable(table);
    g_failStep = 2007;  // no frame
    EXPECT_EQ(InitInstance("", 1), 77);
    const std::vector<DWORD> expected = {2001, 2004, 2005, 2006, 2007, 2015, 2016, 2017, 2018};
    EXPECT_EQ(g_steps, expected);
    EXPECT_EQ(GetHandlerChain(kApplicationChain), nullptr);
    EXPECT_FALSE(App().oleInitialised);
}

TEST_F(LibraryStartup, OleBuildsFrom23639AreAccepted) {
    const ModuleCreator table[] = {&Recorder, nullptr};
    SetStartupModuleTable(table);
    struct Case {
        DWORD build;
        bool accepted;
    } cases[] = {{(23u << 16) | 638, false}, {(23u << 16) | 639, true}, {(24u << 16) | 0, true}, {(22u << 16) | 900, false}};
    for (const Case& c : cases) EXPECT_EQ(IsOleBuildAccepted(c.build), c.accepted) << std::hex << c.build;
    g_oleBuild = (23u << 16) | 638;
    testing::internal::CaptureStderr();
    EXPECT_EQ(InitInstance("/s", 1), kErrOldOle);
    testing::internal::GetCapturedStderr();
    EXPECT_TRUE(g_steps.empty());  // before any module exists
}

TEST_F(LibraryStartup, SilentSwitchesRunEveryStageAndEndQuietly) {
    RegisterLibraryModules();
    const ModuleCreator table[] = {&CreateApplicationModule, &Recorder, nullptr};
    SetStartupModuleTable(table);
    for (const char* line : {"/s", "-U"}) {
        g_steps.clear();
        testing::internal::CaptureStderr();
        const WORD e = InitInstance(line, 1);
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "") << line;
        EXPECT_EQ(e, line[1] == 's' ? 205 : 206);
        // Every step ran, the frame was made, and all was undone from stage 10.
        const std::vector<DWORD> expected = {2001, 2004, 2005, 2006, 2007, 2008, 2009, 2010,
                                             2011, 2012, 2013, 2014, 2015, 2016, 2017, 2018};
        EXPECT_EQ(g_steps, expected) << line;
        EXPECT_EQ(App().frameWindow, 0u);
        EXPECT_EQ(GetTransferFormats(), nullptr);
        ResetApplicationState();
    }
}

TEST(TransferFormats, SetsListWhatTheyOfferAndAccept) {
    ASSERT_EQ(RegisterTransferFormats(), 0);
    const TransferFormatBlock* b = GetTransferFormats();
    EXPECT_EQ(b->slots[19], CF_METAFILEPICT);
    EXPECT_EQ(b->slots[24], CF_ENHMETAFILE);
    EXPECT_EQ(b->preferred[1].format, b->slots[kSlotShapes]);
    EXPECT_EQ(GetFormatIndex(b->slots[32]), 32);
    EXPECT_EQ(GetFormatIndex(12345), kNoFormatSlot);

    auto list = [&](WORD set, bool paste, bool links, bool embedded, bool own, bool text) {
        HGLOBAL h = 0;
        void* p = nullptr;
        WORD n = 0;
        EXPECT_EQ(BuildTransferFormatList(set, paste, links, embedded, own, text, &h, &p, &n), 0);
        std::vector<WORD> formats;
        for (WORD i = 0; i < n; ++i)
            formats.push_back(paste ? static_cast<PasteEntry*>(p)[i].format.cfFormat : static_cast<FORMATETC*>(p)[i].cfFormat);
        FreeGlobalHandle(&h, &p);
        EXPECT_EQ(h, 0u);
        return formats;
    };
    const std::vector<WORD> text = {b->slots[kSlotText], CF_TEXT, CF_OEMTEXT};
    EXPECT_EQ(list(3, true, true, true, true, true), text);
    // Without the program's own formats none of slots 0 to 6 is offered.
    for (WORD f : list(0, true, true, true, false, true)) EXPECT_GT(GetFormatIndex(f), 6) << f;
    // Offering: OEM text never, Embed Source only without the embedded condition.
    const auto offered = list(0, false, false, false, true, true);
    EXPECT_EQ(offered.size(), 7u);  // the align box format has no paste entry
    for (WORD f : offered) {
        EXPECT_NE(f, CF_OEMTEXT);
        EXPECT_NE(GetFormatIndex(f), kSlotEmbeddedObject);
        EXPECT_NE(GetFormatIndex(f), kSlotLinkSource);
    }
    EXPECT_EQ(list(1, true, true, true, true, true), std::vector<WORD>{b->slots[kSlotStyles]});
    FreeTransferFormats();
    EXPECT_EQ(GetFormatIndex(CF_TEXT), kNoFormatSlot);
}

}  // namespace
