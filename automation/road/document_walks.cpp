/*
 * Resolves documents, pages, masters and shapes between positions, ids and indexes, and turns
 * failed lookups into request status codes. The checks build on one another: a shape check opens
 * its sheet, which checks the container kind, which first checks that the document is open. Two
 * walk templates serve most of the position lookups, and they release the block they stand on when
 * a visitor stops early. No position is kept between calls, so one holds only until the list or
 * sheet changes.
 */
#include "automation/road/document_walks.h"

#include <cstring>
#include <string>

#include "automation/road/request_records.h"
#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "geometry/shapes/shape_walk.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"

namespace {
constexpr char kEmbeddedName[] = "PlexaDocument";

// Null for a null document and for the document kind, which has no item list; callers treat both
// alike.
BlockRef* ListOf(DocumentRecord* document, WORD kind) {
    if (!document) return nullptr;
    return kind == kContainerPage ? document->pageList : kind == kContainerMaster ? document->masterList : nullptr;
}

// Calls visit(position, item) for each page or master until it answers true;
// the lists' other children (a page list holds more than pages) are no items.
template <typename Visit>
void ForEachItem(DocumentRecord* document, WORD kind, Visit visit) {
    BlockRef* list = ListOf(document, kind);
    if (!list) return;
    const WORD type = kind == kContainerPage ? kPageType : kMasterType;
    BlockRef* item = nullptr;
    int n = 0;
    // A visitor that stops the walk leaves the item still referenced, hence the release after the
    // loop.
    for (WORD e = OpenBlockStep(list, &item, 0, kStepFirst); !e && item; e = StepBlockRef(item, kStepNext))
        if (item->type == type && visit(n++, item)) break;
    if (item) ReleaseBlock(&item, nullptr, 0);
    ClearErrorTrace();
}
}  // namespace

DocumentRecord* FirstAutomationDocument() {
    DocumentRecord* d = FirstDocument();
    while (d && d->closing) d = d->NextDocument();
    return d;
}

DocumentRecord* NextAutomationDocument(DocumentRecord* document) {
    DocumentRecord* d = document ? document->NextDocument() : nullptr;
    while (d && d->closing) d = d->NextDocument();
    return d;
}

// The pointer is only compared, not read, so a stale one yields 0. With three documents of which
// the second is closing, the third has position 2.
int DocumentPosition(DocumentRecord* document) {
    int n = 0;
    for (DocumentRecord* d = FirstAutomationDocument(); d; d = NextAutomationDocument(d)) {
        ++n;
        if (d == document) return n;
    }
    return 0;
}

WORD ValidateDocument(DocumentRecord* document) { return document && DocumentPosition(document) ? 0 : kErrReqDocument; }

WORD ValidateContainer(DocumentRecord* document, WORD kind) {
    if (WORD e = ValidateDocument(document)) return e;
    return kind >= kContainerDocument && kind <= kContainerPage ? 0 : kErrReqContainer;
}

WORD OpenRefSheet(DocumentRecord* document, WORD kind, WORD index, BlockRef** sheet) {
    *sheet = nullptr;
    if (WORD e = ValidateContainer(document, kind)) return e;
    // The kind is already checked, so whatever is neither document nor master is a page.
    const WORD part = kind == kContainerDocument ? kPartStyleList : kind == kContainerMaster ? kPartMaster : kPartPage;
    if (OpenDocumentObject(document, part, index, sheet) || !*sheet) {
        ClearErrorTrace();
        *sheet = nullptr;
        return kErrReqContainerIndex;
    }
    // The part number doubles as the expected block type; a block of another type is released
    // here, because the caller gets no sheet on failure.
    if ((*sheet)->type != part) {
        ReleaseSheet(sheet);
        return kErrReqContainerIndex;
    }
    return 0;
}

void ReleaseSheet(BlockRef** sheet) {
    if (sheet && *sheet) ReleaseBlock(sheet, nullptr, 0);
}

WORD ValidateSheet(DocumentRecord* document, WORD kind, WORD index) {
    BlockRef* sheet = nullptr;
    WORD e = OpenRefSheet(document, kind, index, &sheet);
    // Also runs after a failed open, where the sheet is null and the release does nothing.
    ReleaseSheet(&sheet);
    return e;
}

WORD ValidateShape(DocumentRecord* document, WORD kind, WORD index, WORD shapeId, WORD* shapeIndex) {
    if (shapeIndex) *shapeIndex = 0xFFFF;
    // Rejects 0xFFFF, the value that stands for no shape elsewhere; id 0 is turned down later by
    // the position lookup.
    if (shapeId > 65534) return kErrReqSheet;
    BlockRef* sheet = nullptr;
    if (WORD e = OpenRefSheet(document, kind, index, &sheet)) return e;
    const int position = ShapePositionIn(sheet, shapeId);
    ReleaseSheet(&sheet);
    if (position < 0) return kErrReqSheet;
    if (shapeIndex) *shapeIndex = static_cast<WORD>(position);
    return 0;
}

namespace {
// Calls visit(position, shape) for each shape of the sheet in order until it
// answers true; sheet 0 stands for the page or master itself.
template <typename Visit>
void ForEachShape(BlockRef* sheet, Visit visit) {
    if (!sheet) return;
    BlockRef* shape = nullptr;
    int n = 0;
    for (WORD e = OpenBlockStep(sheet, &shape, 0, kStepFirst); !e && shape; e = StepBlockRef(shape, kStepNext))
        // A master's icon (and any other child that is no sheet) is no shape.
        if (shape->id != 0 && IsSheetBlockType(shape->type) && visit(n++, shape)) break;
    if (shape) ReleaseBlock(&shape, nullptr, 0);
    ClearErrorTrace();
}
}  // namespace

