/*
 * Reads and stamps the four date fields in a document root's block. Each field is 9 bytes, a unit
 * byte followed by an unaligned 8-byte double, so values are moved with memcpy. Both public
 * functions first make sure that the block is a root large enough to hold the fields. Stamping
 * writes the dates before it queues notices or runs event cells, so handlers find the new values.
 */
#include "fields/document_dates.h"

#include <cstring>

#include "core/store/block_ref.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "formula/events/event_cells.h"
#include "model/structure/change_notices.h"
#include "text/serial_dates.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 27800;  // trace lines of this file: kLine + line
constexpr WORD kStencilFileKind = 2;
constexpr WORD kNoticeDocumentDates = 2126;
constexpr WORD kEventDocumentDates = 2;
constexpr DWORD kDateFieldBytes = 9;

// The current date lies last, at 92, so a size of at least 101 bytes covers the other three fields
// too.
bool HasDateFields(const BlockRef* root) {
    return root && root->address && root->type == kDocumentRootType &&
           root->size >= kRootCurrentDate + kDateFieldBytes;
}

void WriteDateField(BlockRef* root, DWORD offset, double serial) {
    root->address[offset] = kUnitDateTime;
    std::memcpy(root->address + offset + 1, &serial, sizeof serial);
}

}  // namespace

double GetDocumentDate(BlockRef* ref, BYTE code) {
    BlockRef* root = DocumentRootOfRef(ref);
    // The reference may be the root block itself rather than something inside a document.
    if (!root && ref && ref->type == kDocumentRootType) root = ref;
    if (!HasDateFields(root)) return 0;
    DWORD offset;
    switch (code) {
    case 0: case 1: offset = kRootCreationDate; break;
    case 2: case 3: offset = kRootCurrentDate; break;
    case 4: case 5: offset = kRootLastEditDate; break;
    case 6: case 7: offset = kRootPrintDate; break;
    default: return 0;
    }
    double serial;
    std::memcpy(&serial, root->address + offset + 1, sizeof serial);
    // Only a NaN differs from itself.
    return serial == serial ? serial : 0;  // a damaged field is no date
}

ErrorCode StampDocumentDates(BlockRef* root, bool notify, WORD which) {
    if (!HasDateFields(root)) return ReportError(kErrNullRef, nullptr, kLine + __LINE__);
    WORD fileKind;
    std::memcpy(&fileKind, root->address + kRootFileKind, 2);
    // An equality test, not a bit test: with any stamp bit added, even a read-only stencil is
    // stamped.
    if (which == kStampReadOnlyCheck && IsStoreReadOnly(root->root) && fileKind == kStencilFileKind) return 0;
    const double now = NowAsSerial();
    WriteDateField(root, kRootCurrentDate, now);
    if (which & kStampCreation) WriteDateField(root, kRootCreationDate, now);
    if (which & kStampLastEdit) WriteDateField(root, kRootLastEditDate, now);
    if (which & kStampPrint) WriteDateField(root, kRootPrintDate, now);
    DocumentRecord* document = DocumentOfObject(root);
    if (notify && (which & (kStampLastEdit | kStampCreation | kStampPrint))) {
        if (which != kStampPrint) RefreshDocumentShapes(document);
        NotifyChange(kNoticeDocumentDates, root, 0, 0xFFFF, 0);
    }
    // Event cells run even without notify. Their error is held back until the queued changes have
    // been delivered.
    ErrorCode e = 0;
    if (BlockRef* sheets = GetDocumentSheetStore(root))
        e = FireSheetEvents(kEventDocumentDates, sheets, nullptr, 0, false, nullptr);
    if (notify) FlushAllChangesChecked();
    return e ? ReportError(e, nullptr, kLine + __LINE__) : 0;
}
