// Protect and Unprotect Document on a document of the documents layer's
// fixture, headless with scripted input: OK without a change does nothing,
// a password of 31 characters is kept whole, a password in the wrong case
// keeps the dialog, and unprotecting hands the typed text to 1350.
#include "dialogs/files/protect_document_dialog.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "dialogs/tests/scripted_owner.h"
#include "document/commands/commands_services.h"
#include "document/commands/document_settings.h"
#include "document/documents/owned_texts.h"
#include "document/open/document_roots.h"
#include "document/tests/document_fixture.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_context.h"
#include "shell/actions/undo.h"
#include "shell/commands/command_table.h"

using namespace doc_test;

namespace {

// Builds a real document in a new store, with an undo unit and a window to own the dialogs.
// ProtectDocumentCommand itself is the handler, so the tests see what the dialog's answer does to
// the document.
class ProtectDialog : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // Registered before the document is made and removed only after its release, so the
        // services are there for its whole life.
        RegisterDocumentOleServices(FakeDocumentList::Services());
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        // Zeroed before a document is made on it, so that each test starts from known contents and
        // not from what the block held.
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
        ASSERT_EQ(CreateUndoUnit(&unit), 0);
        owner = scripted_owner::StartOwner();
        InitCommandTable();
        SetCommandHandler(kCmdProtectDocument, ProtectDocumentCommand);
    }
    void TearDown() override {
        scripted_owner::StopOwner(owner);
        DeleteUndoUnit(unit);
        // A failed ASSERT in SetUp leaves doc null, and TearDown runs even then.
        if (doc) doc->Release();
        FakeDocumentList::Clear();
        Release(store);
        RegisterDocumentOleServices(nullptr);
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    ActionContext Context(WORD command) {
        ActionContext c{};
        c.commandId = command;
        c.phase = 1;
        c.source = kSourceMenu;
        c.document = doc;
        c.undoUnit = unit;
        return c;
    }
    // Reads the password from the document's own list, not through the command. The 40 bytes hold
    // more than 31 characters, so one stored too long would be seen and not cut.
    std::string Password() {
        char text[40];
        EXPECT_EQ(ReadListString(doc->root, kPasswordTextType, text, sizeof text), 0);
        return text;
    }
    // Phase 7 has the command fill the parameters from the document, which shows the protection
    // now in force without changing it.
    ProtectParams Present() {
        ActionContext c = Context(kCmdProtectDocument);
        c.phase = 7;
        ProtectParams p{};
        EXPECT_EQ(ProtectDocumentCommand(&c, &p), 0);
        return p;
    }
    // Types into the password field as keys do, one character at a time.
    static void TypeKeys(HWND dialog, const std::string& text) {
        HWND field = GetDlgItem(dialog, 10);
        SetFocus(field);
        // Typed characters obey the field's length limit, which text set by the program would pass
        // by. The cast to BYTE keeps a character above 127 from being sign-extended.
        for (char ch : text) SendMessageA(field, WM_CHAR, static_cast<BYTE>(ch), 0);
    }
    // Sends the dialog the notice a button gives when clicked; the button itself sees no click.
    static void Click(HWND dialog, int id) {
        SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                     static_cast<LPARAM>(GetDlgItem(dialog, id)));
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
    UndoUnit* unit = nullptr;
    HWND owner = 0;
};

TEST_F(ProtectDialog, OkWithoutAChangeDoesNothing) {
    ActionContext c = Context(kProtectLayout);
    scripted_owner::QueueScript(owner, "Protect Document", [](HWND d) { Click(d, IDOK); });
    // Run without a parameter record: the dialog has to work from the document alone.
    EXPECT_EQ(ProtectDocumentDialogCommand(&c, nullptr), 0);
    EXPECT_EQ(c.resultFlags & kResultNothingDone, kResultNothingDone);
    EXPECT_EQ(Password(), "");
}

TEST_F(ProtectDialog, APasswordOfThirtyOneCharactersIsKeptWholeAndUnprotectingNeedsItsCase) {
    // The 26 letters and five digits make 31 characters. A 32nd key is typed below, and the stored
    // password must still equal this one.
    const std::string password = "Abcdefghijklmnopqrstuvwxyz01234";  // 31
    ActionContext c = Context(kProtectLayout);
    scripted_owner::QueueScript(owner, "Protect Document", [&](HWND d) {
        TypeKeys(d, password + "5");  // the field takes no 32nd character
        Click(d, 13);                 // shapes
        Click(d, IDOK);
    });
    EXPECT_EQ(ProtectDocumentDialogCommand(&c, nullptr), 0);
    EXPECT_EQ(Password(), password);
    const ProtectParams set = Present();
    EXPECT_EQ(DWORD{set.protectShapes}, 1u);
    EXPECT_EQ(DWORD{set.noPassword}, 0u);

    // The wrong case: refused in the dialog, which stays; then the password.
    std::string lower = password;
    // Only the first letter differs, so a comparison that ignored case would let it through.
    lower[0] = 'a';
    bool stayed = false;
    testing::internal::CaptureStderr();
    ActionContext u = Context(kUnprotectLayout);
    scripted_owner::QueueScript(owner, "Unprotect Document", [&](HWND d) {
        TypeKeys(d, lower);
        Click(d, IDOK);
        // Asked between the two presses of OK, because after the script the dialog has ended in
        // either case.
        stayed = !IsDialogEnded(d, nullptr);
        // Replaces whatever the field holds after the refusal, where more keys would be added to
        // it.
        SetDlgItemTextA(d, 10, password.c_str());
        Click(d, IDOK);
    });
    EXPECT_EQ(ProtectDocumentDialogCommand(&u, nullptr), 0);
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_TRUE(stayed);
    EXPECT_NE(said.find("Incorrect password. Remember upper and lower case."), std::string::npos);
    EXPECT_EQ(said.find(password), std::string::npos) << "the password is never written out";
    // Unprotecting removes the stored password and clears the protection of shapes, so the
    // document is back where the test began.
    EXPECT_EQ(Password(), "");
    const ProtectParams now = Present();
    EXPECT_EQ(DWORD{now.protectShapes}, 0u);
    EXPECT_EQ(DWORD{now.noPassword}, 1u);
}

}  // namespace
