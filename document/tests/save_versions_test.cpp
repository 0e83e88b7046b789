/*
 * Tests what happens around a save: the choice of file format, the questions put to the user, the
 * pass that counts name uses, the conversion of sheets for an older format, and the bookkeeping
 * afterwards. The sheet, shell and save services are tables of fakes that read their input from
 * the global g and record their calls there. SaveVersionsTest resets g before it registers them,
 * and MakeDocument then builds a document of one page in a new store. Most tests run one step and
 * compare g's logs, the document's flags or the stored blocks with what is expected.
 */
#include "document/store/save_versions.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/names/name_lists.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/text/resource_loaders.h"
#include "document/document_services.h"
#include "document/store/document_save.h"
#include "document/tests/document_fixture.h"

using namespace doc_test;

namespace {

struct Row {
    WORD section, type;
    BYTE flags;
};

// What the fakes of the sheet layer saw and did.
struct World {
    // The rows and cells are one set shared by every sheet, so a test that sets them should work
    // with a single sheet.
    std::vector<WORD> names;  // the name ids every sheet uses
    bool namesFail = false;
    std::vector<Row> rows;    // the rows of every sheet
    std::map<std::pair<WORD, WORD>, double> cells;  // (row, cell) -> value
    std::vector<std::string> log;
    std::vector<std::string> asked;
    int dialogAnswer = kFormatAnswerOlder;
    int dialogs = 0;
    std::vector<std::string> recent;
    int notices = 0;
} g;

// Builds a log line from a word and up to three numbers. Negative numbers are left out, which is
// how unused arguments vanish: Op("delete", 183) gives "delete 183". A negative value passed on
// purpose would vanish as well.
std::string Op(const char* what, int a, int b = -1, int c = -1) {
    std::string s = what;
    for (int v : {a, b, c})
        if (v >= 0) s += " " + std::to_string(v);
    return s;
}

// The lambdas capture nothing, since they must convert to plain function pointers; this is why
// their state lives in g. Services not set here stay null.
DocumentSaveServices MakeHooks() {
    DocumentSaveServices h{};
    h.GetSheetNameIds = [](BlockRef*, WORD* ids, DWORD max, DWORD* n) -> ErrorCode {
        // Fails before it touches the outputs. On success the count is the full number of names
        // even when it exceeds max, while no more than max ids are copied.
        if (g.namesFail) return 2;
        *n = static_cast<DWORD>(g.names.size());
        for (DWORD i = 0; i < max && i < *n; ++i) ids[i] = g.names[i];
        return 0;
    };
    // A fixed count of 1, so that a usage record made by the pass can be told from one a test has
    // altered.
    h.CountSheetObjects = [](BlockRef*) -> WORD { return 1; };
    h.RunSaveOptionsDialog = [](const char* text, const char* button) {
        ++g.dialogs;
        g.asked.push_back(std::string(text) + "|" + button);
        return g.dialogAnswer;
    };
    h.UpdateRecentFileList = [](const char* path) -> ErrorCode {
        g.recent.push_back(path);
        return 0;
    };
    h.ForEachSheetRow = [](BlockRef* sheet, SheetRowVisitor visit, void* c) -> ErrorCode {
        // The size is read again on each turn because a visitor can delete rows. The visitor can
        // also change p.row, and the walk goes on at the row after it: if row 1 is deleted and
        // p.row set to 0, the next turn visits row 1 again, now the row that moved up. The index
        // is a WORD, so 0xFFFF steps on to 0.
        for (WORD i = 0; i < g.rows.size(); ++i) {
            SheetRowPlace p{g.rows[i].section, i, g.rows[i].type, g.rows[i].flags};
            if (ErrorCode e = visit(c, sheet, &p)) return e;
            i = p.row;
        }
        return 0;
    };
    h.RewriteRowFormulas = [](BlockRef*, WORD, WORD row, DWORD) -> ErrorCode {
        g.log.push_back(Op("formulas", row));
        return 0;
    };
    h.DeleteRow = [](BlockRef*, WORD, WORD row) -> ErrorCode {
        // Logged before the erase, and by type, because the index means another row once the rows
        // have moved up.
        g.log.push_back(Op("delete", g.rows[row].type));
        g.rows.erase(g.rows.begin() + row);
        return 0;
    };
    h.SetRowType = [](BlockRef*, WORD, WORD row, WORD type) -> ErrorCode {
        // The old type comes first, then the new one, so this must run before the row is changed.
        g.log.push_back(Op("type", g.rows[row].type, type));
        g.rows[row].type = type;
        return 0;
    };
    // A cell that was never set reads as 0. Cells are keyed by row index and do not move when
    // DeleteRow erases a row, so values belong to the index at the time of the read.
    h.ReadCell = [](BlockRef*, WORD, WORD row, WORD cell, double* out) -> ErrorCode {
        *out = g.cells[{row, cell}];
        return 0;
    };
    // The value is only logged and not put in g.cells; a later ReadCell still gives the old one.
    h.WriteCellInteger = [](BlockRef*, WORD, WORD row, WORD cell, long v) -> ErrorCode {
        g.log.push_back(Op("write", g.rows[row].type, cell, static_cast<int>(v)));
        return 0;
    };
    h.CopyCellFormula = [](BlockRef*, WORD, WORD row, WORD cell, WORD, WORD toRow, WORD toCell) -> ErrorCode {
        // Logs the source cell and then the target row and cell. The source row is not in the
        // line.
        g.log.push_back(Op("copy", cell, toRow, toCell));
        return 0;
    };
    h.CreateSection = [](BlockRef*, WORD section, WORD) -> ErrorCode {
        g.log.push_back(Op("section", section));
        return 0;
    };
    h.ConvertSplineRowsToArcs = [](BlockRef*, WORD, WORD* row, double tolerance, double, double) -> ErrorCode {
        // The tolerance is logged in ten-thousandths, with 0.5 added so that the cast rounds:
        // 0.006 becomes 60. The row is logged as it came in and then moved on by one for the
        // caller.
        g.log.push_back(Op("spline", *row, static_cast<int>(tolerance * 1e4 + 0.5)));
        *row = static_cast<WORD>(*row + 1);
        return 0;
    };
    h.GetDrawingScale = [](BlockRef*, double* drawing, double* page) -> ErrorCode {
        *drawing = 2;
        *page = 1;
        return 0;
    };
    return h;
}
const DocumentSaveServices kHooks = MakeHooks();

DocumentShellServices MakeShell() {
    DocumentShellServices s{};
    s.LoadString = [](UINT id, char* buffer, int size) { return LoadResString(0, id, buffer, size); };
    // Records the question and answers 1, which PreviousVersionPrompt turns into kAnswerYes.
    s.AskOkCancel = [](UINT id) {
        g.asked.push_back("okcancel " + std::to_string(id));
        return 1;
    };
    s.AskUser = [](UINT id, const char* arg, bool) {
        g.asked.push_back(std::to_string(id) + " " + arg);
        return kAnswerYes;
    };
    return s;
}
const DocumentShellServices kShell = MakeShell();

DocumentSheetServices MakeSheets() {
    DocumentSheetServices s{};
    s.NotifyChange = [](WORD, BlockRef*, WORD, WORD, DWORD) { ++g.notices; };
    return s;
}
const DocumentSheetServices kSheets = MakeSheets();

const NameDocumentServices kNames = {
    [](DocumentRecord* d) { return d ? d->root : nullptr; },
    [](BlockRef* r) { return DocumentOfObject(r); },
    nullptr,
};

class SaveVersionsTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        // The block types are registered before the name tables are loaded and before any document
        // is made. The row of type 0xFFFF ends the list.
        static const TypeDescriptor kNameTypes[] = {
            {50, 4, 0, 7, 0, nullptr, nullptr},    {51, 2, 1, 8, 0, nullptr, nullptr},
            {52, 0, 4, 9, 1, nullptr, nullptr},    {201, 2, 4, 9, 1, nullptr, nullptr},
            {202, 22, 84, 8, 0, nullptr, nullptr}, {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
        };
        ASSERT_EQ(RegisterBlockTypes(kNameTypes, 10), 0);
        ASSERT_EQ(LoadNameTables(), 0);
        g = World{};
        RegisterDocumentOleServices(FakeDocumentList::Services());
        RegisterDocumentShellServices(&kShell);
        RegisterDocumentSheetServices(&kSheets);
        RegisterDocumentSaveServices(&kHooks);
        RegisterNameDocumentServices(&kNames);
        // No format setting to begin with, so a value left by an earlier test cannot decide the
        // version.
        rsvd_appcb.FormatToDisk = 0;
    }
    void TearDown() override {
        // The document and its store are closed while the fakes are still registered, since
        // closing may call them. The name tables are freed after that.
        CloseDocument();
        FakeDocumentList::Clear();
        RegisterNameDocumentServices(nullptr);
        RegisterDocumentSaveServices(nullptr);
        RegisterDocumentSheetServices(nullptr);
        RegisterDocumentShellServices(nullptr);
        RegisterDocumentOleServices(nullptr);
        FreeNameTables();
        ClearErrorTrace();
        DocumentTest::TearDown();
    }
    // A document of one page in a new store.
    void MakeDocument(const char* name = nullptr) {
        // With a name, the store gets a path in the test's folder; without one it has no file.
        ASSERT_EQ(CreateFileStore(nullptr, name ? Path(name).c_str() : nullptr, &store), 0);
        BlockRef* root = NewChild(store, kDocumentRootType);
        // Zeroed so that the flags and version fields in the root start from a known value.
        std::memset(root->address, 0, kDocumentRootFixedBytes);
        BlockRef* list = NewChild(root, kPageListType, 4);
        BlockRef* page = NewChild(list, kPageType, kNoId, 0);
        BlockRef* sheet = NewChild(page, kPageSheet, 0);
        // Only these references go, the innermost first; the blocks stay in the store.
        ReleaseAll(sheet, page, list);
        ASSERT_EQ(CreateDocumentObject(&root, 0, 0, true, &doc), 0);
    }
    // Also called in the middle of a test that reopens its file. That test must set store to the
    // new store, so that the call in TearDown releases the right one.
    void CloseDocument() {
        if (doc) doc->Release();
        doc = nullptr;
        Release(store);
    }
    // The caller gets a reference and must release it. While it is held, the page counts as
    // loaded, which matters to the usage pass.
    BlockRef* Page() {
        BlockRef* page = nullptr;
        EXPECT_EQ(OpenBlockByType(doc->pageList, &page, kPageType, 0), 0);
        return page;
    }
    // The usage record's object count of the first page, -1 without one.
    int UsageObjects() {
        BlockRef* page = Page();
        BlockRef *list = nullptr, *record = nullptr;
        int n = -1;
        // Usage records lie in a list under the page list and carry the id of their page. If
        // either the list or the record is missing, the result stays -1.
        if (OpenBlockByType(doc->pageList, &list, kUsageListType, 0) == 0 &&
            OpenBlockById(list, &record, page->id, 0) == 0) {
            // The object count is the first 16-bit value of the record.
            WORD w;
            std::memcpy(&w, record->address, 2);
            n = w;
        }
        ReleaseAll(record, list, page);
        return n;
    }
    BlockRef* store = nullptr;
    DocumentRecord* doc = nullptr;
};

