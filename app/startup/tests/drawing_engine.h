// The engine a test of start-up's seams runs a drawing on: the store, the
// sheet and document types, the formula engine and the documents module's
// start-up steps, once per test program; a new drawing from the built-in
// document, new masters in it, and the error trace as text.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/startup/program_modules.h"
#include "core/base/app_control_block.h"
#include "ole/objects/application_object.h"
#include "core/files/control_text_fields.h"
#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/file_layer.h"
#include "document/open/document_roots.h"
#include "formula/eval/interpreter.h"
#include "formula/events/formula_engine_module.h"
#include "formula/functions/builtin_functions.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"
#include "platform/kernel/modules.h"
#include "sheet/sheet_block_types.h"
#include "shell/actions/handler_chain.h"
#include "shell/internal_messages.h"
#include "shell/module_table.h"
#include "text/number_settings.h"
#include "text/units.h"

namespace drawing_engine {

// A module's registration and command-table steps, as start-up sends them.
inline void StartModule(int module) {
    HandlerNode* node = GetModuleCreator(module)(0);
    ASSERT_NE(node, nullptr) << module;
    MessageRecord registration{0, kMsgStartupRegister, nullptr};
    WalkHandlerChain(node, &registration, nullptr);
    MessageRecord commands{0, kMsgStartupCommandTables, nullptr};
    WalkHandlerChain(node, &commands, nullptr);
    FreeHandlerChain(node);
    ClearErrorTrace();
}

inline void StartEngineOnce() {
    static bool started = false;
    if (started) return;
    started = true;
    InitAppControlBlock();
    InitApplicationObject();  // as the executable's first call: the list of document objects
    rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");  // the executable's resources, linked in
    CreateErrorTrace();
    ASSERT_EQ(InitAppStrings(), 0);
    ASSERT_EQ(StartObjectStore(), 0);
    ASSERT_EQ(RegisterSheetBlockTypes(), 0);
    ASSERT_EQ(RegisterDocumentBlockTypes(), 0);
    InstallFileLayer();
    SetDefaultUnits(DefaultUnits{});
    SetNumberTextSettings(NumberTextSettings{});
    StartValueContextStack();
    ASSERT_EQ(LoadFormulaVocabulary(), 0);
    ASSERT_EQ(InstallFormulaEngineLinks(), 0);  // the engine's start-up step 2001 does the same
    RegisterBuiltinFunctions();
    StartFormulaInterpreter();
    ASSERT_EQ(StartRecalculation(), 0);
    // The documents module's start-up steps, as the program runs them (the
    // application's own store among them).
    RegisterProgramModules();
    StartModule(kModuleDocuments);
}

// The error trace as text, for the messages of failed expectations.
inline std::string Trace() {
    char b[2000];
    FormatErrorTrace(b, sizeof b);
    return b;
}

// A new master block at the end of the document's master list: a master of
// its own (no editing copy), without sheets yet.
inline ErrorCode NewMaster(DocumentRecord* doc, BlockRef** out) {
    *out = nullptr;
    ErrorCode e = CreateBlock(doc->masterList, out, kMasterType, kNoId, 0xFFFE);
    if (e || !*out) return e;
    std::memset((*out)->address, 0, 20);
    const WORD noEditingCopy = 0xFFFF;
    std::memcpy((*out)->address + 16, &noEditingCopy, 2);
    return 0;
}

// A new drawing's document record and its first page (with the page list,
// released with it).
struct NewDrawing {
    DocumentRecord* doc = nullptr;
    BlockRef* pageList = nullptr;
    BlockRef* page = nullptr;
    ErrorCode Make() {
        BlockRef* root = nullptr;
        ErrorCode e = NewDocumentRoot(nullptr, 1, &root);
        if (!e) e = CreateDocumentObject(&root, 0, 0, true, &doc);
        if (!e) e = OpenBlockByType(doc->root, &pageList, kPageListType, 0);
        if (!e) e = OpenBlockByIndex(pageList, &page, 0, 0);
        return e;
    }
    ~NewDrawing() {
        if (page) ReleaseBlock(&page, nullptr, 0);
        if (pageList) ReleaseBlock(&pageList, nullptr, 0);
        if (doc) {
            doc->LastWindowClosed();
            doc->Release();
        }
    }
};

}  // namespace drawing_engine
