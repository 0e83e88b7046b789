/*
 * Builds a new document in memory, opens its first page through the page list, lets the caller
 * draw on it through a cursor, then saves and closes it. Each step's result goes through ToolCheck
 * before the next step uses its block.
 */
#include "tools/common/first_page_drawing.h"

#include "core/store/object_store.h"
#include "document/documents/document_block_types.h"
#include "document/file_header.h"
#include "document/open/document_roots.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "sheet/sheet_cursor.h"
#include "tools/common/tool_engine.h"

void WriteFirstPageDrawing(const std::string& path, const std::function<void(SheetCursor*)>& draw) {
    BlockRef* root = nullptr;
    ToolCheck(NewDocumentRoot(nullptr, 1, &root), "new drawing");
    BlockRef* list = nullptr;
    BlockRef* page = nullptr;
    ToolCheck(OpenBlockByType(root, &list, kPageListType, 0), "page list");
    ToolCheck(OpenBlockByIndex(list, &page, 0, 0), "first page");
    SheetCursor c;
    InitSheetCursor(&c, page, 0);
    draw(&c);
    // Released in the reverse order of opening; the root stays open because the save still needs
    // it.
    ReleaseSheetCursor(&c);
    ReleaseBlock(&page, nullptr, 0);
    ReleaseBlock(&list, nullptr, 0);
    ToolCheck(SetSaveVersion(root->root, kFileVersion4), "save version");
    ToolCheck(WriteDocumentFile(nullptr, path.c_str(), root->root, kSaveAs, false), "save " + path);
    CloseFileRoot(&root);
}
