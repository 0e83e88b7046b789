/*
 * Keeps one pointer per service table, set by the Register functions and handed back by the
 * getters. The tables are not copied, so each must outlive its use here, and a getter returns null
 * until its table is registered.
 */
#include "document/document_services.h"

#include "core/base/service_tables.h"

namespace {

const DocumentShellServices* g_shell = nullptr;
const DocumentSheetServices* g_sheets = nullptr;
const DocumentOleServices* g_ole = nullptr;

}  // namespace

void RegisterDocumentShellServices(const DocumentShellServices* services) { g_shell = services; }
PLEXA_SERVICE_TABLE(DocumentShellServices, g_shell);
void RegisterDocumentSheetServices(const DocumentSheetServices* services) { g_sheets = services; }
PLEXA_SERVICE_TABLE(DocumentSheetServices, g_sheets);
void RegisterDocumentOleServices(const DocumentOleServices* services) { g_ole = services; }
PLEXA_SERVICE_TABLE(DocumentOleServices, g_ole);
const DocumentShellServices* DocumentShell() { return g_shell; }
const DocumentSheetServices* DocumentSheets() { return g_sheets; }
const DocumentOleServices* DocumentOle() { return g_ole; }
