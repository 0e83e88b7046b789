// Feeds one window list entry to its reader: two bytes of the list's entry
// count, two of the entry's index, then the entry's bytes (fixed part and
// path). What the reader accepts must keep within the list and its block,
// and a border stencil entry gives its set a side it has.
#include <cstring>

#include "platform/fuzz/fuzz_support.h"
#include "sheet/window_list.h"

namespace {

bool Check(const uint8_t* data, size_t size) {
    if (size < 4) return true;
    WORD count, index;
    std::memcpy(&count, data, 2);
    std::memcpy(&index, data + 2, 2);
    data += 4;
    size -= 4;
    WindowListEntryView v{};
    if (ReadWindowListEntry(data, size, index, count, &v) != kErrNone) return true;
    const WorkspaceWindowRecord& f = v.fixed;
    if (v.path.size() >= kStencilPathLimit) return FuzzCheckFailed("path within 264 characters");
    if (v.path.find('\0') != std::string::npos) return FuzzCheckFailed("path ends at its NUL");
    if (sizeof f + v.path.size() > size) return FuzzCheckFailed("path within the block");
    if (f.fileRecord != kOwnDocumentIndex && f.fileRecord >= count) return FuzzCheckFailed("document index");
    if (v.borderKind > 3) return FuzzCheckFailed("border kind");
    if (v.borderKind && f.ownerRecord >= count) return FuzzCheckFailed("drawing entry index");
    const RECT r = DecodeEntryRect(f, WindowListHeader{f.rect[2], f.rect[3]}, 1024, 768, 200);
    if (r.right < r.left + kMinPlacedWidth) return FuzzCheckFailed("placed width");
    BorderStencilPlacement placement{};
    const bool border = v.borderKind == kStencilRecordDocked || v.borderKind == kStencilRecordFloating;
    if (ReadBorderStencilEntry(f, &placement) == kErrNone) {
        if (!border) return FuzzCheckFailed("a border stencil's placement from its entry only");
        if (placement.side > kStencilBorderFloating) return FuzzCheckFailed("a side of the frame or floating");
        if ((placement.side == kStencilBorderFloating) != (v.borderKind == kStencilRecordFloating))
            return FuzzCheckFailed("docked at a side, floating beside");
        if (placement.rect.left < -32768 || placement.rect.left > 32767) return FuzzCheckFailed("signed words");
    } else if (border && (v.borderKind == kStencilRecordFloating || f.border < kStencilBorderFloating)) {
        return FuzzCheckFailed("a border stencil refused");
    }
    WorkspaceWindowRecord portable = f;
    std::string path = v.path;
    MakeEntryPortable(&portable, &path, 600, PortableNameServices{nullptr, nullptr});
    if (portable.recordKind != 0) return FuzzCheckFailed("no border stencils in the portable form");
    if (path != v.path) return FuzzCheckFailed("without a short form the path stays");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
