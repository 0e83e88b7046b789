#include "app/startup/program_modules.h"

#include <cstring>
#include <new>
#include <vector>
#include <strings.h>

#include "core/base/errors.h"
#include "core/store/block_types.h"
#include "core/store/string_block.h"
#include "document/document_services.h"
#include "document/commands/close_commands.h"
#include "document/commands/mail_command.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/file_layer.h"
#include "document/open/document_roots.h"
#include "document/open/open_commands.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "geometry/shapes/frame_fit.h"
#include "geometry/shapes/geometry_rows.h"
#include "platform/kernel/process.h"
#include "render/picture_gdi.h"
#include "render/print_commands.h"
#include "render/print_documents.h"
#include "render/render_cache.h"
#include "sheet/model/geometry_row_commands.h"
#include "sheet/model/section_row_ops.h"
#include "sheet/model/selection_commands.h"
#include "sheet/model/shape_cell_setters.h"
#include "sheet/model/shape_creation.h"
#include "sheet/model/shape_info.h"
#include "sheet/model/sheet_structure.h"
#include "shell/document_open.h"
#include "shell/document_table.h"
#include "shell/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "text/fields/document_dates.h"
#include "text/layout/text_layout_blocks.h"

namespace {

constexpr int kModuleRenderCaches = 6;
constexpr int kModuleTextEngine = 8;

WORD Failed(WORD code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(line)); }

// --- how the shell and the documents find each other's files ---------------

// File kind by extension: 1 drawing, 2 stencil, 3 template, 4 workspace.
WORD KindOfName(const char* name) {
    const char* dot = name ? std::strrchr(name, '.') : nullptr;
    if (!dot || std::strpbrk(dot, "\\/")) return 0;
    static const char* const kExtensions[] = {".pxd", ".pxs", ".pxt", ".pxw"};
    for (WORD i = 0; i < 4; ++i)
        if (strcasecmp(dot, kExtensions[i]) == 0) return static_cast<WORD>(i + 1);
    return 0;
}

DocumentRecord* FindOpenDocumentByPath(const char* path, bool* readOnly) {
    if (readOnly) *readOnly = false;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
        const char* name = d->root ? StoreFileName(d->root) : nullptr;
        if (!name || strcasecmp(name, path) != 0) continue;
        if (readOnly) *readOnly = IsStoreReadOnly(d->root);
        return d;
    }
    return nullptr;
}

ErrorCode OpenRoot(const char* path, bool readOnly, BlockRef** root) { return OpenFileRoot(path, readOnly ? 1 : 0, root); }
ErrorCode LoadCopy(const char* path, BlockRef** root) { return LoadDocumentFile(nullptr, path, root); }
ErrorCode MakeRecord(BlockRef* root, bool newDocument, DocumentRecord** out) {
    return CreateDocumentObject(&root, 0, 0, newDocument, out);
}

const DocumentOpenServices kShellOpens = {FindOpenDocumentByPath, OpenRoot, LoadCopy, MakeRecord, nullptr, nullptr,
                                          KindOfName};

int GetFileKindOfName(const char* path, int useDefault) {
    WORD kind = KindOfName(path);
    return kind ? kind : (useDefault ? 1 : 0);
}

// The documents' open asks the shell: another copy may hold the file; one
// open here is found; else the file is loaded.
ErrorCode CheckOpenElsewhere(IStorage*, const char* path, int readOnly, int asItself, DocumentRecord** out,
                             int* alreadyOpen, DWORD* value) {
    if (value) *value = 0;
    bool open = false;
    ErrorCode e = CheckFileOpenElsewhere(nullptr, path, readOnly ? 1 : 0, asItself ? kOpenFile : kOpenCopy, out, &open);
    if (alreadyOpen) *alreadyOpen = open ? 1 : 0;
    return e;
}

bool StartProgram(const char* const* arguments) { return StartProgramWithArguments(arguments, nullptr) != FALSE; }

ErrorCode StampDates(BlockRef* root, WORD flags) { return StampDocumentDates(root, false, flags); }

OpenDocumentServices MakeDocumentOpens() {
    OpenDocumentServices s{};
    s.GetFileKindOfName = GetFileKindOfName;
    s.CheckFileOpenElsewhere = CheckOpenElsewhere;
    s.StartProgram = StartProgram;
    s.StampDocumentDates = StampDates;
    return s;
}
const OpenDocumentServices kDocumentOpens = MakeDocumentOpens();

// --- the list of open documents --------------------------------------------

// Until the OLE server's document objects complete them, documents are plain
// records in the order they were made; a record leaves the list when it is
// destroyed.
std::vector<DocumentRecord*> g_documents;

struct ListedDocument : DocumentRecord {
    void Destroy() override {
        std::erase(g_documents, this);
        DocumentRecord::Destroy();
    }
};

DocumentRecord* NextListedDocument(DocumentRecord* document) {
    if (!document) return g_documents.empty() ? nullptr : g_documents.front();
    for (size_t i = 0; i + 1 < g_documents.size(); ++i)
        if (g_documents[i] == document) return g_documents[i + 1];
    return nullptr;
}

ErrorCode CreateListedDocument(DWORD temporaryCopy, DocumentRecord** out) {
    auto* document = new (std::nothrow) ListedDocument;
    if (!document) return kErrOutOfMemory;
    document->temporaryCopy = temporaryCopy;
    g_documents.push_back(document);
    *out = document;
    return 0;
}

