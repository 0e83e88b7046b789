/*
 * Forwards typed characters and text-change notices to the registered service table, or to the
 * next handler when there is no table or its entry is null.
 */
#include "drawwin/view/view_text_edit.h"

#include "core/base/service_tables.h"

namespace {

const ViewTextEditServices* g_services = nullptr;

}  // namespace

// Only the pointer is kept, so the table must live as long as views do.
void RegisterViewTextEditServices(const ViewTextEditServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ViewTextEditServices, g_services);

WORD OnViewChar(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (g_services && g_services->OnViewChar) return g_services->OnViewChar(node, record, parameter);
    return PassToNextHandler(node, record, parameter);
}

WORD OnViewTextChanged(HandlerNode* node, MessageRecord* record, void* parameter) {
    if (g_services && g_services->OnTextChanged) return g_services->OnTextChanged(node, record, parameter);
    return PassToNextHandler(node, record, parameter);
}