int ShapePositionIn(BlockRef* sheet, WORD shapeId) {
    // Read from the sheet's directory where its kind allows, without a walk
    // that binds every shape before it.
    if (shapeId == 0) return -1;
    // An answer of -1 is final: the sheet has no such shape. Only a lower value means the
    // directory cannot tell, and the walk decides.
    if (const long known = ChildStepPosition(sheet, shapeId, 0); known >= -1) return static_cast<int>(known);
    int found = -1;
    ForEachShape(sheet, [&](int n, BlockRef* shape) { return shape->id == shapeId ? (found = n, true) : false; });
    return found;
}

WORD ShapeIdAtPosition(BlockRef* sheet, int position) {
    WORD id = 0xFFFF;
    ForEachShape(sheet, [&](int n, BlockRef* shape) { return n == position ? (id = shape->id, true) : false; });
    return id;
}

std::vector<WORD> ContainerMembers(BlockRef* sheet, WORD group) {
    std::vector<WORD> members;
    if (!sheet) return members;
    // Both spellings of the top level become container 0 for the row reads.
    const WORD container = group == 0xFFFF ? 0 : group;
    SheetCursor c;
    InitSheetCursor(&c, sheet, 0);
    WORD member = 0, kind = 0;
    // The bound keeps the WORD row from wrapping to 0 and reading the same members again.
    for (WORD row = 0; row < 0xFFFF && ReadMemberRow(&c, container, row, &member, &kind); ++row) members.push_back(member);
    ReleaseSheetCursor(&c);
    ClearErrorTrace();
    return members;
}

int CountContainerItems(DocumentRecord* document, WORD kind) {
    int n = 0;
    // The comma expression yields false, so the walk runs to the end of the list.
    ForEachItem(document, kind, [&](int, BlockRef*) { return ++n, false; });
    return n;
}

WORD ItemIdAt(DocumentRecord* document, WORD kind, int position) {
    WORD id = 0xFFFF;
    ForEachItem(document, kind, [&](int n, BlockRef* item) { return n == position ? (id = item->id, true) : false; });
    return id;
}

// Works on the block's own index, not on the position counted by the walks, so the two must not be
// interchanged.
WORD ItemIdOfIndex(DocumentRecord* document, WORD kind, WORD index) {
    BlockRef* list = ListOf(document, kind);
    if (!list) return index;
    BlockRef* item = nullptr;
    const WORD id = OpenBlockByIndex(list, &item, index, 0) == 0 && item ? item->id : WORD{0xFFFF};
    if (item) ReleaseBlock(&item, nullptr, 0);
    ClearErrorTrace();
    return id;
}

WORD ItemIndexOfId(DocumentRecord* document, WORD kind, WORD id) {
    BlockRef* list = ListOf(document, kind);
    if (!list) return id;
    BlockRef* item = nullptr;
    const WORD index = OpenBlockById(list, &item, id, 0) == 0 && item ? item->index : WORD{0xFFFF};
    if (item) ReleaseBlock(&item, nullptr, 0);
    ClearErrorTrace();
    return index;
}

int ItemPosition(DocumentRecord* document, WORD kind, WORD id) {
    int found = -1;
    ForEachItem(document, kind, [&](int n, BlockRef* item) { return item->id == id ? (found = n, true) : false; });
    return found;
}

std::string WindowsPathOf(const char* path) {
    std::string p = path ? path : "";
    // Only a leading slash gets the drive: "/a/b" becomes "Z:\a\b", while "a/b" becomes "a\b".
    if (!p.empty() && p[0] == '/') p = "Z:" + p;
    for (char& c : p)
        if (c == '/') c = '\\';
    return p;
}

WORD DocumentNameText(DocumentRecord* document, bool fullPath, char* buffer, int size, bool* unnamed) {
    if (unnamed) *unnamed = false;
    // Emptied first, so failures leave the caller an empty string rather than old text.
    if (buffer && size > 0) buffer[0] = 0;
    if (!document) return kErrReqDocument;
    std::string name;
    const char* path = document->root ? StoreFileName(document->root) : nullptr;
    // Tested before the path, so an embedded document gets the fixed name even when its store has
    // a file name.
    if (document->embedded) {
        name = kEmbeddedName;
    } else if (path && *path) {
        name = WindowsPathOf(path);
        // Without a backslash the search gives npos, and adding 1 wraps to 0, which keeps the
        // whole name.
        if (!fullPath) name = name.substr(name.find_last_of('\\') + 1);
    } else {
        char title[266] = {};
        const DocumentShellServices* shell = DocumentShell();
        if (!shell || !shell->GetDocumentTitle || shell->GetDocumentTitle(document, title, sizeof title) <= 0)
            return kErrReqDocument;
        name = title;
        if (unnamed) *unnamed = true;
    }
    // The terminator needs room too: a 5-character name fails with size 5 and fits with 6. Names
    // are never cut short, and unnamed may already be set when this fails.
    if (!buffer || name.size() >= static_cast<size_t>(size)) return kErrReqBufferSize;
    std::memcpy(buffer, name.c_str(), name.size() + 1);
    return 0;
}