DocumentOleServices MakeDocumentList() {
    DocumentOleServices s{};
    s.NextDocument = NextListedDocument;
    s.CreateDocumentRecord = CreateListedDocument;
    return s;
}
const DocumentOleServices kDocumentList = MakeDocumentList();

// --- what geometry writes through the shape model ---------------------------

ErrorCode AppendRowFromRecord(SheetCursor* cursor, const GeometryRowRecord* record, WORD row, int) {
    return record ? AppendGeometryRow(cursor, *record, row, nullptr) : kErrNullPointer;
}
ErrorCode DeleteRowsOfSection(SheetCursor* cursor, WORD row, WORD count) { return DeleteRows(cursor, row, count, nullptr); }
const GeometryRowWriters kRowWriters = {AppendRowFromRecord, DeleteRowsOfSection};

ErrorCode DeleteSingleRow(SheetCursor* cursor, WORD row, UndoLog* undoLog) {
    return DeleteRowsChecked(cursor, kSectionSingleRows, row, 1, undoLog);
}

FrameCellSetters MakeFrameSetters() {
    FrameCellSetters s{};
    s.SetShapeWidth = SetShapeWidth;
    s.SetShapeHeight = SetShapeHeight;
    s.SetHorizontalCell = SetHorizontalCell;
    s.SetVerticalCell = SetVerticalCell;
    s.SetCellLength = SetCellLength;
    s.SetCellNumber = SetCellNumber;
    s.SetCellToWidthRatio = SetCellToWidthRatio;
    s.SetCellToHeightRatio = SetCellToHeightRatio;
    s.SetOneDWidthFormula = SetOneDWidthFormula;
    s.SetOneDAngleFormula = SetOneDAngleFormula;
    s.SetOneDPinXFormula = SetOneDPinXFormula;
    s.SetOneDPinYFormula = SetOneDPinYFormula;
    s.ReplaceGeometryRow = ReplaceGeometryRow;
    s.DeleteSingleRow = DeleteSingleRow;
    return s;
}
const FrameCellSetters kFrameSetters = MakeFrameSetters();

// The shape information records name pages and masters through the documents.
const ShapeInfoServices kShapeInfo = {GetObjectName, ForEachDocumentSheet, nullptr, WriteListString};

// The geometry row commands refit the frame through the geometry code.
const GeometryRowCommandServices kGeometryRowCommands = {UpdateShapeBounds};

// --- the documents module ----------------------------------------------------

WORD DocumentsRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2004); e && e != kErrTypeRegisteredTwice) return Failed(e, __LINE__);
    InstallFileLayer();
    // The application's own store: render caches, font caches and the other
    // blocks that belong to no document.
    if (!GetApplicationStoreRoot()) {
        BlockRef* application = nullptr;
        if (ErrorCode e = CreateFileStore(nullptr, nullptr, &application)) return Failed(e, __LINE__);
        SetApplicationStoreRoot(application);
    }
    RegisterDocumentOleServices(&kDocumentList);
    InstallDocumentServices();
    InstallPrintDocumentServices();
    InstallPictureGdiServices();
    RegisterDocumentOpenServices(&kShellOpens);
    RegisterGeometryRowWriters(&kRowWriters);
    RegisterFrameCellSetters(&kFrameSetters);
    RegisterShapeInfoServices(&kShapeInfo);
    RegisterGeometryRowCommandServices(&kGeometryRowCommands);
    RegisterOpenDocumentServices(&kDocumentOpens);
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsCommands(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2009)) return Failed(e, __LINE__);
    RegisterOpenCommands();
    RegisterCloseCommands();
    RegisterMailCommand();
    RegisterGeometryRowCommands();
    RegisterSelectionCommands();
    return PassToNextHandler(node, record, parameter);
}

WORD DocumentsTimer(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = DocumentModuleStartupStep(2010)) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kDocumentsMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &DocumentsRegister),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &DocumentsCommands),
    MapNode(kMsgStartupTimer, kMsgStartupTimer, &DocumentsTimer),
    MapEnd(),
};

// --- render caches and printing ----------------------------------------------

WORD RenderRegister(HandlerNode* node, MessageRecord* record, void* parameter) {
    DWORD count = 0;
    const TypeDescriptor* types = RenderCacheBlockTypes(&count);
    if (ErrorCode e = RegisterBlockTypes(types, static_cast<WORD>(count)); e && e != kErrTypeRegisteredTwice)
        return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

WORD RenderCommands(HandlerNode* node, MessageRecord* record, void* parameter) {
    RegisterPrintCommands();
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kRenderMap[] = {
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &RenderRegister),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &RenderCommands),
    MapEnd(),
};

// --- the text engine ---------------------------------------------------------

WORD TextStep(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (ErrorCode e = TextModuleStartupStep(static_cast<WORD>(record->id))) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

const MessageMapEntry kTextMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &TextStep),
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &TextStep),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &TextStep),
    MapNode(kMsgShutdownLast, kMsgShutdownLast, &TextStep),
    MapEnd(),
};

HandlerNode* CreateDocumentsModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kDocumentsMap); }
HandlerNode* CreateRenderModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kRenderMap); }
HandlerNode* CreateTextModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kTextMap); }

}  // namespace

void RegisterProgramModules() {
    RegisterModuleCreator(kModuleDocuments, &CreateDocumentsModule);
    RegisterModuleCreator(kModuleRenderCaches, &CreateRenderModule);
    RegisterModuleCreator(kModuleTextEngine, &CreateTextModule);
}
