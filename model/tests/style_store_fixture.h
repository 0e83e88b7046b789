// A test document whose one page store also holds its styles: the sheet
// store of every document and the only store a document walk passes.
// Registered while the object lives.
#pragma once

#include "model/masters/master_services.h"
#include "sheet/sheet_cursor.h"

namespace model_test {

class PageHoldsStyles {
public:
    explicit PageHoldsStyles(BlockRef* store) {
        Store() = store;
        RegisterSheetStoreServices(&kStores);
        RegisterMasterServices(&kPages);
    }
    ~PageHoldsStyles() {
        RegisterMasterServices(nullptr);
        RegisterSheetStoreServices(nullptr);
        Store() = nullptr;
    }
    PageHoldsStyles(const PageHoldsStyles&) = delete;
    PageHoldsStyles& operator=(const PageHoldsStyles&) = delete;

private:
    static BlockRef*& Store() {
        static BlockRef* store = nullptr;
        return store;
    }
    static BlockRef* StoreOf(DocumentRecord*) { return Store(); }
    static ErrorCode PagesOnly(DocumentRecord*, WORD mask, DocumentStoreCallback callback, void* context) {
        return mask & kStorePassPages ? callback(Store(), kStorePassPages, context) : 0;
    }
    static constexpr SheetStoreServices kStores = {StoreOf};
    static constexpr MasterServices kPages = {PagesOnly, nullptr, nullptr, nullptr, nullptr};
};

}  // namespace model_test
