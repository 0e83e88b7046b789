/*
 * Keeps one table of type descriptors, indexed by type code, from which a block's fixed size,
 * element size and storage kind can be read. Registration normalises the entries of a list and
 * writes them into the slots of their codes, while the lookups and checks just read those slots. A
 * program type therefore has to be registered before CheckBlockType accepts it.
 */
#include "core/store/block_types.h"

#include "core/base/errors.h"

TypeDescriptor TypeDescriptorTable[kBlockTypeCount];

namespace {

constexpr SHORT kLine = 18000;

bool SameDescriptor(const TypeDescriptor& a, const TypeDescriptor& b) {
    return a.typeCode == b.typeCode && a.fixedSize == b.fixedSize && a.elementSize == b.elementSize &&
           a.flags == b.flags && a.storageKind == b.storageKind;
}

}  // namespace

WORD RegisterBlockTypes(const TypeDescriptor* list, DWORD count) {
    WORD err = 0;
    if (!list) return 0;
    for (DWORD i = 0; i < count && list[i].typeCode != kEndOfTypeList; ++i) {
        TypeDescriptor d = list[i];
        // A code outside the table is skipped and the rest of the list is still registered; the
        // first error found is the one reported.
        if (d.typeCode >= kBlockTypeCount) {
            if (!err) err = 2111;
            continue;
        }
        if (d.storageKind == kKindContainerAlias) d.storageKind = kKindContainer;
        if (d.storageKind == kKindOrderedContainerAlias) d.storageKind = kKindOrderedContainer;
        if (d.storageKind == kKindFileRoot || d.storageKind == kKindArray || d.storageKind == kKindArray9) {
            if (d.elementSize == 0) d.elementSize = 1;
        } else {
            // The fixed part is rounded up to a multiple of 4, so 21 becomes 24 and 20 stays,
            // while a file root or array keeps its size as given (255 for type 2).
            d.fixedSize = static_cast<WORD>((d.fixedSize + 3u) & ~3u);
        }
        TypeDescriptor& slot = TypeDescriptorTable[d.typeCode];
        // A conflicting second registration is reported as 2119 but still replaces the first; one
        // that differs only in name or class id passes silently.
        if (slot.typeCode != 0 && !SameDescriptor(slot, d) && !err) err = 2119;
        slot = d;
    }
    if (err) ReportError(err, nullptr, kLine + __LINE__);
    return err;
}

const TypeDescriptor* GetTypeDescriptor(WORD typeCode) {
    if (typeCode >= kBlockTypeCount) return nullptr;
    return &TypeDescriptorTable[typeCode];
}

bool IsRegisteredBlockType(WORD typeCode) {
    if (typeCode >= kBlockTypeCount) return false;
    const TypeDescriptor& d = TypeDescriptorTable[typeCode];
    // Type 0 is registered with code 0 in its own slot; every other code must match.
    return d.typeCode == typeCode && (typeCode != 0 || d.fixedSize != 0);
}

WORD CheckBlockType(WORD typeCode) {
    if (typeCode < kFirstProgramBlockType || typeCode >= kBlockTypeCount || !IsRegisteredBlockType(typeCode))
        return 2111;
    if (TypeDescriptorTable[typeCode].storageKind >= kStorageKindCount) return 2113;
    return 0;
}

WORD RegisterStoreBlockTypes() {
    static const TypeDescriptor kStoreTypes[] = {
        {0, 4, 2, kKindPlain, 0, nullptr, nullptr},
        {1, 0, 2, kKindArray, 0, nullptr, nullptr},
        {2, 255, 1, kKindFileRoot, 0, nullptr, nullptr},
        {3, 20, 0, kKindOffsetList, 0, nullptr, nullptr},
        {4, 8, 2, kKindArray, 0, nullptr, nullptr},
        {5, 0, 2, kKindArray, 0, nullptr, nullptr},
        {6, 16, 1, kKindArray, 0, nullptr, nullptr},
        {7, 0, 1, kKindArray, 0, nullptr, nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    return RegisterBlockTypes(kStoreTypes, 9);
}
