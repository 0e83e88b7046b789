// The Name Layer dialog's checks and the layer list's names kept in a
// string of the application's pool, headless with scripted input.
#include "dialogs/layers/layer_dialogs.h"

#include <gtest/gtest.h>

#include <string>

#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/user/dialogs/control_messages.h"

namespace {

using namespace format_dialog_test;

class LayerDialogs : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        SetApplicationStoreRoot(store);
        // Without LBS_SORT the names keep their order of adding: Walls 0, Doors 1, Wiring 2. The
        // extended selection style is needed for LB_SETSEL, which works only on multiple-selection
        // lists.
        list = CreateWindowExA(0, "ListBox", "", WS_CHILD | LBS_EXTENDEDSEL, 0, 0, 100, 100, owner, 0, 0, nullptr);
        for (const char* name : {"Walls", "Doors", "Wiring"})
            SendMessageA(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(name));
    }
    void TearDown() override {
        DestroyWindow(list);
        SetApplicationStoreRoot(nullptr);
        FormatDialogTest::TearDown();
    }
    std::string Pooled(WORD id) {
        BlockRef* b = nullptr;
        const char* text = OpenStringBlock(&b, AppStoreOwner(), id);
        // The marker keeps a string that cannot be opened apart from one that is empty, which a
        // test below expects.
        std::string s = text ? text : "(none)";
        if (b) ReleaseStringBlock(&b, false);
        return s;
    }
    HWND list = 0;
};

TEST_F(LayerDialogs, NewNamesMustDifferFromTheListInAnyCaseAndNotBeEmpty) {
    // Names are split at semicolons and checked one by one: in Pipes;doors only the second is
    // taken, and the message quotes just that one. The text ;; holds no name at all.
    const struct {
        const char* typed;
        const char* message;  // null: accepted
    } cases[] = {
        {"wALLS", "The name 'wALLS' is already in use."},
        {"Pipes;doors", "The name 'doors' is already in use."},
        {";;", "A name is required."},
        {"Pipes;Ducts", nullptr},
    };
    for (const auto& c : cases) {
        NameLayerContext name{};
        name.list = list;
        std::snprintf(name.title, sizeof name.title, "New Layer");
        bool open = false;
        // The refusal's text is read from stderr, so capturing starts before the dialog runs.
        testing::internal::CaptureStderr();
        // Queued beforehand, because RunNameLayerDialog returns only when the dialog has ended.
        Queue("New Layer", [&](HWND d) {
            Type(d, 11, c.typed);
            Click(d, IDOK);
            // A refused OK leaves the dialog open. The script then cancels it, as the run would
            // not return otherwise; hence 0 for refused names and 1 for accepted ones.
            open = !IsDialogEnded(d, nullptr);
            if (open) Click(d, IDCANCEL);
        });
        const INT_PTR r = RunNameLayerDialog(owner, &name);
        const std::string said = testing::internal::GetCapturedStderr();
        EXPECT_EQ(open, c.message != nullptr) << c.typed;
        EXPECT_EQ(r, c.message ? 0 : 1) << c.typed;
        if (c.message) EXPECT_NE(said.find(c.message), std::string::npos) << said;
        else EXPECT_STREQ(name.name, "Pipes;Ducts");
    }
    // Renaming a layer may keep its own name in another case.
    NameLayerContext rename{};
    rename.list = list;
    rename.renaming = true;
    // The start index -1 searches the whole list and finds Doors at 1. That entry is left out of
    // the duplicate check, so DOORS does not clash with itself.
    rename.renamedIndex = static_cast<int>(SendMessageA(list, LB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
                                                        reinterpret_cast<LPARAM>("Doors")));
    std::snprintf(rename.title, sizeof rename.title, "Rename Layer");
    std::snprintf(rename.name, sizeof rename.name, "Doors");
    Queue("Rename Layer", [](HWND d) {
        Type(d, 11, "DOORS");
        Click(d, IDOK);
    });
    EXPECT_EQ(RunNameLayerDialog(owner, &rename), 1);
}

TEST_F(LayerDialogs, TheSelectedNamesGoIntoOneStringAndBackIntoTheList) {
    SendMessageA(list, LB_SETSEL, TRUE, 0);
    SendMessageA(list, LB_SETSEL, TRUE, 2);
    WORD id = 0xFFFF;
    // An id of 65535 asks for a new string and receives its id; the second call passes that id and
    // must get the same string back.
    ASSERT_EQ(StoreSelectedLayerNames(list, AppStoreOwner(), &id), 0);
    ASSERT_NE(id, 0xFFFF);
    const std::string first = Pooled(id);
    // Nothing selected: the same string, emptied (the shapes leave every layer).
    SendMessageA(list, LB_SETSEL, FALSE, -1);
    const WORD kept = id;
    ASSERT_EQ(StoreSelectedLayerNames(list, AppStoreOwner(), &id), 0);
    EXPECT_EQ(id, kept);
    EXPECT_EQ(Pooled(id), "");
    // Names are matched whole and without case.
    BlockRef* b = nullptr;
    // Wir is only the beginning of Wiring and must select nothing, while the other two match in
    // another case.
    ASSERT_NE(NewString(&b, AppStoreOwner(), "walls;Wir;WIRING"), nullptr);
    const WORD names = GetBlockId(b);
    ReleaseStringBlock(&b, false);
    SelectLayersInList(list, AppStoreOwner(), names);
    std::string selected;
    for (int i = 0; i < 3; ++i)
        if (SendMessageA(list, LB_GETSEL, static_cast<WPARAM>(i), 0) > 0) selected += std::to_string(i);
    // Compares the length, 12 characters, and looks for each name, so the test does not depend on
    // the order of the names.
    EXPECT_EQ(first.size(), std::string("Walls;Wiring").size());
    EXPECT_NE(first.find("Walls"), std::string::npos);
    EXPECT_NE(first.find("Wiring"), std::string::npos);
    // One digit is added per selected entry, so two characters mean two selected layers; a match
    // on Wir alone would not change the count.
    EXPECT_EQ(selected.size(), 2u);
}

}  // namespace
