// The block trees of documents: a new one read from a built-in document, the
// file itself opened as the document's store, or a template or copy whose
// tree goes into a new untitled store.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct IStorage;

constexpr WORD kBuiltinDocumentType = 1010;
constexpr WORD kNewDrawingDocument = 2020;
constexpr WORD kReallyEmptyDocument = 2021;
constexpr WORD kConnectorMastersDocument = 2022;
constexpr ErrorCode kErrBuiltinNotFound = 3303;
constexpr ErrorCode kErrBuiltinNotLoaded = 3304;
constexpr WORD kCmdOpenFileNoop = 1559;
constexpr int kBasedOnTextSize = 265;

// The built-in document of the id, from the edition library when it has it,
// else from the executable. The caller frees it (FreeResource).
ErrorCode FindDocumentResource(HGLOBAL* out, WORD id);

ErrorCode NewDocumentRoot(IStorage* storage, int fileKind, BlockRef** out);
ErrorCode NewRootFromEmptyDocument(BlockRef* store, int fileKind, BlockRef** out);
ErrorCode NewEmptyDocumentOfKind(int fileKind, BlockRef** out);
ErrorCode CopyDocumentStore(BlockRef* sourceRoot, BlockRef** out);
ErrorCode LoadDocumentFile(IStorage* storage, const char* path, BlockRef** out);
// openMode 1 opens read-only.
ErrorCode OpenFileRoot(const char* path, int openMode, BlockRef** out);
// Releases the root's attached object, the root and the store it hands back.
void CloseFileRoot(BlockRef** root);
ErrorCode StampNewDocument(BlockRef* root);
// Copies the text whole when it fits, else the most bytes below size that
// end on a character boundary; always terminated. The bytes copied.
int CopyStringBounded(char* buffer, int size, const char* text);

// Command 1559 has nothing to do.
WORD OpenFileNoopCommand(void* context, void* parameter);