TEST_F(SaveVersionsTest, TheVersionIsTheRequestedOneOrTheStoresOrTheSetting) {
    MakeDocument();
    // A requested version wins unless it is the first format. Then the store's own version counts,
    // again unless it is the first, and the setting comes last. So in the fifth case both are
    // passed over and setting 3 gives kFormatThree. A setting that names no format, such as 7,
    // gives the current one.
    struct Case {
        DWORD requested, stored;
        WORD setting;
        DWORD expected;
    } cases[] = {
        {kFormatTwo, kFormatCurrent, 0, kFormatTwo},
        {0, kFormatThree, 0, kFormatThree},       // after a save in that format
        {0, kFormatCurrent, 3, kFormatCurrent},   // just opened from any file
        {0, kFormatFirst, 2, kFormatTwo},         // the first format is never written
        {kFormatFirst, kFormatFirst, 3, kFormatThree},
        {0, kFormatFirst, 7, kFormatCurrent},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(SetSaveVersion(doc->root, c.stored), 0);
        rsvd_appcb.FormatToDisk = c.setting;
        EXPECT_EQ(ChooseSaveVersion(c.requested, doc->root), c.expected) << c.requested << " " << c.stored;
    }
    rsvd_appcb.FormatToDisk = 2;
    EXPECT_EQ(ChooseSaveVersion(0, nullptr), kFormatTwo);  // a store without a file header yet

    DWORD v = 1;
    for (DWORD version : {kFormatTwo, kFormatThree, kFormatCurrent}) {
        SetLastSaveFormat(doc, version);
        EXPECT_EQ(GetLastSaveFormat(doc, &v), 0);
        EXPECT_EQ(v, version);
    }
    // A value that SetLastSaveFormat does not leave for these versions: the getter answers -1 and
    // also clears the output, which still held kFormatCurrent.
    doc->saveFormat = 1;
    EXPECT_EQ(GetLastSaveFormat(doc, &v), -1);
    EXPECT_EQ(v, 0u);
}

