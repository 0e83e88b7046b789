/*
 * Locates the header, directory entries and order list within a container's bytes, and clears the
 * fields that have meaning only in memory, both after reading and before writing.
 * ViewContainerImage makes the size checks, and the two cleaning functions reach the directory
 * only through a view it has accepted. They change the image in place; the view's pointers lead
 * into that same image and last no longer than it does.
 */
#include "document/container_image.h"

#include <cstring>

#include "core/store/block_types.h"

namespace {

constexpr SHORT kLine = 10500;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

}  // namespace

ErrorCode ViewContainerImage(BYTE* image, DWORD size, WORD type, ContainerImageView* view) {
    const TypeDescriptor* d = GetTypeDescriptor(type);
    if (!d || !image) return Fail(kErrBadDisk, __LINE__);
    uint64_t fixed = d->fixedSize;
    // The header has to fit before its two counts can be read.
    if (uint64_t(size) < fixed + sizeof(ContainerHeader)) return Fail(kErrBadDisk, __LINE__);
    auto* header = reinterpret_cast<ContainerHeader*>(image + fixed);
    WORD entries = header->slotCount;
    WORD order = header->orderedCount;
    // Computed in 64 bits so that large counts cannot wrap past the check. Three entries and two
    // order words, for instance, need 48 + 4 = 52 bytes after the header. The view is filled only
    // once this holds, so a failed call leaves it unchanged.
    uint64_t need = fixed + sizeof(ContainerHeader) + 16ull * entries + 2ull * order;
    if (need > size) return Fail(kErrBadDisk, __LINE__);
    view->fixedSize = static_cast<DWORD>(fixed);
    view->header = header;
    view->entries = reinterpret_cast<DirectoryEntry*>(image + fixed + sizeof(ContainerHeader));
    view->order = reinterpret_cast<WORD*>(image + fixed + sizeof(ContainerHeader) + 16u * entries);
    view->entryCount = entries;
    view->orderCount = order;
    return 0;
}

ErrorCode CleanContainerDirectory(BYTE* image, DWORD size, WORD type, bool reloading) {
    if (reloading) return 0;
    ContainerImageView v;
    ErrorCode err = ViewContainerImage(image, size, type, &v);
    if (err) return err;
    // Every type code is checked before any entry changes.
    for (DWORD i = 0; i < v.entryCount; ++i)
        if (v.entries[i].type >= kBlockTypeCount) return Fail(kErrBadDisk, __LINE__);
    v.header->attachedObject = 0;
    for (DWORD i = 0; i < v.entryCount; ++i) {
        DirectoryEntry& e = v.entries[i];
        // Type 0 marks a free slot, which has nothing to clean.
        if (e.type == 0) continue;
        const TypeDescriptor* d = GetTypeDescriptor(e.type);
        // A type within range may still have no descriptor; then the entry's own flag alone
        // decides.
        if ((e.flags & kEntryTransient) || (d && (d->flags & kTypeTransient))) {
            std::memset(&e, 0, sizeof e);
            continue;
        }
        e.address = 0;
        e.flags &= kEntryFlagsKeptOnRead;
    }
    return 0;
}

void ClearMemoryOnlyFields(BYTE* image, DWORD size, WORD type) {
    constexpr WORD kDocumentRoot = 20;
    constexpr DWORD kRecordHandleOffset = 101;
    const TypeDescriptor* d = GetTypeDescriptor(type);
    if (!d || !image) return;
    // The four handle bytes end at 105, so both the type's fixed size and the image must reach
    // that far.
    if (type == kDocumentRoot && d->fixedSize >= kRecordHandleOffset + 4 && size >= kRecordHandleOffset + 4)
        std::memset(image + kRecordHandleOffset, 0, 4);
    if (d->storageKind != kKindContainer && d->storageKind != kKindOrderedContainer) return;
    ContainerImageView v;
    if (ViewContainerImage(image, size, type, &v)) return;
    v.header->attachedObject = 0;
    v.header->reserved = 0;
    for (DWORD i = 0; i < v.entryCount; ++i) {
        DirectoryEntry& e = v.entries[i];
        if (e.type == 0) continue;
        // Here only the entry's own flag counts; the flags of its type are not consulted as they
        // are on reading.
        if (e.flags & kEntryTransient) {
            std::memset(&e, 0, sizeof e);
            continue;
        }
        e.address = 0;
        e.slack = 0;
        e.flags &= kEntryFlagsKeptOnRead;
    }
}
