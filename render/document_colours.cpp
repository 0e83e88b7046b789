#include "render/document_colours.h"

#include <cstring>

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "render/shape_drawing.h"

namespace {
constexpr DWORD kTableHeader = 4;
const DocumentColourServices kColours = {ReadDocumentColourTable};
}  // namespace

WORD ReadDocumentColourTable(BlockRef* store, BYTE entries[][4], WORD max) {
    DocumentRecord* document = store ? DocumentOfObject(store) : nullptr;
    if (!document || !document->root) return 0;
    BlockRef* table = nullptr;
    if (OpenBlockByType(document->root, &table, kColourTableType, 0) != 0 || !table) return 0;
    WORD count = 0;
    if (IsBoundRef(table) && table->size >= kTableHeader) {
        std::memcpy(&count, table->address + 2, 2);
        // Only the entries the block holds.
        const DWORD room = (table->size - kTableHeader) / 4;
        if (count > room) count = static_cast<WORD>(room);
        if (count > max) count = max;
        std::memcpy(entries, table->address + kTableHeader, 4u * count);
    }
    ReleaseBlock(&table, nullptr, 0);
    return count;
}

void InstallDocumentColours() { RegisterDocumentColourServices(&kColours); }
