// The New and Stencils dialogs and the folder listings they keep: the
// listing records read back within their bytes (a damaged one dropped and
// rebuilt), used again until a stamp changes, and the list of two folders
// in order with the wizard's kind for templates only; OK on a folder line
// beeps and a template starts the new document.
#include "dialogs/files/new_stencils_dialog.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "core/settings/binary_settings.h"
#include "dialogs/tests/file_dialog_fixture.h"
#include "shell/windows/file_kinds.h"

namespace {

using namespace file_dialog_test;

NewDocumentParams g_new;
int g_newCount = 0;
WORD FakeNew(ActionContext* context, void* parameter) {
    if (context->phase == kPhaseDo && parameter) {
        g_new = *static_cast<NewDocumentParams*>(parameter);
        ++g_newCount;
    }
    return 0;
}

class NewStencilsTest : public FileDialogTest {
protected:
    void SetUp() override {
        FileDialogTest::SetUp();
        ASSERT_EQ(CreateSettingsStore(), 0);
        SetCommandHandler(1281, FakeNew);
        g_newCount = 0;
        for (const char* f : {"one", "two", "empty"}) std::filesystem::create_directories(dir + "/" + f);
    }
    void TearDown() override {
        CloseTaggedRecords();
        FileDialogTest::TearDown();
    }
    std::string Folder(const char* name) { return dir + "/" + name + "/"; }
    std::vector<std::string> Items(HWND d) {
        std::vector<std::string> out;
        const LRESULT n = SendDlgItemMessageA(d, kNewList, LB_GETCOUNT, 0, 0);
        for (LRESULT i = 0; i < n; ++i) {
            char t[300] = {};
            SendDlgItemMessageA(d, kNewList, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(t));
            const DWORD data = static_cast<DWORD>(SendDlgItemMessageA(d, kNewList, LB_GETITEMDATA, static_cast<WPARAM>(i), 0));
            std::string s = t;
            // A folder's line: its path in capitals, at most 62 bytes.
            if (NewItemKind(data) == kItemFolder) {
                EXPECT_LE(s.size(), 64u);
                EXPECT_NE(s.find(":\\TMP"), std::string::npos) << s;
                s = s.substr(0, 2);
            }
            out.push_back(std::to_string(NewItemKind(data)) + " " + s);
        }
        return out;
    }
};

TEST_F(NewStencilsTest, AListingRecordReadsBackWithinItsBytesAndADamagedOneIsRebuilt) {
    FolderListing l;
    l.kind = kListingTemplates;
    l.pattern = "Z:\\t\\*.pxt";
    l.files = {{1, 2, 3, "a.pxt", "Alpha", "First"}, {4, 5, 6, "b.pxt", "", ""}};
    const std::vector<BYTE> bytes = ListingBytes(l);
    FolderListing back;
    ASSERT_TRUE(ParseListing(bytes.data(), bytes.size(), &back));
    EXPECT_EQ(back.pattern, l.pattern);
    ASSERT_EQ(back.files.size(), 2u);
    EXPECT_EQ(back.files[0].longName, "Alpha");
    EXPECT_EQ(back.files[1].changed, 6);
    // Cut anywhere, a count past the bytes, or a kind of no listing: refused.
    for (size_t cut = 0; cut < bytes.size(); ++cut) EXPECT_FALSE(ParseListing(bytes.data(), cut, &back)) << cut;
    std::vector<BYTE> many = bytes;
    many[2 + l.pattern.size() + 1] = 0xFF;
    EXPECT_FALSE(ParseListing(many.data(), many.size(), &back));
    std::vector<BYTE> kind = bytes;
    kind[0] = 7;
    EXPECT_FALSE(ParseListing(kind.data(), kind.size(), &back));

    // A damaged record in the cache is dropped and the folder read anew.
    MakeFile("one/plan.pxt", "Plan");
    ASSERT_EQ(LoadTag(kListingTag, true), 0);
    BYTE* data = nullptr;
    WORD id = 0;
    ASSERT_EQ(AddTaggedRecord(kListingTag, 9, &data, &id), 0);
    std::memcpy(data, "\x02\x00Z:\\\xFF\xFF\xFF\xFF", 9);
    const FolderListing got = GetFolderListing(kListingTemplates, Folder("one") + "*.pxt");
    ASSERT_EQ(got.files.size(), 1u);
    EXPECT_EQ(got.files[0].longName, "Plan");
    WORD size = 0;
    int records = 0;
    for (BYTE* r = FirstTaggedRecord(kListingTag, &size, &id); r; r = NextTaggedRecord(kListingTag, &size, &id)) {
        FolderListing each;
        EXPECT_TRUE(ParseListing(r, size, &each));
        ++records;
    }
    EXPECT_EQ(records, 1);
}

TEST_F(NewStencilsTest, AListingIsUsedAgainUntilAStampChanges) {
    const std::string file = MakeFile("one/plan.pxt", "Plan", "The first");
    const std::string pattern = Folder("one") + "*.pxt";
    EXPECT_EQ(GetFolderListing(kListingTemplates, pattern).files.at(0).description, "The first");
    // The cached record is what the second look gives, while the folder is the same.
    WORD size = 0, id = 0;
    BYTE* r = FirstTaggedRecord(kListingTag, &size, &id);
    ASSERT_NE(r, nullptr);
    FolderListing cached;
    ASSERT_TRUE(ParseListing(r, size, &cached));
    cached.files[0].description = "From the cache";
    const std::vector<BYTE> bytes = ListingBytes(cached);
    ASSERT_LE(bytes.size(), size);
    std::memcpy(r, bytes.data(), bytes.size());
    EXPECT_EQ(GetFolderListing(kListingTemplates, pattern).files.at(0).description, "From the cache");
    // Another file in the folder is a change.
    MakeFile("one/more.pxt", "More");
    const FolderListing again = GetFolderListing(kListingTemplates, pattern);
    ASSERT_EQ(again.files.size(), 2u);
    for (const ListedFile& f : again.files)
        if (f.name == "plan.pxt") EXPECT_EQ(f.description, "The first");
    // A file written again (a later time) is read anew, also under a name
    // in capitals (listed lowered, read as the folder has it).
    const auto written = std::filesystem::last_write_time(file);
    std::filesystem::remove(file);
    const std::string capitals = MakeFile("one/Plan.PXT", "Plan", "The second, longer than the first");
    std::filesystem::last_write_time(capitals, written + std::chrono::seconds(10));
    const FolderListing rewritten = GetFolderListing(kListingTemplates, pattern);
    ASSERT_EQ(rewritten.files.size(), 2u);
    for (const ListedFile& f : rewritten.files)
        if (f.name == "plan.pxt") EXPECT_EQ(f.description, "The second, longer than the first");
}

TEST_F(NewStencilsTest, NewListsTheFoldersInOrderAndOkOnAFolderLineBeeps) {
    MakeFile("one/b.pxt", "Basic Diagram");
    MakeFile("one/w.pxt", "Org Chart Wizard");
    MakeFile("two/f.pxt", "Flowchart");
    MakeFile("one/w.pxs", "Shapes Wizard");
    const std::string path = Folder("one") + ";" + Folder("empty") + ";" + Folder("two");
    SetAppString(APPCB_OFFSET(TemplatePath), path.c_str());
    SetAppString(APPCB_OFFSET(StencilPath), Folder("one").c_str());
    SetAlertResponse(0);
    std::vector<std::string> templates, stencils;
    std::string afterFolderOk;
    Queue("New", [&](HWND d) {
        templates = Items(d);
        SendDlgItemMessageA(d, kNewList, LB_SETCURSEL, 1, 0);  // the first folder's line
        SendMessageA(d, WM_COMMAND, IDOK, 0);
        afterFolderOk = IsWindow(d) ? "open" : "closed";
        SendMessageA(d, WM_COMMAND, kNewSecondRadio, 0);
        stencils = Items(d);
        SendMessageA(d, WM_COMMAND, kNewFirstRadio, 0);
        SendDlgItemMessageA(d, kNewList, LB_SETCURSEL, 2, 0);  // Basic Diagram
        SendMessageA(d, WM_COMMAND, IDOK, 0);
    });
    ActionContext context{};
    context.commandId = kCmdNewDialog;
    context.phase = kPhaseDo;
    EXPECT_EQ(NewDialogCommand(&context, nullptr), 0);
    EXPECT_EQ(templates, (std::vector<std::string>{"1 AANo Template", "3 BA", "5 BBBasic Diagram",
                                                   "6 BBOrg Chart Wizard", "3 DA", "5 DBFlowchart"}));
    EXPECT_EQ(stencils, (std::vector<std::string>{"2 AANo Stencil", "3 BA", "4 BBShapes Wizard"}));
    EXPECT_EQ(afterFolderOk, "open");
    ASSERT_EQ(g_newCount, 1);
    const std::string chosen = g_new.templateName;
    EXPECT_EQ(chosen.substr(chosen.size() - 10), "\\one\\b.pxt");
    EXPECT_EQ(+g_new.fileKind, kFileKindDrawing);
    EXPECT_STREQ(rsvd_appcb.LastTemplate, g_new.templateName);
}

}  // namespace
