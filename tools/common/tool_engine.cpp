#include "tools/common/tool_engine.h"

#include <cstdio>
#include <cstdlib>

#include "core/base/app_control_block.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/file_layer.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "sheet/sheet_block_types.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace {
const char* g_tool = "tool";
}

void SetToolName(const char* name) { g_tool = name; }

void ToolDie(const std::string& what) {
    std::fprintf(stderr, "%s: %s\n", g_tool, what.c_str());
    std::exit(1);
}

void ToolCheck(ErrorCode e, const std::string& what) {
    if (e) ToolDie(what + ": error " + std::to_string(e));
}

void StartToolEngine() {
    InitAppControlBlock();
    CreateErrorTrace();
    ToolCheck(InitAppStrings(), "control block texts");
    ToolCheck(StartObjectStore(), "object store");
    ToolCheck(RegisterSheetBlockTypes(), "sheet types");
    ToolCheck(RegisterDocumentBlockTypes(), "document types");
    ClearErrorTrace();
    static BlockRef* application = nullptr;
    ToolCheck(CreateBlock(nullptr, &application, kSpareBlockType, kNoId, kNoIndex), "application store");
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
}
