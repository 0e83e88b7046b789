/*
 * Finds the document that owns a store, copies out the colour table kept under its root, and
 * registers that lookup as the document colour service.
 */
#include "render/document_colours.h"

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "render/shape_drawing.h"

namespace {
const DocumentColourServices kColours = {ReadDocumentColourTable};
}  // namespace

WORD ReadDocumentColourTable(BlockRef* store, BYTE entries[][4], WORD max) {
    DocumentRecord* document = store ? DocumentOfObject(store) : nullptr;
    if (!document || !document->root) return 0;
    BlockRef* table = nullptr;
    if (OpenBlockByType(document->root, &table, kColourTableType, 0) != 0 || !table) return 0;
    const WORD count = ReadColourTable(table, entries, max);
    // Gives back the reference the open took; the earlier returns hold none.
    ReleaseBlock(&table, nullptr, 0);
    return count;
}

void InstallDocumentColours() { RegisterDocumentColourServices(&kColours); }