TEST_F(SaveVersionsTest, TextsOfThePoolAreMadeReplacedAndCutToTheBuffer) {
    MakeDocument();
    // 0xFFFF stands for no text yet, so the first call makes one and returns its id. A later call
    // with a valid id replaces the text and keeps the id.
    WORD id = 0xFFFF;
    ASSERT_EQ(SetDocumentText(doc, "/home/ann/plan.pxd", &id), 0);
    ASSERT_NE(id, 0xFFFF);
    char buffer[64];
    ASSERT_EQ(GetDocumentText(doc, id, buffer, sizeof buffer), 0);
    EXPECT_STREQ(buffer, "/home/ann/plan.pxd");
    WORD same = id;
    ASSERT_EQ(SetDocumentText(doc, "b.pxd", &same), 0);
    EXPECT_EQ(same, id);
    // A buffer of 4 holds three characters and the closing null, so "b.pxd" is cut to "b.p"
    // without an error.
    ASSERT_EQ(GetDocumentText(doc, id, buffer, 4), 0);
    EXPECT_STREQ(buffer, "b.p");
    for (WORD missing : {WORD(0xFFFF), WORD(id + 7)}) {
        // Old text is put in first to show that a missing id empties the buffer and does not just
        // leave it alone. The call still returns 0.
        std::strcpy(buffer, "old");
        EXPECT_EQ(GetDocumentText(doc, missing, buffer, sizeof buffer), 0);
        EXPECT_STREQ(buffer, "");
    }
}

