/*
 * Converts window list entries between their stored form and values that can be used.
 * EncodeWorkspaceX makes the stored x and DecodeWorkspaceCoord scales a stored coordinate to the
 * new workspace. ReadWindowListEntry checks a raw entry before its fields are relied on, and
 * ReadBorderStencilEntry takes a stencil's placement out of the fixed record.
 * MakeWindowListPortable opens each entry in turn, reads it, has MakeEntryPortable rewrite it and
 * stores the result in the same block.
 */
#include "sheet/window_list.h"

#include <algorithm>
#include <cstring>

#include "core/store/array_block.h"
#include "core/store/object_store.h"

namespace {

constexpr int kEdgeSlack = 2;
// An edge exactly on the column is stored as -32763, and one up to 2 pixels to either side as
// -32765 to -32761. The first and last codes below must change together with the slack and this
// bias.
constexpr int kEdgeBias = 32763;
constexpr SHORT kFirstEdgeCode = -32765, kLastEdgeCode = -32761;
constexpr size_t kPathChars = kStencilPathLimit;  // with the NUL

// Rounds to the nearest, halves away from zero: 5 * 1 / 2 adds 1 to the 5 and gives 3, and -5
// gives -3. The product is 64 bits wide, so it cannot overflow.
int MulDiv(int value, int numerator, int denominator) {
    if (denominator == 0) return -1;
    const long long p = static_cast<long long>(value) * numerator;
    const long long half = (p < 0) == (denominator < 0) ? denominator / 2 : -denominator / 2;
    return static_cast<int>((p + half) / denominator);
}

// Without a separator the name starts at 0. A path that ends in a separator gives its own length,
// and so an empty name.
size_t FileNameStart(const std::string& path) {
    const size_t at = path.find_last_of("\\/:");
    return at == std::string::npos ? 0 : at + 1;
}

}  // namespace

SHORT EncodeWorkspaceX(int x, int columnRight) {
    if (x >= columnRight - kEdgeSlack && x <= columnRight + kEdgeSlack)
        return static_cast<SHORT>(x - columnRight - kEdgeBias);
    return static_cast<SHORT>(x);
}

int DecodeWorkspaceCoord(SHORT value, int newExtent, int oldExtent, bool isX, int columnRight) {
    // Codes are tested first, or they would be scaled like ordinary numbers.
    if (isX && value >= kFirstEdgeCode && value <= kLastEdgeCode) return columnRight + value + kEdgeBias;
    if (value == -1) return -1;
    // One past the old extent stays one past the new: scaling 501 from 500 to 1000 would give
    // 1002, not 1001.
    if (value == oldExtent + 1) return newExtent + 1;
    return MulDiv(value, newExtent, oldExtent);
}

// On an error out may already be partly filled, so its fields count only after kErrNone.
ErrorCode ReadWindowListEntry(const BYTE* bytes, size_t size, WORD index, WORD count, WindowListEntryView* out) {
    if (!bytes || !out) return ReportError(kErrNullRef, nullptr, 1);
    if (size < sizeof(WorkspaceWindowRecord) || index >= count) return kErrWindowListEntry;
    std::memcpy(&out->fixed, bytes, sizeof out->fixed);
    const char* text = reinterpret_cast<const char*>(bytes + sizeof out->fixed);
    // The search stays within both the block and the path limit, so a NUL beyond either does not
    // count.
    const size_t room = std::min(size - sizeof out->fixed, kPathChars);
    const void* end = room ? std::memchr(text, 0, room) : nullptr;
    // An entry without a path stores none; one with elements ends in its NUL.
    if (size > sizeof out->fixed && !end) return kErrWindowListEntry;
    out->path.assign(text, end ? static_cast<const char*>(end) - text : 0);
    const WorkspaceWindowRecord& f = out->fixed;
    if (f.fileRecord != kOwnDocumentIndex && f.fileRecord >= count) return kErrWindowListEntry;
    out->borderKind = f.recordKind & kBorderKindMask;
    out->groupEnd = (f.recordKind & kBorderGroupEnd) != 0;
    if (out->borderKind > kStencilRecordFloating) return kErrWindowListEntry;
    // The owner of a plain entry is not checked, so its owner word may hold a number past the
    // entries.
    if (out->borderKind != kBorderKindPlain && f.ownerRecord >= count) return kErrWindowListEntry;
    return kErrNone;
}

constexpr WORD kShowStateCollapsed = 3;  // the show state of a minimised window

// Leaves out untouched when it returns an error.
ErrorCode ReadBorderStencilEntry(const WorkspaceWindowRecord& f, BorderStencilPlacement* out) {
    const WORD kind = f.recordKind & kBorderKindMask;
    if (kind != kStencilRecordDocked && kind != kStencilRecordFloating) return kErrNoBorderItem;
    if (kind == kStencilRecordDocked && f.border >= kStencilBorderFloating) return kErrNoBorderItem;
    out->kind = kind;
    out->side = kind == kStencilRecordFloating ? kStencilBorderFloating : f.border;
    out->viewMode = f.viewMode;
    out->collapsed = f.showState == kShowStateCollapsed;
    out->current = f.active == 1;
    auto s = [&](int i) { return static_cast<LONG>(static_cast<SHORT>(f.rect[i])); };
    out->rect = RECT{s(0), s(1), s(2), s(3)};
    out->dockedSize[0] = f.dockedWidth;
    out->dockedSize[1] = f.dockedHeight;
    out->values[0] = f.nameBarWord1;
    out->values[1] = f.nameBarWord2;
    return kErrNone;
}

