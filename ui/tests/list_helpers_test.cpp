// The list and combo helpers on a window that answers their messages, and
// the layer, sheet name and add-on fillers.
#include "ui/list_helpers.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>

#include "core/store/array_block.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "model/shapes/layers.h"
#include "model/tests/model_fixture.h"
#include "ui/tests/fake_list.h"

namespace ui_test {
namespace {

// Runs the list helpers against a FakeList window and checks the entries, item data and selection
// that their messages leave behind. The fixture adds the window to the model fixture's store and
// cursor, so layers and name blocks can be built as real data and then listed. Each test gets a
// fresh FakeList, but the add-on services are registered globally, so TearDown clears them.
class ListHelpersTest : public model_test::ModelTest {
protected:
    void SetUp() override {
        ModelTest::SetUp();
        hwnd = MakeFakeList(&list);
    }
    void TearDown() override {
        DestroyWindow(hwnd);
        RegisterAddOnListServices(nullptr);
        ModelTest::TearDown();
    }
    std::vector<std::string> Texts() {
        std::vector<std::string> out;
        for (const auto& e : list.entries) out.push_back(e.text);
        return out;
    }
    FakeList list;
    HWND hwnd = 0;
};

TEST_F(ListHelpersTest, EntriesAreFoundAndSelectedByTheirData) {
    // The data value 5 occurs twice, at indexes 0 and 2, so the start index decides which one is
    // found.
    for (LPARAM d : {5, 7, 5}) {
        list.entries.push_back({"x" + std::to_string(d), d});
    }
    EXPECT_EQ(FindListItemByData(hwnd, -1, 5), 0);
    // The start index itself is left out: from 0 the search passes over the first 5 and returns 2.
    EXPECT_EQ(FindListItemByData(hwnd, 0, 5), 2);
    EXPECT_EQ(FindComboItemByData(hwnd, -1, 9), -1);
    SelectListItemByData(hwnd, 7);
    EXPECT_EQ(list.selection, 1);
    SelectListItemByData(hwnd, 7);  // already selected: no message
    EXPECT_EQ(list.selectMessages, 1);
    EXPECT_EQ(GetComboSelectionData(hwnd), 7);

    // Replacing the entries directly sends no message, so the selection is still 1 here; only the
    // later "Frame" case shows it being changed.
    list.entries = {{"Background", 1}, {"Border", 2}};
    SetComboText(hwnd, "Bor");
    EXPECT_EQ(list.selection, 1);
    // No entry begins with "Frame", so the selection is dropped and the text goes to the edit
    // field instead.
    SetComboText(hwnd, "Frame");
    EXPECT_EQ(list.selection, -1);
    EXPECT_EQ(list.editText, "Frame");
    EXPECT_EQ(GetComboSelectionData(hwnd), kNoComboData);
}

TEST_F(ListHelpersTest, TheLayerFilterPicksRowsByTheirFlags) {
    MakeSheet(store, 0, kSheetPage);
    ASSERT_EQ(SeekSheet(&c, 0), 0);
    struct Row {
        const char* name;
        LayerProperties p;
    } rows[] = {
        {"Plain", {1, 1, 0, 0, 1, 1, 255, 0}},
        {"Hidden", {0, 1, 0, 0, 1, 1, 255, 0}},
        {"Locked", {1, 1, 1, 1, 1, 1, 5, 0}},
    };
    // The layers get rows 0, 1 and 2 in this order. Hidden differs from Plain in its first value
    // only, Locked in its third, fourth and seventh.
    for (const Row& r : rows) {
        WORD row = 0;
        ASSERT_EQ(AddLayer(&c, r.name, &row, nullptr), 0);
        ASSERT_EQ(SetLayerProperties(&c, row, nullptr, r.p, nullptr), 0);
    }
    const struct {
        WORD filter;
        std::vector<std::string> listed;
    } cases[] = {
        {0, {"Plain", "Hidden", "Locked"}},
        {kListVisibleLayers, {"Plain", "Locked"}},
        {kListUnlockedLayers, {"Plain", "Hidden"}},
        {kListInactiveLayers | kListVisibleLayers, {"Plain"}},
        {kListUncolouredLayers, {"Plain", "Hidden"}},
    };
    // The list is not cleared between cases, so an exact match also shows that the filler empties
    // it first.
    for (const auto& k : cases) {
        SCOPED_TRACE(k.filter);
        ASSERT_EQ(FillLayerListBox(hwnd, &c, false, k.filter), 0);
        EXPECT_EQ(Texts(), k.listed);
    }
    // With true, an extra "{No Layer}" entry follows the layers and carries kNoLayerData in place
    // of a row.
    ASSERT_EQ(FillLayerListBox(hwnd, &c, true, kListVisibleLayers | kListPrintedLayers), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Plain", "Locked", "{No Layer}"}));
    EXPECT_EQ(list.entries.back().data, kNoLayerData);
    // Hidden is filtered out, so Locked is entry 1 while its data stays layer row 2; index and row
    // must not be mixed up.
    EXPECT_EQ(list.entries[1].data, 2);  // the row of the layer

    // The first layer is accepted and the second refused, which the filler must report as an
    // error.
    list.refuseAfter = 1;
    EXPECT_EQ(FillLayerListBox(hwnd, &c, false, 0), kErrListRefused);
}

TEST_F(ListHelpersTest, SheetNamesAndAddOnsAreListed) {
    // A list of 36-byte entries, as documents keep their sheet names.
    WORD type = kBlockTypeCount - 1;
    while (type > 0 && IsRegisteredBlockType(type)) --type;  // a code this program leaves free
    // The element size of 36 must match the entry array inserted below.
    const TypeDescriptor nameList[] = {{type, 0, 36, kKindArray, 0, "test name list", nullptr}};
    ASSERT_EQ(RegisterBlockTypes(nameList, 1), 0);
    BlockRef* names = nullptr;
    ASSERT_EQ(CreateBlock(store, &names, type, kNoId, kNoIndex), 0);
    for (const char* n : {"Page-1", "Sheet.12"}) {
        BYTE entry[36] = {};
        // The name starts at byte 6 of the entry; the zeroed array supplies its terminator.
        std::memcpy(entry + 6, n, std::strlen(n));
        ASSERT_EQ(InsertElements(names, entry, kAtEnd, 1), 0);
    }
    ASSERT_EQ(FillSheetNameList(hwnd, names), 0);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Page-1", "Sheet.12"}));
    ReleaseBlock(&names, nullptr, 0);

    list.entries.clear();
    // The three functions give the number of add-ons, describe one by index, and shorten a name in
    // place. The table is static, so the registered pointer stays valid until TearDown clears it.
    static const AddOnListServices addOns = {
        [] { return 3; },
        [](int i, char* name, int size, WORD* kind) {
            std::snprintf(name, static_cast<size_t>(size), "%s", i == 0 ? "Report" : i == 1 ? "Off" : "C:\\ADDONS\\WIZARD.EXE");
            *kind = i == 2 ? 2 : 1;
            // Returning false for index 1 keeps "Off" out of the list.
            return i != 1;
        },
        [](char* name, int) -> ErrorCode {
            // The cast to unsigned char is needed because tolower is undefined for negative char
            // values other than EOF.
            for (char* p = name; *p; ++p) *p = static_cast<char>(std::tolower(static_cast<unsigned char>(*p)));
            if (char* dot = std::strrchr(name, '.')) *dot = 0;
            return 0;
        },
    };
    RegisterAddOnListServices(&addOns);
    ASSERT_EQ(FillAddOnList(hwnd, true), 0);
    // Only the kind 2 name went through the shortening function, losing its capitals and ".EXE";
    // "Report", of kind 1, keeps its capital.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Report", "c:\\addons\\wizard"}));
    EXPECT_EQ(list.entries[1].data, 2);
}

}  // namespace
}  // namespace ui_test
