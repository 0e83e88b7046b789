#include "tools/common/tool_engine.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/document_root.h"
#include "document/documents/master_record.h"
#include "platform/kernel/handles.h"
#include "document/file_layer.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "geometry/editing/shape_edit_links.h"
#include "model/services/model_services.h"
#include "model/services/shape_edit_services.h"
#include "sheet/sheet_block_types.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {
const char* g_tool = "tool";

// New shapes take the default styles of their document, as in the program.
ShapeEditServices MakeShapeEditing() {
    ShapeEditServices s = *GeometryShapeEditServices();
    s.GetDefaultStyles = DefaultStylesOfStore;
    return s;
}
const ShapeEditServices kShapeEditing = MakeShapeEditing();

// A shape finds its styles in its document's style list and its master in
// the document's master list, as in the program.
SheetModelServices MakeSheetModel() {
    SheetModelServices s{};
    s.MasterListOfStore = MasterListOfObject;
    s.StyleStoreOfStore = GetDocumentSheetStore;
    return s;
}
const SheetModelServices kSheetModel = MakeSheetModel();

// The document being written, for the names: user names live under its root.
// (Never destroyed: a tool that dies half way leaves it holding a root.)
struct WrittenDocument : DocumentRecord {};
WrittenDocument& Written() {
    static WrittenDocument* document = new WrittenDocument;
    return *document;
}
BlockRef* DocumentRootOf(DocumentRecord* d) { return d ? d->root : nullptr; }
DocumentRecord* DocumentOf(BlockRef*) { return Written().root ? &Written() : nullptr; }
const NameDocumentServices kNames = {DocumentRootOf, DocumentOf, nullptr};
}

void SetToolDocument(BlockRef* root) {
    WrittenDocument& d = Written();
    if (d.root && d.root->address) std::memset(d.root->address + kRootRecordHandle, 0, 4);
    if (d.styleList) ReleaseBlock(&d.styleList, nullptr, 0);
    d.root = root;
    if (!root) return;
    // Its shapes find their styles through the document of their root.
    static const DWORD handle = AddressToHandle32(&d);
    std::memcpy(root->address + kRootRecordHandle, &handle, 4);
    if (OpenBlockByType(root, &d.styleList, kStyleListType, 0) != 0) ClearErrorTrace();
}

void SetToolName(const char* name) { g_tool = name; }

void ToolDie(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", g_tool, what.c_str());
    std::exit(1);
}

void ToolCheck(ErrorCode e, const std::string& what) {
    if (!e) return;
    char trace[2000] = {};
    FormatErrorTrace(trace, sizeof trace);
    ToolDie(what + ": error " + std::to_string(e) + (trace[0] ? std::string(" (") + trace + ")" : ""));
}

void StartToolEngine() {
    InitAppControlBlock();
    CreateErrorTrace();
    ToolCheck(InitAppStrings(), "control block texts");
    ToolCheck(StartObjectStore(), "object store");
    ToolCheck(RegisterSheetBlockTypes(), "sheet types");
    ToolCheck(RegisterDocumentBlockTypes(), "document types");
    ClearErrorTrace();
    // The application's own store as the program has it: a container without
    // a parent (type 279), which holds any number of passing blocks (the
    // renderer's caches among them).
    constexpr WORD kApplicationStoreType = 279;
    static const TypeDescriptor kApplicationStore[] = {
        {kApplicationStoreType, 0, 0, kKindContainer, 0, "application store", nullptr}};
    ToolCheck(RegisterBlockTypes(kApplicationStore, 1), "application store type");
    static BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kApplicationStoreType, kNoId, kNoIndex), "application store");
    SetApplicationStoreRoot(application);
    SetDefaultUnits(DefaultUnits{});
    SetNumberTextSettings(NumberTextSettings{});
    StartValueContextStack();
    ToolCheck(LoadFormulaVocabulary(), "vocabulary");
    ToolCheck(LoadNameTables(), "name tables");
    RegisterBuiltinFunctions();
    StartFormulaInterpreter();
    ToolCheck(StartRecalculation(), "recalculation");
    InstallFileLayer();
    RegisterShapeEditServices(&kShapeEditing);
    RegisterNameDocumentServices(&kNames);
    RegisterSheetModelServices(&kSheetModel);
}

void StampBuiltMaster(BlockRef* master, const std::string& document, const std::string& name) {
    if (!master || !master->address || master->size < sizeof(MasterRecord)) ToolDie("stamp of master " + name);
    // FNV-1a over "document/name".
    DWORD hash = 2166136261u;
    for (const char ch : document + "/" + name) hash = (hash ^ static_cast<BYTE>(ch)) * 16777619u;
    auto* record = reinterpret_cast<MasterRecord*>(master->address);
    record->stampId = master->id;
    record->stampTime = hash ? hash : 1;
}
