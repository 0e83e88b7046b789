/*
 * Hooks the formula engine into the application chain through one handler node whose message map
 * sends each start-up or shut-down message to its handler. A handler does the engine's share and
 * then hands the message on; a start-up handler that fails returns its code instead, so nodes
 * further down do not get that message. The node carries no data of its own. The command table
 * waits in two file variables, so SetFormulaEngineCommands has to run before the Commands handler
 * does.
 */
#include "formula/events/formula_engine_module.h"

#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "formula/compile/cell_reference_names.h"
#include "formula/eval/cell_slot_values.h"
#include "formula/eval/formula_sheet_links.h"
#include "formula/eval/cell_entries.h"
#include "formula/eval/interpreter.h"
#include "formula/events/action_functions.h"
#include "formula/events/event_cells.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "sheet/sheet_block_types.h"
#include "shell/actions/handler_chain.h"

namespace {

constexpr SHORT kLine = 27600;

// Only the pointer is kept here, so the caller's records must stay alive until Commands has
// registered them.
const CommandTableRecord* g_commands = nullptr;
int g_commandCount = 0;

// The first initialisation hook of the engine: nothing to prepare.
WORD FirstInitialisation() { return 0; }

WORD Failed(WORD e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

WORD Start(HandlerNode* node, MessageRecord* record, void* parameter) {
    StartValueContextStack();
    if (WORD e = FirstInitialisation()) return Failed(e, __LINE__);
    if (WORD e = LoadFormulaVocabulary()) return e;  // reported where it failed
    if (WORD e = InstallFormulaEngineLinks()) return Failed(e, __LINE__);
    StartFormulaInterpreter();
    RegisterBuiltinFunctions();
    RegisterActionFunctions();
    return PassToNextHandler(node, record, parameter);
}

WORD BlockTypes(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (WORD e = RegisterSheetBlockTypes()) return Failed(e, __LINE__);
    if (WORD e = RegisterBlockTypes(CellEntryListTypeDescriptor(), 1)) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

WORD Commands(HandlerNode* node, MessageRecord* record, void* parameter) {
    // Both variables must be set; after SetFormulaEngineCommands(nullptr, 0) nothing is
    // registered, yet recalculation still starts.
    if (g_commands && g_commandCount) RegisterCommandTable(g_commands, g_commandCount);
    if (WORD e = StartRecalculation()) return Failed(e, __LINE__);
    return PassToNextHandler(node, record, parameter);
}

WORD RecalcBlocks(HandlerNode* node, MessageRecord* record, void* parameter) {
    StopRecalculation();
    return PassToNextHandler(node, record, parameter);
}

WORD Stop(HandlerNode* node, MessageRecord* record, void* parameter) {
    StopValueContextStack();
    RemoveFormulaEngineLinks();
    UnloadFormulaVocabulary();
    UnloadSoundLibrary();
    FreeQueuedTexts();
    return PassToNextHandler(node, record, parameter);
}

// An entry gives the first and last message of a range; here both are the same, so each handler
// answers a single message.
const MessageMapEntry kEngineMap[] = {
    MapNode(kMsgStartupAfterModules, kMsgStartupAfterModules, &Start),
    MapNode(kMsgStartupRegister, kMsgStartupRegister, &BlockTypes),
    MapNode(kMsgStartupCommandTables, kMsgStartupCommandTables, &Commands),
    MapNode(kMsgShutdownUndoStack, kMsgShutdownUndoStack, &RecalcBlocks),
    MapNode(kMsgShutdownEngine, kMsgShutdownEngine, &Stop),
    MapEnd(),
};

}  // namespace

ErrorCode InstallFormulaEngineLinks() {
    // If the tables fail to load, the sheet links stay unregistered and the caller gets the code.
    if (ErrorCode e = LoadNameTables()) return e;
    RegisterFormulaSheetLinks();
    return 0;
}

void RemoveFormulaEngineLinks() {
    // Both services are withdrawn before the name tables are freed, so neither stays registered
    // over freed tables.
    RegisterReferenceNameServices(nullptr);
    RegisterSlotStringServices(nullptr);
    FreeNameTables();
}

WORD CreateFormulaEngineModule() {
    HandlerNode* node = CreateHandlerNode(sizeof(HandlerNode), kEngineMap);
    if (!node) return Failed(kErrOutOfMemory, __LINE__);
    PushHandlerNode(kApplicationChain, node);
    return 0;
}

void SetFormulaEngineCommands(const CommandTableRecord* records, int count) {
    g_commands = records;
    g_commandCount = count;
}