TEST_F(SaveVersionsTest, TheFormatQuestionsAndTheirAnswers) {
    MakeDocument("plan.pxd");
    ASSERT_EQ(SetSaveVersion(doc->root, kFormatTwo), 0);
    // The question depends on the version the file was loaded with, kept at the store's root. The
    // steps below change this field to reach the other branches.
    FileStoreRootOf(doc->root)->loadVersion = kFormatTwo;

    g.dialogAnswer = kFormatAnswerOlder;
    EXPECT_EQ(PreviousVersionPrompt(doc), kAnswerYes);
    EXPECT_EQ(doc->oldFormat, 1u);
    ASSERT_EQ(g.asked.size(), 1u);
    // The question shows the file name without its folder. The fake puts a bar between the text
    // and the button label, and the label keeps its & for the shortcut key.
    EXPECT_NE(g.asked[0].find("The file 'plan.pxd' is from a previous version"), std::string::npos) << g.asked[0];
    EXPECT_NE(g.asked[0].find("Saving in the Plexa 2 format"), std::string::npos);
    EXPECT_NE(g.asked[0].find("|Plexa &2 Format"), std::string::npos);
    g.dialogAnswer = kFormatAnswerCancel;
    EXPECT_EQ(PreviousVersionPrompt(doc), kAnswerCancel);

    // Asked again for a document saved in the older format under the same name.
    ASSERT_EQ(SetDocumentText(doc, (dir + "/PLAN.pxd").c_str(), &doc->sourceNameText), 0);
    // The stored source name differs from the file's only in case, "PLAN.pxd" against "plan.pxd",
    // and still counts as the same file, so the question is asked.
    g.dialogAnswer = kFormatAnswerCurrent;
    EXPECT_EQ(AskFormatAgain(doc), kAnswerYes);
    EXPECT_EQ(doc->oldFormat, 1u);  // the save then writes the current format
    // Two dialogs from PreviousVersionPrompt and one from AskFormatAgain. The count must still be
    // 3 after the next call, which asks nothing.
    EXPECT_EQ(g.dialogs, 3);
    // Under another name the save goes ahead unasked, in ChooseSaveVersion's version.
    ASSERT_EQ(SetDocumentText(doc, "C:\\old\\other.pxd", &doc->sourceNameText), 0);
    EXPECT_EQ(AskFormatAgain(doc), kAnswerYes);
    EXPECT_EQ(doc->oldFormat, 0u);
    EXPECT_EQ(g.dialogs, 3);

    // A file of the first format gets the OK/Cancel question.
    FileStoreRootOf(doc->root)->loadVersion = kFormatFirst;
    // For this version the shell's OK/Cancel question replaces the format dialog, and OK leaves
    // oldFormat at 0.
    EXPECT_EQ(PreviousVersionPrompt(doc), kAnswerYes);
    EXPECT_EQ(doc->oldFormat, 0u);
    EXPECT_EQ(g.asked.back(), "okcancel 4017");
    char text[300];
    EXPECT_GT(LoadResString(0, kIdsFirstFormatQuestion, text, sizeof text), 0);
    // Headless (no dialog), the question takes its default: the current format.
    FileStoreRootOf(doc->root)->loadVersion = kFormatThree;
    // Taking the save services away leaves no dialog to run. oldFormat is set to 1 first, so that
    // the 0 expected afterwards must come from the prompt.
    RegisterDocumentSaveServices(nullptr);
    doc->oldFormat = 1;
    EXPECT_EQ(PreviousVersionPrompt(doc), kAnswerYes);
    EXPECT_EQ(doc->oldFormat, 0u);
}

