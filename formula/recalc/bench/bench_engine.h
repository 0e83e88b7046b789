#pragma once
// The formula engine as the benchmarks start it: the object store with an
// application root, the value-context stack, the vocabulary, the name
// tables, the interpreter and the built-in functions.
#include "core/base/errors.h"
#include "core/names/name_tables.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "formula/eval/interpreter.h"
#include "formula/functions/arithmetic_functions.h"
#include "formula/values/value_context.h"
#include "formula/values/vocabulary.h"

// Registers extraTypes (may be null) beside the benchmarks' own types and
// returns the application root.
inline BlockRef* StartBenchEngine(void (*registerExtraTypes)() = nullptr) {
    CreateErrorTrace();
    StartObjectStore();
    static const TypeDescriptor kTypes[] = {
        {21, 56, 4, 3, 0, nullptr, nullptr},
        {kStringPoolType, 0, 0, 3, 1, nullptr, nullptr},
        {kStringType, 0, 1, 9, 1, nullptr, nullptr},
        {0xFFFF, 0, 0, 0, 0, nullptr, nullptr},
    };
    RegisterBlockTypes(kTypes, 10);
    if (registerExtraTypes) registerExtraTypes();
    BlockRef* root = nullptr;
    CreateBlock(nullptr, &root, 21, kNoId, kNoIndex);
    SetApplicationStoreRoot(root);
    StartValueContextStack();
    LoadFormulaVocabulary();
    LoadNameTables();
    StartFormulaInterpreter();
    RegisterArithmeticAndLogicFunctions();
    return root;
}
