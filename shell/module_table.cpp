/*
 * Keeps one creator per module position and fills gaps with a node whose message map is empty, so
 * a walk of the built table meets its first null at the end.
 */
#include "shell/module_table.h"

#include "shell/actions/handler_chain.h"

namespace {

ModuleCreator g_creators[kModuleCount] = {};

const MessageMapEntry kPassingMap[] = {MapEnd()};

}  // namespace

// A position outside 0 to 18 is ignored; a later registration replaces an earlier one.
void RegisterModuleCreator(int position, ModuleCreator creator) {
    if (position >= 0 && position < kModuleCount) g_creators[position] = creator;
}

HandlerNode* CreatePassingModule(DWORD) { return CreateHandlerNode(sizeof(HandlerNode), kPassingMap); }

ModuleCreator GetModuleCreator(int position) {
    if (position < 0 || position >= kModuleCount) return nullptr;
    return g_creators[position] ? g_creators[position] : &CreatePassingModule;
}

void BuildModuleTable(ModuleCreator (&table)[kModuleCount + 1]) {
    for (int i = 0; i < kModuleCount; ++i) table[i] = GetModuleCreator(i);
    table[kModuleCount] = nullptr;
}
