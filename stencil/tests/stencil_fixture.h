// A document store with a master list, masters made with the given icon
// sizes and names, and the grid settings at their defaults.
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/master_record.h"
#include "document/tests/document_fixture.h"
#include "platform/kernel/strings.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/tests/grid_defaults.h"

namespace stencil_test {

using namespace doc_test;

// A static inside an inline function is one object for the whole test program, so every source
// file sees the same names. It also outlives each test, which is why SetUp clears it.
inline std::map<WORD, std::string>& Names() {
    static std::map<WORD, std::string> names;
    return names;
}

inline ErrorCode MasterName(BlockRef* master, char* buffer, DWORD size) {
    auto it = Names().find(master->id);
    // A master without a name gives 1 and leaves the buffer untouched. Otherwise the copy is cut
    // to fit with its closing zero: "Boxes" with size 4 becomes "Box".
    if (it == Names().end()) return 1;
    lstrcpynA(buffer, it->second.c_str(), int(size));
    return 0;
}

// Each test gets a fresh store holding a document root and one empty master list, with the members
// below keeping all three open until TearDown.
class StencilTest : public DocumentTest {
protected:
    void SetUp() override {
        DocumentTest::SetUp();
        Names().clear();
        // Static, so the address handed over stays valid beyond this function.
        static DocumentSheetServices sheets{};
        sheets.GetMasterName = MasterName;
        RegisterDocumentSheetServices(&sheets);
        SetStencilSettingDefaults();
        ASSERT_EQ(CreateFileStore(nullptr, nullptr, &store), 0);
        root = BuildDocument(store, 0, 0);
        list = NewChild(root, kMasterListType, 8);
        // Gives the start of the list's data known contents before any code reads it.
        std::memset(list->address, 0, 4);
    }
    void TearDown() override {
        // Released from the inside out: the list, then its root, then the store that holds both.
        Release(list);
        Release(root);
        Release(store);
        RegisterDocumentSheetServices(nullptr);
        DocumentTest::TearDown();
    }
    // A master with the icon size and grid position, named when a name is given.
    WORD AddMaster(WORD iconSize = 1, WORD x = 100, WORD y = 100, const char* name = nullptr) {
        // No id is asked for, so the store picks one; it is read from the block below while the
        // block is still open.
        BlockRef* m = NewChild(list, kMasterType, kNoId, 0xFFFE);
        auto* r = reinterpret_cast<MasterRecord*>(m->address);
        InitMasterRecord(r, 2, iconSize, 1);
        r->gridX = x;
        r->gridY = y;
        r->shapeKind = 2;
        WORD id = m->id;
        if (name) Names()[id] = name;
        Release(m);
        return id;
    }
    // Returns a copy, which stays usable after the release; changing it does not change the stored
    // master.
    MasterRecord Record(WORD id) {
        BlockRef* m = nullptr;
        EXPECT_EQ(OpenBlockById(list, &m, id, 0), 0);
        MasterRecord r = *MasterRecordOf(m);
        Release(m);
        return r;
    }
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    BlockRef* list = nullptr;
};

}  // namespace stencil_test