RECT DecodeEntryRect(const WorkspaceWindowRecord& entry, const WindowListHeader& old, int newWidth, int newHeight,
                     int columnRight) {
    // The cast restores the sign, which the edge codes and -1 depend on.
    auto s = [&](int i) { return static_cast<SHORT>(entry.rect[i]); };
    RECT r{};
    r.left = DecodeWorkspaceCoord(s(0), newWidth, old.clientWidth, true, columnRight);
    r.top = DecodeWorkspaceCoord(s(1), newHeight, old.clientHeight, false, columnRight);
    r.right = DecodeWorkspaceCoord(s(2), newWidth, old.clientWidth, true, columnRight);
    r.bottom = DecodeWorkspaceCoord(s(3), newHeight, old.clientHeight, false, columnRight);
    // Also covers a right edge that falls on or before the left. With an old width of 0 ordinary
    // edges both decode to -1, and right becomes 19.
    if (r.right <= r.left + kMinPlacedWidth) r.right = r.left + kMinPlacedWidth;
    return r;
}

// Tells whether a name has the 8.3 form: "README" and "A.B" pass, "A.B.C" fails on its second dot
// and ".PXS" on its empty base.
bool IsShortFileName(const std::string& name) {
    if (name.empty() || name == "." || name == "..") return false;
    const size_t dot = name.find('.');
    const std::string base = name.substr(0, dot);
    const std::string ext = dot == std::string::npos ? std::string() : name.substr(dot + 1);
    if (base.empty() || base.size() > 8 || ext.size() > 3 || ext.find('.') != std::string::npos) return false;
    // Unsigned, so bytes above 127 are not taken for control characters. The first comparison also
    // keeps a NUL from strchr, which would find it at the end of the list.
    for (unsigned char c : name)
        if (c <= ' ' || std::strchr("\"*+,/:;<=>?[\\]|", c)) return false;
    return true;
}

void MakeEntryPortable(WorkspaceWindowRecord* entry, std::string* path, WORD headerHeight,
                       const PortableNameServices& names) {
    if (!entry || !path) return;
    const WORD kind = entry->recordKind & kBorderKindMask;
    if (kind == kBorderKindDrawing) {
        entry->recordKind = 0;
    } else if (entry->recordKind != 0) {
        // The entry becomes a plain window filling the stencil column from the top to the header's
        // height. Once the kind is 0 a further pass skips this, so the place is not reset again.
        entry->recordKind = 0;
        entry->rect[0] = 0;
        entry->rect[1] = 0;
        entry->rect[2] = static_cast<WORD>(kStencilColumnEdgeCode);
        entry->rect[3] = headerHeight;
    }
    if (path->empty()) return;
    const size_t start = FileNameStart(*path);
    if (IsShortFileName(path->substr(start))) return;
    std::string shortPath, mapped;
    // Either service may be absent, and an empty answer counts as none.
    const bool haveShort = names.ShortPath && names.ShortPath(*path, &shortPath) && !shortPath.empty();
    const bool haveMapped = names.MapFileName && names.MapFileName(path->substr(start), &mapped) && !mapped.empty();
    // The mapped name goes before the short one but borrows the short path's folder. Without a
    // short path it replaces the whole path, folder included.
    if (haveMapped)
        *path = haveShort ? shortPath.substr(0, FileNameStart(shortPath)) + mapped : mapped;
    else if (haveShort)
        *path = shortPath;
}

// Stops at the first error, with the entries before it already converted. Entries of another type,
// or that do not read correctly, are passed over unchanged.
ErrorCode MakeWindowListPortable(BlockRef* list, const PortableNameServices& names) {
    if (!list || !list->address) return ReportError(kErrNullRef, nullptr, 2);
    WindowListHeader header{};
    if (list->size >= sizeof header) std::memcpy(&header, list->address, sizeof header);
    const DWORD count = CountBlockElements(list);
    // Indexes are WORDs and kOwnDocumentIndex is a mark, so the walk ends before reaching it.
    for (DWORD i = 0; i < count && i < kOwnDocumentIndex; ++i) {
        BlockRef* entry = nullptr;
        ErrorCode err = OpenBlockByIndex(list, &entry, static_cast<WORD>(i), 0);
        if (err) return ReportError(err, nullptr, 3);
        WindowListEntryView view{};
        if (entry->type == kWindowRecordType &&
            ReadWindowListEntry(entry->address, sizeof(WorkspaceWindowRecord) + GetElementCount(entry),
                                static_cast<WORD>(i), static_cast<WORD>(count), &view) == kErrNone) {
            std::string path = view.path;
            MakeEntryPortable(&view.fixed, &path, header.clientHeight, names);
            std::memcpy(entry->address, &view.fixed, sizeof view.fixed);
            // A path that would not fit the limit with its NUL is dropped, and the entry keeps its
            // old one.
            if (path != view.path && path.size() < kPathChars) {
                const DWORD want = static_cast<DWORD>(path.size() + 1), have = GetElementCount(entry);
                // A longer path needs its extra slots first; for a shorter one setting the count
                // is enough.
                if (want > have) err = InsertElementSlots(entry, static_cast<WORD>(have), static_cast<WORD>(want - have));
                if (!err) err = SetElementCount(entry, want);
                if (!err) err = WriteElements(entry, path.c_str(), 0, static_cast<WORD>(want));
            }
        }
        // Released before the error is looked at, so a failure does not leave the entry open.
        ReleaseBlock(&entry, nullptr, 0);
        if (err) return ReportError(err, nullptr, 4);
    }
    return kErrNone;
}
