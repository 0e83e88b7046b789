// The entries of a document's window list (type 42 records, a 122-byte
// fixed part and the document path behind it): encoded window edges, the
// checks an entry passes before it is read, its placement rectangle and its
// form for the previous-version file formats, which know no border stencils.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "sheet/stencil_records.h"

constexpr ErrorCode kErrWindowListEntry = 2513;   // an entry that cannot be read
constexpr WORD kOwnDocumentIndex = 65535;        // document index: the list's own document
constexpr WORD kBorderKindMask = 0x7FFF;
constexpr WORD kBorderGroupEnd = 0x8000;         // the last stencil entry of a drawing window
constexpr WORD kBorderKindPlain = 0, kBorderKindDrawing = 1;
constexpr SHORT kStencilColumnEdgeCode = -32763; // x at the stencil column's right edge
constexpr int kMinPlacedWidth = 20;

#pragma pack(push, 1)
struct WindowListHeader {
    WORD clientWidth;
    WORD clientHeight;
};
#pragma pack(pop)

// An x within 2 pixels of the stencil column's right edge R is kept as its
// distance to R (-32765 to -32761); any other x as it is.
SHORT EncodeWorkspaceX(int x, int columnRight);
// An encoded x against the current R; -1 stays; old extent + 1 gives new
// extent + 1; anything else is scaled from the old extent to the new.
int DecodeWorkspaceCoord(SHORT value, int newExtent, int oldExtent, bool isX, int columnRight);

// What an entry that passed its checks says.
struct WindowListEntryView {
    WorkspaceWindowRecord fixed;
    std::string path;     // empty when the entry carries none
    WORD borderKind;      // 0 to 3
    bool groupEnd;
};
// The entry at index of a list of count entries, from its bytes (fixed part
// and path elements). 2513 for an entry shorter than its fixed part, a path
// without its NUL within its elements or 264 characters, a document index
// or drawing entry index (kinds 1 to 3) past the entries, or a border kind
// above 3.
ErrorCode ReadWindowListEntry(const BYTE* bytes, size_t size, WORD index, WORD count, WindowListEntryView* out);

constexpr ErrorCode kErrNoBorderItem = 2532;     // no border manager, or no docked set or floating window

// What a border stencil entry gives back to its docked set or floating
// window: the set's side, view mode, collapsed state, rectangle (as the set
// had it, not encoded) and docked extents, and the stencil's two values.
struct BorderStencilPlacement {
    WORD kind;            // 2 docked, 3 floating
    WORD side;            // 0 to 3, or 4 floating
    WORD viewMode;
    bool collapsed;
    bool current;         // the stencil shown in front in its set
    RECT rect;
    WORD dockedSize[2];
    WORD values[2];
};
// 2532 for an entry that is no border stencil, or a docked one at no side.
ErrorCode ReadBorderStencilEntry(const WorkspaceWindowRecord& entry, BorderStencilPlacement* out);

// The rectangle to place an entry's window at: left and right decoded as x,
// top and bottom as y, the right edge at least 20 pixels right of the left.
RECT DecodeEntryRect(const WorkspaceWindowRecord& entry, const WindowListHeader& old, int newWidth, int newHeight,
                     int columnRight);

// How the previous-version form shortens a long file name.
struct PortableNameServices {
    // The short form of a path; false when there is none.
    bool (*ShortPath)(const std::string& path, std::string* out);
    // The mapped 8.3 name of a long file name; false when none is mapped.
    bool (*MapFileName)(const std::string& name, std::string* out);
};
bool IsShortFileName(const std::string& name);
// The entry for a previous-version file: border kind 1 becomes a plain
// window; a border stencil becomes a plain stencil window in the stencil
// column (0, 0, the column's edge, the header's height); a path whose file
// name is not 8.3 takes its mapped name and short form.
void MakeEntryPortable(WorkspaceWindowRecord* entry, std::string* path, WORD headerHeight,
                       const PortableNameServices& names);

// Every entry of a window list (type 41 block, its header as fixed part)
// into its previous-version form. An entry that cannot be read is left as it
// is; errors of the store are returned.
ErrorCode MakeWindowListPortable(BlockRef* list, const PortableNameServices& names);
