#include "document/document_services.h"

namespace {

const DocumentShellServices* g_shell = nullptr;
const DocumentSheetServices* g_sheets = nullptr;
const DocumentOleServices* g_ole = nullptr;

}  // namespace

void RegisterDocumentShellServices(const DocumentShellServices* services) { g_shell = services; }
void RegisterDocumentSheetServices(const DocumentSheetServices* services) { g_sheets = services; }
void RegisterDocumentOleServices(const DocumentOleServices* services) { g_ole = services; }
const DocumentShellServices* DocumentShell() { return g_shell; }
const DocumentSheetServices* DocumentSheets() { return g_sheets; }
const DocumentOleServices* DocumentOle() { return g_ole; }
