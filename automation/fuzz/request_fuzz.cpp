// Reads one input as a request an add-on hands in (see request_input.h), in
// a program with its command table and one open drawing of three pages with
// shapes, so that the property requests reach their documents, pages and
// shapes. Bits 3 to 5 of the first byte put the drawing's reference at one
// of the offsets where records name their document.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "automation/fuzz/request_input.h"
#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/store/object_store.h"
#include "document/document_services.h"
#include "document/document_table.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/pages.h"
#include "document/file_layer.h"
#include "document/store/file_store.h"
#include "shell/actions/action.h"
#include "shell/commands/command_table.h"

namespace {
constexpr WORD kPageSheet = 70, kShapeSheet = 72;
// The error from CreateBlock is the answer; the reference is only given back. It is tested apart
// from the error, so a reference is released even when an error came with it.
ErrorCode MakePageSheet(BlockRef* page) {
    BlockRef* s = nullptr;
    ErrorCode err = CreateBlock(page, &s, kPageSheet, 0, 0xFFFF);
    if (s) ReleaseBlock(&s, nullptr, 0);
    return err;
}
// The size is tested before the terminator is written, so a buffer of size 0 is left untouched.
// Both branches give 0, success with an empty name.
ErrorCode NoName(BlockRef*, char* buffer, DWORD size) { return size ? (buffer[0] = 0, 0) : 0; }
ErrorCode KeepName(BlockRef*, const char*) { return 0; }
const DocumentSheetServices kSheets = {MakePageSheet, NoName, KeepName, nullptr, nullptr, nullptr, nullptr, nullptr};

DocumentRecord* g_document = nullptr;
// A list of one document: null asks for the first and gets g_document, and a record passed in ends
// the walk with null.
DocumentRecord* NextDocument(DocumentRecord* d) { return d ? nullptr : g_document; }
// The new record goes both to the caller and to g_document, where NextDocument finds it. The comma
// expression then returns 0.
ErrorCode CreateRecord(DWORD, DocumentRecord** out) { return *out = g_document = new DocumentRecord, 0; }
const DocumentOleServices kOle = {nullptr, nullptr, nullptr, nullptr, nullptr, NextDocument, CreateRecord};

void MakeDrawing() {
    InitAppControlBlock();
    CreateErrorTrace();
    StartObjectStore();
    RegisterDocumentBlockTypes();
    static const TypeDescriptor kTypes[] = {
        {kPageSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
        {kShapeSheet, 18, 0, kKindOrderedContainer, 3, nullptr, nullptr},
        {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kTypes, 10);
    InstallFileLayer();
    InitCommandTable();
    CreateUndoStack();
    InstallDocumentServices();
    RegisterDocumentSheetServices(&kSheets);
    RegisterDocumentOleServices(&kOle);
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    // The chain stops at the first nonzero error. Its order matters: the root block is made in the
    // store, the page list in the root, and the document object from that root.
    if (CreateFileStore(nullptr, nullptr, &store) || CreateBlock(store, &root, kDocumentRootType, 0xFFFF, 0xFFFF) ||
        CreatePageListWithFirstPage(root, nullptr) || CreateDocumentObject(&root, 0, 0, true, &g_document))
        return;
    // With the first page made above, these two give three. Only the added pages get shapes here,
    // at indexes 0, 1 and 2.
    for (int i = 0; i < 2; ++i) {
        BlockRef* page = nullptr;
        if (AddPage(g_document, &page, kAppendPage, nullptr)) return;
        for (WORD s = 0; s < 3; ++s) {
            BlockRef* shape = nullptr;
            CreateBlock(page, &shape, kShapeSheet, 0xFFFF, s);
            if (shape) ReleaseBlock(&shape, nullptr, 0);
        }
        ReleaseBlock(&page, nullptr, 0);
    }
    // Errors noted while building are dropped, so the first request starts with an empty trace.
    ClearErrorTrace();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The static initializer builds the drawing on the first call only; later inputs meet it as
    // earlier requests left it.
    static const bool made = (MakeDrawing(), true);
    (void)made;
    if (size < 1 + kRequestHeadSize) return 0;
    std::vector<uint8_t> input(data, data + size);
    // An entry of 0 leaves the input as it is. A first byte of 0x18 selects entry 3, record offset
    // 12.
    static constexpr size_t kDocumentAt[] = {0, 6, 8, 12, 14, 16, 0, 0};
    const size_t at = kDocumentAt[(input[0] >> 3) & 7];
    const DWORD ref = DocumentRefOf(g_document);
    // The reference is written only where all four bytes fit. With a 6-byte head, offset 12 means
    // input bytes 19 to 22, so at least 23 bytes are needed.
    if (at && 1 + kRequestHeadSize + at + 4 <= input.size()) std::memcpy(input.data() + 1 + kRequestHeadSize + at, &ref, 4);
    RunRequestInput(input.data(), input.size());
    ClearErrorTrace();
    return 0;
}