TEST_F(SaveVersionsTest, TheUsagePassKeepsRecordsAndRemovesUnusedNames) {
    MakeDocument();
    NameId used = kNoName, unused = kNoName;
    ASSERT_EQ(DefineUserName(doc, "Width2", &used, nullptr), 0);
    ASSERT_EQ(DefineUserName(doc, "Gone", &unused, nullptr), 0);
    // 9000 is an id that was never defined here. The pass must get past a sheet that uses it and
    // still count the real name.
    g.names = {used, 9000};
    // A failed pass removes nothing.
    g.namesFail = true;
    // If the sheets' names cannot all be read, "Gone" could be in use after all. The pass
    // therefore fails, and the name keeps the use count of 1 it had.
    EXPECT_NE(PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr), 0);
    NameId found = kNoName;
    EXPECT_EQ(FindUserName(doc, "Gone", &found), 0);
    EXPECT_EQ(GetNameUseCount(doc, unused), 1);
    g.namesFail = false;
    ASSERT_EQ(PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr), 0);
    // FindUserName returns 1 when there is no such name and 0 when it is found.
    EXPECT_EQ(FindUserName(doc, "Gone", &found), 1);
    EXPECT_EQ(FindUserName(doc, "Width2", &found), 0);
    EXPECT_EQ(UsageObjects(), 1);
    EXPECT_EQ(doc->root->address[kRootHasObjects], 1);
    EXPECT_EQ(GetSaveVersion(doc->root), kFormatCurrent);

    // Saved and opened again: a page not loaded keeps its record as it is.
    {
        BlockRef *page = Page(), *list = nullptr, *record = nullptr;
        ASSERT_EQ(OpenBlockByType(doc->pageList, &list, kUsageListType, 0), 0);
        ASSERT_EQ(OpenBlockById(list, &record, page->id, 0), 0);
        // Changes the low byte of the count from 1 to 7. A rebuilt record would show 1 again, so a
        // 7 later proves that the record was kept.
        record->address[0] = 7;
        ReleaseAll(record, list, page);
    }
    ASSERT_EQ(WriteDocumentFile(nullptr, Path("u.pxd").c_str(), store, kSaveAs, false), 0);
    CloseDocument();
    BlockRef* reopened = nullptr;
    // The page must stay unloaded for this check, so the file is opened without loading
    // everything.
    ASSERT_EQ(OpenFileAsStore(nullptr, Path("u.pxd").c_str(), &reopened, kOpenNoLoadAll), 0);
    BlockRef* root = DocumentRootOf(reopened);
    // Set before the document is made, so that TearDown releases the reopened store even if a
    // check below fails.
    store = reopened;
    ASSERT_EQ(CreateDocumentObject(&root, 0, 0, false, &doc), 0);
    ASSERT_EQ(PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr), 0);
    EXPECT_EQ(UsageObjects(), 7);
    // A loaded page gets a new record even when nothing changed.
    BlockRef* page = Page();
    // The page is held open during the pass and released only after the check. Its record is made
    // anew, and the planted 7 gives way to the counted 1.
    ASSERT_EQ(PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr), 0);
    EXPECT_EQ(UsageObjects(), 1);
    Release(page);
}

