/*
 * Passes lookups and loads to a registered service table and decides whether a path may be opened
 * while running copies hold it. CheckFileOpenElsewhere asks those copies first and, where nothing
 * conflicts, goes on to LoadOrFindDocument, which opens a root, makes its record and fires the
 * added event. With no table registered, lookups find nothing and a load reports
 * kErrNoDocumentStore.
 */
#include "shell/documents/document_open.h"

#include "core/base/service_tables.h"
#include "shell/actions/action_context.h"
#include "shell/documents/copy_protocol.h"

namespace {
const DocumentOpenServices* g_open = nullptr;
}

void RegisterDocumentOpenServices(const DocumentOpenServices* services) { g_open = services; }
PLEXA_SERVICE_TABLE(DocumentOpenServices, g_open);
const DocumentOpenServices* GetDocumentOpenServices() { return g_open; }

DocumentRecord* FindOpenDocumentByPath(const char* path, bool* readOnly) {
    bool ro = false;
    DocumentRecord* d = g_open && g_open->FindOpenDocumentByPath && path ? g_open->FindOpenDocumentByPath(path, &ro) : nullptr;
    if (readOnly) *readOnly = d && ro;
    return d;
}

WORD FileKindOfName(const char* name) {
    return g_open && g_open->FileKindOfName && name ? g_open->FileKindOfName(name) : 0;
}

namespace {

// A value outside the three modes, such as 7, becomes kOpenFile. Resolving a resolved mode changes
// nothing, so CheckFileOpenElsewhere can pass its result on to LoadOrFindDocument, which resolves
// again.
WORD ResolveMode(const char* path, WORD mode) {
    if (mode == kOpenByKind) return FileKindOfName(path) == 3 ? kOpenCopy : kOpenFile;
    return mode == kOpenCopy ? kOpenCopy : kOpenFile;
}

}  // namespace

ErrorCode LoadOrFindDocument(ActionContext* context, const char* path, DWORD requested, WORD mode,
                             DocumentRecord** document, BlockRef** root) {
    if (document) *document = nullptr;
    mode = ResolveMode(path, mode);
    BlockRef* opened = nullptr;
    ErrorCode e = kErrNoDocumentStore;
    if (mode == kOpenFile) {
        if (g_open && g_open->OpenFileRoot) e = g_open->OpenFileRoot(path, (requested & 1) != 0, &opened);
    } else if (g_open && g_open->LoadDocumentFile) {
        e = g_open->LoadDocumentFile(path, &opened);
    }
    if (e) return ReportError(e, nullptr, 730);
    // A caller giving both a context and root gets the bare root: no record, no event, and
    // *document stays null.
    if (context && root) {
        *root = opened;
        return 0;
    }
    if (!g_open || !g_open->MakeDocumentRecord) return ReportError(kErrNoDocumentStore, nullptr, 731);
    DocumentRecord* made = nullptr;
    if ((e = g_open->MakeDocumentRecord(opened, mode == kOpenCopy, &made)) != 0) return ReportError(e, nullptr, 732);
    if (FileKindOfName(path) == 2 && g_open->PrepareStencilViews) g_open->PrepareStencilViews(made);
    if (g_open->FireDocumentAdded) g_open->FireDocumentAdded(made, mode == kOpenFile ? 2 : 1);
    if (document) *document = made;
    if (root) *root = opened;
    return 0;
}

ErrorCode CheckFileOpenElsewhere(ActionContext* context, const char* path, DWORD requested, WORD mode,
                                 DocumentRecord** document, bool* alreadyOpen) {
    if (alreadyOpen) *alreadyOpen = false;
    if (document) *document = nullptr;
    mode = ResolveMode(path, mode);
    DWORD frame = 0, value = 0;
    DocumentRecord* here = nullptr;
    if (FindInstanceWithFile(path, &frame, &value, &here) == 0)
        return LoadOrFindDocument(context, path, requested, mode, document, nullptr);
    // A non-zero value means read-only, which does not stand in the way of an untitled copy.
    if (mode == kOpenCopy && value) return LoadOrFindDocument(context, path, requested, mode, document, nullptr);
    if (!here) {
        // With value 1, requested 1 opens the file here too; requested 0 is refused, as is value
        // 0.
        if (!(value && requested)) return ReportError(kErrOpenElsewhere, nullptr, 735);
        return LoadOrFindDocument(context, path, requested, mode, document, nullptr);
    }
    // Value 1 with requested 0 fails here, while value 0 passes whatever was requested.
    if (value && !(value & requested)) return ReportError(kErrOpenReadOnlyHere, nullptr, 736);
    if (alreadyOpen) *alreadyOpen = true;
    // With a context, only alreadyOpen tells the caller, since *document stays null.
    if (!context && document) *document = here;
    return 0;
}
