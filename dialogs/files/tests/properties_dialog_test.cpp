// The Properties dialog: OK without a change is no change, the user's name
// for an empty creator, the preview box as a change, the repeat without
// the dialog, a dialog that cannot be shown applying nothing, and the
// file's name and folder shown as the host writes them.
#include "dialogs/files/properties_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "core/files/control_text_fields.h"
#include "dialogs/engine/dialog_launcher.h"
#include "dialogs/tests/scripted_owner.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"

namespace {

DocumentPropertiesRecord g_written;
int g_writes = 0;
// Plays the command the dialog calls twice: in the operand phase it fills the record to be shown,
// and in the do phase it keeps a copy of what was applied and counts it.
WORD FakeApply(ActionContext* context, void* parameter) {
    auto* r = static_cast<DocumentPropertiesRecord*>(parameter);
    if (context->phase == kPhaseOperand) {
        r->size = sizeof *r;
        // Names are filled in only where the record has none, so a test can give its own file name
        // and folder.
        if (!r->fileName[0]) std::strcpy(r->fileName, "Site Plan.pxd");
        if (!r->folder[0]) std::strcpy(r->folder, "Z:\\plans\\");
        r->preview = 1;
    } else if (context->phase == kPhaseDo) {  // the action's own phase
        g_written = *r;
        ++g_writes;
    }
    return 0;
}

class PropertiesTest : public scripted_owner::DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        InitCommandTable();
        // Set after the command table is initialised, so that the fake is the handler the dialog
        // finds.
        SetCommandHandler(kCmdApplyDocumentProperties, FakeApply);
        SetAppString(APPCB_OFFSET(UserName), "Ann Example");
        g_writes = 0;
        record = DocumentPropertiesRecord{};
        record.size = sizeof record;
        context = ActionContext{};
        context.commandId = kCmdPropertiesDialog;
        context.phase = kPhaseDo;
    }
    // Reads a control's text, cut to 255 bytes. It has to be called from inside a script, while
    // the dialog's window exists.
    std::string Text(HWND d, int id) {
        char t[256] = {};
        GetDlgItemTextA(d, id, t, sizeof t);
        return t;
    }
    DocumentPropertiesRecord record;
    ActionContext context;
};

// The record starts without title and creator. The dialog offers the file name without its
// extension and the user's name, and these offers alone must not count as a change.
TEST_F(PropertiesTest, OkWithoutAChangeIsNotDoneThoughTheTitleCameFromTheName) {
    std::string title, creator;
    Queue("Properties", [&](HWND d) {
        title = Text(d, kPropTitle);
        creator = Text(d, kPropCreator);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(PropertiesDialogCommand(&context, &record), 0);
    EXPECT_EQ(title, "Site Plan");
    EXPECT_EQ(creator, "Ann Example");
    EXPECT_EQ(g_writes, 0);
    EXPECT_NE(context.resultFlags & kResultNothingDone, 0u);
}

TEST_F(PropertiesTest, AChangeWritesTheTextsWithTheUsersName) {
    // Only the subject is changed, but the record written also carries the title and the author
    // that the dialog offered.
    Queue("Properties", [&](HWND d) {
        HWND subject = GetDlgItem(d, kPropSubject);
        SetFocus(subject);
        SetWindowTextA(subject, "Ground floor");
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(PropertiesDialogCommand(&context, &record), 0);
    ASSERT_EQ(g_writes, 1);
    EXPECT_STREQ(g_written.subject, "Ground floor");
    EXPECT_STREQ(g_written.author, "Ann Example");
    EXPECT_STREQ(g_written.title, "Site Plan");
    EXPECT_EQ(g_written.size, sizeof record);
}

// The file's name and folder as the host writes them, in the screen's code
// page, whichever form the document keeps them in.
TEST_F(PropertiesTest, TheNameAndFolderShowAsTheHostWritesThem) {
    struct Case {
        const char *name, *folder, *shownName, *shownFolder;
    } cases[] = {
        {"Site Plan.pxd", "Z:\\plans\\", "Site Plan.pxd", "/plans"},
        {"Plan \xC3\xA9.pxd", "Z:\\tmp\\caf\xC3\xA9 plans\\", "Plan \xE9.pxd", "/tmp/caf\xE9 plans"},
        {"Plan.pxd", "/home/ann/My Plans/", "Plan.pxd", "/home/ann/My Plans"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh record for each case, so that nothing the dialog filled in before is carried
        // over.
        record = DocumentPropertiesRecord{};
        record.size = sizeof record;
        std::strcpy(record.fileName, c.name);
        std::strcpy(record.folder, c.folder);
        std::string name, folder;
        Queue("Properties", [&](HWND d) {
            name = Text(d, kPropFileName);
            folder = Text(d, kPropFolder);
            // Cancel is enough, since only the shown texts are tested, and the command answers 0
            // for it.
            SendMessageA(d, WM_COMMAND, IDCANCEL, 0);
        });
        EXPECT_EQ(PropertiesDialogCommand(&context, &record), 0);
        EXPECT_EQ(name, c.shownName);
        EXPECT_EQ(folder, c.shownFolder);
    }
}

// The fake starts the box at 1 and two clicks bring it back to 1. The record is written all the
// same, so a click counts as the change and not a difference in value.
TEST_F(PropertiesTest, ThePreviewBoxTwiceIsStillAChange) {
    Queue("Properties", [&](HWND d) {
        SendMessageA(d, WM_COMMAND, kPropPreview, 0);
        SendMessageA(d, WM_COMMAND, kPropPreview, 0);
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    EXPECT_EQ(PropertiesDialogCommand(&context, &record), 0);
    ASSERT_EQ(g_writes, 1);
    EXPECT_EQ(g_written.preview, 1);
    EXPECT_FALSE(PreviewUnavailable(g_written));
}

TEST_F(PropertiesTest, ARepeatAppliesTheRecordAndADialogNotShownAppliesNothing) {
    // No script is queued here: a repeat must go straight to applying the record, with its title
    // as it stands.
    context.source = kSourceRepeat;
    std::strcpy(record.title, "Kept");
    EXPECT_EQ(PropertiesDialogCommand(&context, &record), 0);
    ASSERT_EQ(g_writes, 1);
    EXPECT_STREQ(g_written.title, "Kept");

    context.source = 0;
    // Every template of the cache in use: the dialog cannot be made.
    DialogTemplateInfo held[kDialogCacheSize];
    // The layouts differ so that each takes a cache entry of its own. The list has to grow with
    // kDialogCacheSize, or the loop would ask for layout 0.
    const WORD layouts[kDialogCacheSize] = {3001, 3002, 1459, 1002, 1005};
    for (int i = 0; i < kDialogCacheSize; ++i)
        ASSERT_EQ(GetDialogTemplate(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(layouts[i]), &held[i]), 0);
    // Should the dialog open after all, this script closes it, and the test fails on the answer
    // instead of waiting for input.
    Queue("Properties", [](HWND d) { SendMessageA(d, WM_COMMAND, IDCANCEL, 0); });
    EXPECT_EQ(PropertiesDialogCommand(&context, &record), kErrDialogNotShown);
    // Given back before the test ends, or later dialogs in the same process would find the cache
    // full.
    for (const DialogTemplateInfo& h : held) ReleaseDialogTemplate(h.cacheIndex);
    // Still the one write of the repeat; the dialog that could not be shown added none.
    EXPECT_EQ(g_writes, 1);
}

}  // namespace
