// The Shape Report and Select dialogs, headless with scripted input, over a
// store holding the report's field lists and a fake of its saved options.
#include "dialogs/fields/shape_report_dialogs.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "dialogs/tests/format_dialog_fixture.h"
#include "platform/kernel/profile.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/message_box.h"

namespace {

using namespace format_dialog_test;

// Runs the outer dialog with a script that queues the Select script before clicking 265, the
// button that opens Select, so the inner script finishes within that click. SetUp puts the
// available fields into a list block and names it in record.fieldListId; after OK the same member
// names the block of the chosen fields, which Chosen reads back. The saved options come from one
// shared object that SetUp empties, so a test fills it before the run.
const TypeDescriptor kFieldListType[] = {{kReportFieldListType, 0, 4, kKindArray, 0, "ReportFieldList", nullptr}};

struct SavedOptions {
    std::vector<std::pair<std::string, WORD>> chosen;  // read into the new block
    // Counts the calls that save the options: one after OK, none after Cancel.
    int writes = 0;
};
SavedOptions& Saved() {
    static SavedOptions s;
    return s;
}

WORD Name(BlockRef* store, const std::string& text) {
    BlockRef* b = nullptr;
    NewString(&b, store, text.c_str());
    const WORD id = GetBlockId(b);
    // Gives up the reference only; the string stays in the store, where Chosen later finds it by
    // the returned id.
    ReleaseStringBlock(&b, false);
    return id;
}

const ShapeReportServices kSaved = {
    [](BlockRef* store, ReportOptions*, BlockRef* chosen) -> ErrorCode {
        // Appending keeps the saved order. The options record is ignored, so the values from SetUp
        // are what the dialog opens with.
        for (const auto& [name, sort] : Saved().chosen) {
            const ReportFieldEntry e{Name(store, name), sort};
            InsertElements(chosen, &e, kAtEnd, 1);
        }
        return 0;
    },
    [](BlockRef*, const ReportOptions*, BlockRef*) -> ErrorCode {
        ++Saved().writes;
        return 0;
    },
};

class ShapeReport : public FormatDialogTest {
protected:
    void SetUp() override {
        FormatDialogTest::SetUp();
        // Comes before the first block of type 391 is created below.
        RegisterBlockTypes(kFieldListType, 1);
        RegisterShapeReportServices(&kSaved);
        Saved() = {};
        record = {};
        record.size = sizeof record;
        record.optionBits = kReportHeadings | kReportTotals;
        record.destination = kReportToClipboard;
        record.fieldSeparator[0] = '\t';
        BlockRef* available = nullptr;
        ASSERT_EQ(CreateArrayBlock(store, &available, kReportFieldListType, kNoId, kNoIndex, 0), 0);
        for (const char* name : {"Qty", "ID", "Master", "Width", "Prop.Cost"}) {
            const ReportFieldEntry e{Name(store, name), kSortNone};
            InsertElements(available, &e, kAtEnd, 1);
        }
        // The id is taken while the block is still open, since from here on the list is reached
        // through it alone.
        record.fieldListId = GetBlockId(available);
        ReleaseBlock(&available, nullptr, 0);
        dialog.record = &record;
        dialog.store = store;
        // The process id keeps test runs that go on at the same time from sharing a file.
        file = (std::filesystem::temp_directory_path() / ("report_" + std::to_string(getpid()) + ".txt")).string();
    }
    void TearDown() override {
        // Removing a file that was never made is no error, so tests that write none need no
        // special case.
        std::filesystem::remove(file);
        // A null value deletes the key, so the separator set by one test does not stay in the
        // profile.
        WriteProfileStringA("intl", "sList", nullptr);
        RegisterShapeReportServices(nullptr);
        FormatDialogTest::TearDown();
    }
    // The chosen block's fields as "name:sort".
    std::vector<std::string> Chosen() {
        std::vector<std::string> out;
        BlockRef* b = nullptr;
        // A block that cannot be opened gives an empty list, which then fails the caller's
        // comparison.
        if (OpenBlockById(store, &b, record.fieldListId, 0)) return out;
        for (DWORD i = 0; i < GetElementCount(b); ++i) {
            ReportFieldEntry e{};
            ReadElements(b, &e, static_cast<WORD>(i), 1);
            out.push_back(StringBlockText(store, e.nameId) + ":" + std::to_string(e.sortOrder));
        }
        ReleaseBlock(&b, nullptr, 0);
        return out;
    }
    DWORD FieldLists() {
        // Only the total is of interest: it shows a list block left behind as well as one deleted
        // too early.
        DWORD plain = 0, ordered = 0, total = 0;
        CountChildBlocks(store, kReportFieldListType, &plain, &ordered, &total);
        return total;
    }
    static std::string Item(HWND d, int id, int i) {
        // LB_GETTEXT takes no length, so the names used here must stay under 64 characters with
        // their NUL. The zeroed buffer gives an empty string when there is no such item.
        char text[64] = {};
        SendDlgItemMessageA(d, id, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static std::string ComboItem(HWND d, int id, int i) {
        char text[64] = {};
        SendDlgItemMessageA(d, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        return text;
    }
    static void Pick(HWND d, int list, int i) {
        SendDlgItemMessageA(d, list, LB_SETCURSEL, static_cast<WPARAM>(i), 0);
        // The name, sort order and buttons follow the selection only through this notification,
        // which LB_SETCURSEL does not send.
        SendMessageA(d, WM_COMMAND, MAKELPARAM(list, LBN_SELCHANGE), static_cast<LPARAM>(GetDlgItem(d, list)));
    }
    ReportOptions record{};
    ShapeReportContext dialog;
    std::string file;
};

TEST_F(ShapeReport, SelectBuildsTheOrderedFieldsWithTheirSortOrders) {
    Saved().chosen = {{"Master", kSortDescending}, {"Unknown", kSortAscending}};
    Queue("Shape Report", [&](HWND d) {
        Queue("Select", [](HWND s) {
            // The saved field moved over with its order; the unknown one is dropped.
            EXPECT_EQ(SendDlgItemMessageA(s, 265, LB_GETCOUNT, 0, 0), 1);
            // With Master moved over, the source holds Qty, ID, Width and Prop.Cost, so Width is
            // at 2 and no longer at 3.
            EXPECT_EQ(Item(s, 320, 2), "Width");
            EXPECT_FALSE(Enabled(s, 322)) << "nothing chosen in the inventory yet";
            Pick(s, 265, 0);
            EXPECT_EQ(Text(s, 270), "Master");
            // Positions in the combo are one below the stored values here: Ascending is 0 and
            // stored as 1, Descending is 1 and stored as 2.
            EXPECT_EQ(SendDlgItemMessageA(s, 266, CB_GETCURSEL, 0, 0), 1) << "Descending";
            // A single entry can move neither up nor down.
            EXPECT_FALSE(Enabled(s, 323));
            EXPECT_FALSE(Enabled(s, 324));
            // Add Qty (the first available) and Width; Width goes up one.
            Click(s, 321);
            Pick(s, 320, 1);  // Width, now second of ID, Width, Prop.Cost
            Click(s, 321);
            EXPECT_EQ(Item(s, 265, 2), "Width");
            // Width has left ID and Prop.Cost behind, so position 1 is now Prop.Cost and a further
            // Add would take that.
            EXPECT_EQ(SendDlgItemMessageA(s, 320, LB_GETCURSEL, 0, 0), 1) << "the same place in the source";
            // The inventory is Master, Qty, Width at this point. Width was just added and is still
            // selected, so it swaps with Qty, and the sort order chosen next applies to it.
            Click(s, 323);
            Choose(s, 266, 0);  // Width ascending
            EXPECT_EQ(Item(s, 265, 1), "Width");
            Pick(s, 265, 2);
            // Qty is now last, so it cannot go down.
            EXPECT_FALSE(Enabled(s, 324));
            Click(s, IDOK);
        });
        Click(d, 265);
        Click(d, IDOK);
    });
    ASSERT_EQ(RunShapeReportDialog(&context, &dialog), 0);
    // Qty never got a sort order and keeps 0, and the saved name that matches no available field
    // is absent.
    EXPECT_EQ(Chosen(), (std::vector<std::string>{"Master:2", "Width:1", "Qty:0"}));
    EXPECT_EQ(Saved().writes, 1);
    EXPECT_EQ(FieldLists(), 1u) << "the available fields' block is gone";
}

TEST_F(ShapeReport, NoFieldIsRefusedInBothDialogsAndCancelDeletesTheNewBlock) {
    const WORD available = record.fieldListId;
    const DWORD lists = FieldLists();
    ASSERT_EQ(lists, 1u);
    std::vector<std::string> said;
    Queue("Shape Report", [&](HWND d) {
        Queue("Select", [&](HWND s) {
            testing::internal::CaptureStderr();
            Click(s, IDOK);
            said.push_back(testing::internal::GetCapturedStderr());
            EXPECT_FALSE(IsDialogEnded(s, nullptr));
            // Select is cancelled with nothing chosen, so the outer OK below has to be refused for
            // the same reason.
            Click(s, IDCANCEL);
        });
        Click(d, 265);
        // Only one capture of stderr can be active at a time. The one in the Select script is over
        // by now, because the click on 265 returns after Select has closed.
        testing::internal::CaptureStderr();
        Click(d, IDOK);
        said.push_back(testing::internal::GetCapturedStderr());
        EXPECT_FALSE(IsDialogEnded(d, nullptr));
        Click(d, IDCANCEL);
    });
    EXPECT_EQ(RunShapeReportDialog(&context, &dialog), kReportCancelled);
    ASSERT_EQ(said.size(), 2u);
    for (const std::string& s : said) EXPECT_NE(s.find("Must have at least one output field."), std::string::npos) << s;
    EXPECT_EQ(record.fieldListId, available) << "the available fields stay named";
    // The block made for the chosen fields is gone again, leaving the single list of available
    // fields.
    EXPECT_EQ(FieldLists(), lists);
    EXPECT_EQ(Saved().writes, 0);
}

TEST_F(ShapeReport, TheListSeparatorAndTheFileChoices) {
    // Written before the run, since the dialog offers the profile's separator as entry 2 of its
    // combo.
    WriteProfileStringA("intl", "sList", ";");
    Saved().chosen = {{"Qty", kSortAscending}};
    std::FILE* f = std::fopen(file.c_str(), "w");
    std::fputs("kept", f);
    std::fclose(f);
    // An existing file and No keeps the dialog and the file.
    Queue("Shape Report", [&](HWND d) {
        EXPECT_EQ(Text(d, 262), "*.txt");
        EXPECT_EQ(ComboItem(d, 289, 2), ";");
        EXPECT_EQ(ComboItem(d, 288, 1), "\"");
        Choose(d, 289, 2);
        Choose(d, 288, 1);
        Type(d, 262, file.c_str());
        EXPECT_EQ(IsDlgButtonChecked(d, 261), static_cast<UINT>(BST_CHECKED)) << "typing a name chooses the file";
        // Answers the question about replacing the file, which would otherwise wait for input.
        SetAlertResponse(IDNO);
        Click(d, IDOK);
        EXPECT_FALSE(IsDialogEnded(d, nullptr));
        EXPECT_EQ(std::filesystem::file_size(file), 4u);
        SetAlertResponse(IDYES);
        // Turns the headings off; the record started with headings and totals (1 | 2 = 3) and must
        // end with totals alone (2).
        Click(d, 286);
        Click(d, IDOK);
        // Keeps the scripted answer from reaching message boxes of later tests.
        SetAlertResponse(0);
    });
    ASSERT_EQ(RunShapeReportDialog(&context, &dialog), 0);
    EXPECT_EQ(std::filesystem::file_size(file), 4u) << "the old file stays until the report replaces it whole";
    EXPECT_STREQ(record.fieldSeparator, ";");
    EXPECT_STREQ(record.textDelimiter, "\"");
    EXPECT_EQ(record.destination, kReportToFile);
    EXPECT_EQ(record.optionBits, kReportTotals);
    EXPECT_EQ(std::string(record.fileName), file);
}

}  // namespace