// Kept from fuzzing: a damaged page list in which making the page's record
// moved the walk back onto the page, again and again. The pass ends, with
// the code of the damage.
TEST_F(SaveVersionsTest, ADamagedPageListIsWalkedOnce) {
    const std::string path = std::string(PLEXA_TEST_DATA) + "/usage_walk_sibling_grows.pxd";
    ASSERT_EQ(OpenFileAsStore(nullptr, path.c_str(), &store, kOpenNoLoadAll | kOpenReadOnly), 0);
    BlockRef* root = DocumentRootOf(store);
    ASSERT_EQ(root->type, kDocumentRootType);
    ASSERT_EQ(CreateDocumentObject(&root, 0, 0, false, &doc), 0);
    // A walk that kept returning to the page would hang here and not fail a check, so the main
    // point is that the call returns. Either a success or the bad disk code is accepted.
    const ErrorCode e = PrepareSaveCopy(doc, nullptr, kFormatCurrent, nullptr);
    EXPECT_TRUE(e == 0 || e == kErrBadDisk) << e;
}

TEST_F(SaveVersionsTest, RowsAreConvertedForTheOlderFormat) {
    MakeDocument();
    // The indexes shift during the walk. Once row 1 (type 183) is deleted, type 170 is row 1; once
    // type 171 is deleted from row 2, the spline's type 165 is row 2 and its start row is 1.
    g.rows = {
        {1, 146, 1},   // page properties, with formulas to rewrite
        {1, 183, 0},   // page layout: converted, copied and removed
        {10, 170, 0},  // becomes a line row
        {10, 171, 0},  // removed; the row after it is still met
        {10, 165, 0},  // a spline: its start row is handed over
        {10, 166, 0},
        {242, 200, 0},
        {242, 200, 0},
    };
    g.cells[{0, 6}] = 6;  // DrawingSizeType
    g.cells[{0, 7}] = 5;  // DrawingScaleType
    g.cells[{1, 0}] = 1;
    g.cells[{1, 6}] = 8;
    g.cells[{1, 4}] = 0.25;  // cells 4 and 5 of the page layout row go into the page block
    g.cells[{1, 5}] = 0.5;
    BlockRef* page = Page();
    BlockRef* sheet = nullptr;
    ASSERT_EQ(OpenBlockByType(page, &sheet, kPageSheet, 0), 0);
    // A name list and a GUID block are put in the sheet to show that the conversion treats them
    // differently: the first is replaced by the old kind of list, the second is dropped.
    BlockRef* names = NewChild(sheet, kNameListType);
    BlockRef* guid = NewChild(sheet, kObjectGuidType);
    ReleaseAll(guid, names);
    ASSERT_EQ(ConvertSheetForOldFormat(sheet, kFormatThree), 0);
    // The order matters, as the log follows the walk: the layout row's cells are copied before the
    // row is deleted. "spline 1 60" names the start row by its index at that moment, and "section
    // 242" comes once although two rows belong to that section.
    const std::vector<std::string> expected = {
        "formulas 0", "write 146 6 2", "write 146 7 3", "write 183 0 16", "copy 0 10 9", "copy 6 10 8",
        "delete 183",  "type 170 162", "delete 171",    "spline 1 60",    "section 242",
    };
    EXPECT_EQ(g.log, expected);
    BlockRef* probe = nullptr;
    // A result of 1 means that no block of the type is there.
    EXPECT_EQ(OpenBlockByType(sheet, &probe, kObjectGuidType, 0), 1);
    EXPECT_EQ(OpenBlockByType(sheet, &probe, kNameListType, 0), 1);
    EXPECT_EQ(OpenBlockByType(sheet, &probe, kOldNameListType, 0), 0);
    // The two values from cells 4 and 5 are doubles at offset 40, so the page block must have
    // grown to at least 40 + 16 = 56 bytes.
    ASSERT_GE(page->size, 56u);
    double grid[2];
    std::memcpy(grid, page->address + 40, sizeof grid);
    EXPECT_EQ(grid[0], 0.25);
    EXPECT_EQ(grid[1], 0.5);
    ReleaseAll(probe, sheet, page);
    // Types the older format lacks are mapped to ones it has: the walk above turned size type 6
    // into 2, and 7 becomes 3, while 4 stays. For the scale type both 4 and 5 become 3, and 2
    // stays.
    EXPECT_EQ(OldFormatDrawingSizeType(7), 3);
    EXPECT_EQ(OldFormatDrawingSizeType(4), 4);
    EXPECT_EQ(OldFormatDrawingScaleType(4), 3);
    EXPECT_EQ(OldFormatDrawingScaleType(2), 2);
}

