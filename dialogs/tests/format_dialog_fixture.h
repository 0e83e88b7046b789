// The format dialogs under test: headless over an owner, the formula engine
// reading what is typed, and a fake property command whose phase 7 fills
// the table from `filled` and whose phase 1 keeps a copy of what it got.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "dialogs/format/format_dialog_context.h"
#include "dialogs/tests/scripted_owner.h"
#include "formula/recalc/tests/recalc_fixture.h"
#include "platform/user/dialogs/control_messages.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "text/units.h"

namespace format_dialog_test {

// Lets a test run a format dialog with known field values and see which ones it hands back. The
// test names the property commands to Fake, puts the starting fields in TheProperty().filled,
// queues a script under the dialog's title and runs the dialog. FakeProperty then adds one entry
// to applied for each phase 1 call. Inside the script, Click, Choose and Type act as the user,
// while Text, Enabled and RecordOf look at the result. SetUp empties the property and sets up the
// command table, so handlers are set after it.
struct Property {
    std::vector<FormatField> filled;
    std::vector<std::vector<FormatField>> applied;
};
// A static of an inline function, so all source files that include this header share the one
// object.
inline Property& TheProperty() {
    static Property p;
    return p;
}

inline WORD FakeProperty(ActionContext* context, void* parameter) {
    auto* record = static_cast<FormatParamRecord*>(parameter);
    const int n = FieldCount(record);
    Property& p = TheProperty();
    // Stops at the shorter of the two lists: with five fields in the record and two in filled, the
    // last three keep what the dialog put there.
    if (context->phase == 7)
        for (int i = 0; i < n && i < static_cast<int>(p.filled.size()); ++i) record->fields[i] = p.filled[static_cast<size_t>(i)];
    if (context->phase == 1) p.applied.emplace_back(record->fields, record->fields + n);
    return 0;
}

inline FormatField Value(double n, BYTE tag = kUnitInches, WORD state = kFieldConstant) { return {state, tag, n}; }
inline FormatField Integer(WORD w, WORD state = kFieldConstant) {
    FormatField f{state, kUnitNone, 0};
    SetFieldInteger(&f, w);
    return f;
}

// Notifies the dialog but sends nothing to the control itself, so a check mark changes only if the
// dialog's procedure changes it. A disabled control is not protected from it either.
inline void Click(HWND dialog, int id) {
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, BN_CLICKED)),
                 static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
inline void Choose(HWND dialog, int id, int index) {
    // CB_SETCURSEL does not notify the parent, so the selection change is sent by hand.
    SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(index), 0);
    SendMessageA(dialog, WM_COMMAND, static_cast<WPARAM>(MAKELPARAM(id, CBN_SELCHANGE)),
                 static_cast<LPARAM>(GetDlgItem(dialog, id)));
}
// Typing into an edit field: it has the focus while its text changes.
inline void Type(HWND dialog, int id, const char* text) {
    SetFocus(GetDlgItem(dialog, id));
    SetDlgItemTextA(dialog, id, text);
}
inline std::string Text(HWND dialog, int id) {
    // Texts longer than 127 characters come back cut.
    char text[128] = {};
    GetDlgItemTextA(dialog, id, text, sizeof text);
    return text;
}
// Valid just for dialogs whose data is a FormatDialogContext. It gives the live record, not a
// copy.
inline FormatParamRecord* RecordOf(HWND dialog) {
    return reinterpret_cast<FormatDialogContext*>(GetDialogData(dialog))->record;
}
inline bool Enabled(HWND dialog, int id) { return IsWindowEnabled(GetDlgItem(dialog, id)) != 0; }

class FormatDialogTest : public recalc_test::RecalcTest {
protected:
    // The property commands that the fake stands for.
    void Fake(std::initializer_list<WORD> commands) {
        for (WORD id : commands) SetCommandHandler(id, FakeProperty);
    }
    void SetUp() override {
        RecalcTest::SetUp();
        MakeScratchSheet(1, 1);
        owner = scripted_owner::StartOwner();
        rsvd_appcb.MeasurementDigits_Dlgs = 4;
        rsvd_appcb.MeasurementFlags_Dlgs = 0x0001 | 0x0010 | 0x8000 | 0x0020;
        InitCommandTable();
        TheProperty() = {};
        context.phase = 1;
        context.source = kSourceMenu;
    }
    void TearDown() override {
        scripted_owner::StopOwner(owner);
        RecalcTest::TearDown();
    }
    void Queue(const char* title, std::function<void(HWND)> run) {
        scripted_owner::QueueScript(owner, title, std::move(run));
    }
    HWND owner = 0;
    ActionContext context{};
};

}  // namespace format_dialog_test
