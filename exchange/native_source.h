// The document fragment a data object of the program's own drags names: the
// masters a stencil record carries (the source window's selection, or the
// one master of a document shown in no window), or the selection of the
// drawing view a shape drag started in. Only objects of this process that
// still name live windows and documents resolve.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct DocumentRecord;

struct NativeSource {
    WORD format = 0xFFFF;  // 0 shapes, 2 masters
    DocumentRecord* document = nullptr;
    // Shapes: the page or master their view shows and its selection.
    BlockRef* page = nullptr;
    BlockRef* selection = nullptr;
    // Masters: their ids in the document's masters list.
    std::vector<WORD> masters;
};

// The format the data object names (0xFFFF when it is none of this
// process's own drags).
WORD OwnDataFormat(DWORD dataObject);
// 926 when the object resolves to nothing.
ErrorCode ResolveNativeSource(DWORD dataObject, NativeSource* out);