TEST_F(SaveVersionsTest, AnOlderFormatDropsPartsAndAFailedCopyFailsTheSaveAloud) {
    MakeDocument("old.pxd");
    // Two parts that the document holds before the conversion and must have lost after it.
    for (WORD t : {WORD(37), WORD(65)}) {
        BlockRef* part = NewChild(doc->root, t);
        Release(part);
    }
    // In place (no copy asked for) the document itself is converted.
    ASSERT_EQ(PrepareSaveCopy(doc, nullptr, kFormatTwo, nullptr), 0);
    BlockRef* probe = nullptr;
    for (WORD t : {WORD(37), WORD(65), kUsageListType}) {
        EXPECT_EQ(OpenBlockByType(doc->root, &probe, t, 0), 1) << t;
        // The usage list belongs under the page list, so its absence is checked there as well as
        // under the root.
        EXPECT_EQ(OpenBlockByType(doc->pageList, &probe, kUsageListType, 0), 1);
    }
    EXPECT_EQ(GetSaveVersion(doc->root), kFormatTwo);

    // No copy can be made here: the save stops with 524 and says why.
    DocumentRecord* copy = nullptr;
    // Here the address of a copy is given, so the older format must be written from a copy and not
    // from the document itself. When the copy fails, the pointer stays null and the user is told,
    // with the path in the message.
    EXPECT_EQ(SaveDocument(doc, 0, Path("old.pxd").c_str(), kSaveInPlace, false, kFormatThree, &copy),
              kErrNoOldFormatCopy);
    EXPECT_EQ(copy, nullptr);
    ASSERT_FALSE(g.asked.empty());
    EXPECT_EQ(g.asked.back(), "4064 " + Path("old.pxd"));
    char text[200];
    ASSERT_GT(LoadResString(0, kIdsNoOldFormatCopy, text, sizeof text), 0);
    EXPECT_NE(std::strstr(text, "Plexa 4 format"), nullptr);
}

TEST_F(SaveVersionsTest, AFinishedSaveRecordsTheFileByMode) {
    MakeDocument();
    // Set by hand so that the save can be seen to clear it.
    doc->dirty = 1;
    ASSERT_EQ(FinishDocumentSave(doc, kSaveInPlace, "/tmp/a.pxd", 0), 0);
    // A save in place leaves the recent file list alone; a save under a new name, further down,
    // adds its path.
    EXPECT_TRUE(g.recent.empty());
    EXPECT_EQ(doc->dirty, 0u);
    WORD loaded;
    std::memcpy(&loaded, doc->root->address + kRootLoadedFromFile, 2);
    EXPECT_EQ(loaded, 1);
    ASSERT_EQ(FinishDocumentSave(doc, kSaveAs, "/tmp/b.pxd", 1), 0);
    EXPECT_EQ(g.recent, std::vector<std::string>{"/tmp/b.pxd"});
    // One notice from each of the two saves so far.
    EXPECT_EQ(g.notices, 2);
    // The last argument of the call ends up in this flag: 1 here, where the save before it passed
    // 0.
    EXPECT_EQ(doc->oleServer, 1u);
    doc->embedded = 1;
    doc->dirty = 1;
    ASSERT_EQ(FinishDocumentSave(doc, kSaveCopy, "/tmp/c.pxd", 0), 0);
    // Saving a copy leaves the document's own changes unsaved, so it stays dirty, and the copy's
    // path does not enter the recent list.
    EXPECT_EQ(doc->dirty, 1u);
    EXPECT_EQ(g.recent.size(), 1u);
}

}  // namespace
