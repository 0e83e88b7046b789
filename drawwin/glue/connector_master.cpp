/*
 * Finds the master to use for a connector and hands out its document, its id and its kind word.
 * GetConnectorMaster looks in the caller's document first, then in the configured file if both its
 * file and master name are set, and last in a document loaded from a resource. Each success gives
 * the caller one reference to the document, whether it was already open or was opened here. On
 * failure the outputs keep their empty values: null, 0xFFFF and 0.
 */
#include "drawwin/glue/connector_master.h"

#include <strings.h>

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "document/memory_image.h"
#include "document/open/document_roots.h"
#include "document/open/search_paths.h"
#include "document/store/file_store.h"
#include "platform/kernel/files.h"
#include "platform/kernel/resources.h"

namespace {

constexpr const char* kSource = "drawwin/glue/connector_master";
constexpr WORD kMasterBlockType = 30;
constexpr UINT kIdsBuiltInConnector = 5120, kIdsUniversalConnector = 5121;
constexpr const char* kUniversalNames[2] = {"Built-in connector", "Universal connector"};

ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, kSource, static_cast<SHORT>(line)); }

// The nth master (0 the first) of the document, 65535 when none.
WORD NthMaster(DocumentRecord* document, int n) {
    BlockRef* list = document && document->root ? MasterListOfObject(document->root) : nullptr;
    if (!list) return 0xFFFF;
    BlockRef* master = nullptr;
    WORD found = 0xFFFF;
    // Only blocks of the master type are counted. With n = 1 and blocks of type 12, 30 (id 4) and
    // 30 (id 7), the first is skipped, id 4 lowers n to 0, and id 7 is returned.
    for (ErrorCode s = OpenBlockStep(list, &master, 0, kStepFirst); s == 0; s = StepBlockRef(master, kStepNext)) {
        if (master->type != kMasterBlockType) continue;
        if (n-- == 0) {
            found = master->id;
            break;
        }
    }
    // Leaving the loop by break keeps the block open, so its reference is given back here, after
    // the id was read.
    if (master) ReleaseBlock(&master, nullptr, 0);
    return found;
}

// Needs a document with a root; gives 0 if that root has no master list.
WORD KindWord(DocumentRecord* document, WORD master) {
    BlockRef* list = MasterListOfObject(document->root);
    return list ? GetMasterShapeKind(list, master) : 0;
}

// A document opened for its connector master only: a private copy, which no
// client finds running under its name and which keeps no lock on the
// program, so that the one reference the master's holder gets is the last
// and its release closes the document.
ErrorCode RecordOfRoot(BlockRef* root, DocumentRecord** out) {
    // Takes over the root: on failure it is closed here, so callers must not close it again.
    ErrorCode e = CreateDocumentObject(&root, 0, 1, false, out);
    if (e) CloseFileRoot(&root);
    return e;
}

ErrorCode OpenBuiltIn(DocumentRecord** out) {
    BlockRef* store = nullptr;
    BlockRef* root = nullptr;
    HGLOBAL image = 0;
    ErrorCode e = CreateFileStore(nullptr, nullptr, &store);
    // Each step runs only if the ones before it succeeded, so image is still 0 when the store
    // could not be created.
    if (!e) e = FindDocumentResource(&image, kConnectorMastersDocument);
    if (!e) e = OpenMemoryAsStore(store, &root, image, kNoId, kNoIndex);
    if (image) FreeResource(image);
    if (e) {
        if (store) ReleaseBlock(&store, nullptr, 0);
        return e;
    }
    return RecordOfRoot(root, out);
}

bool FileExists(const char* path) { return GetFileAttributesA(path) != INVALID_FILE_ATTRIBUTES; }

}  // namespace

WORD GetConnectorMaster(DocumentRecord* document, WORD kind, DocumentRecord** masterDocument, WORD* masterIndex,
                        WORD* kindWord) {
    *masterDocument = nullptr;
    *masterIndex = 0xFFFF;
    *kindWord = 0;
    const bool builtIn = kind == 1;
    char local[33] = {};
    LoadStringA(rsvd_appcb.ResourceModule, builtIn ? kIdsBuiltInConnector : kIdsUniversalConnector, local,
                sizeof local);
    const char* file = builtIn ? rsvd_appcb.Default3LegConnectorFile : rsvd_appcb.Default5LegConnectorFile;
    const char* name = builtIn ? rsvd_appcb.Default3LegConnectorName : rsvd_appcb.Default5LegConnectorName;
    // The outputs are filled only here, so the reference must already be held: by AddRef for the
    // caller's document, or from opening it for the others.
    const auto give = [&](DocumentRecord* d, WORD master) {
        *masterDocument = d;
        *masterIndex = master;
        *kindWord = KindWord(d, master);
        return WORD{0};
    };
    // With only one of the two settings present, both are ignored and the search goes by the
    // standard names.
    if (file && *file && name && *name) {
        WORD master = FindMasterNamed(document, name);
        if (master != 0xFFFF) {
            document->AddRef();
            return give(document, master);
        }
        char path[MAX_PATH] = {};
        std::strncpy(path, file, sizeof path - 1);
        // The search works on the path buffer itself, which is why the file is tested again
        // afterwards.
        if (!FileExists(path)) FindFileOnSearchPath(path, sizeof path);
        if (FileExists(path)) {
            BlockRef* root = nullptr;
            DocumentRecord* opened = nullptr;
            ErrorCode e = OpenFileRoot(path, 1, &root);
            if (!e) e = RecordOfRoot(root, &opened);
            // A file that exists but fails to open ends the call with an error; only a missing
            // file or a missing master goes on to the resource.
            if (e) return Fail(e, __LINE__);
            master = FindMasterNamed(opened, name);
            if (master != 0xFFFF) return give(opened, master);
            opened->Release();
        }
    } else if (document) {
        WORD master = FindMasterNamed(document, local);
        // The loaded string is tried first, then the fixed English name, so a document whose
        // master carries the English name also matches under another language.
        if (master == 0xFFFF) master = FindMasterNamed(document, kUniversalNames[builtIn ? 0 : 1]);
        if (master != 0xFFFF) {
            document->AddRef();
            return give(document, master);
        }
    }
    DocumentRecord* connectors = nullptr;
    if (ErrorCode e = OpenBuiltIn(&connectors)) return Fail(e, __LINE__);
    // Taken by position, not by name: kind 1 uses the first master and any other kind the second,
    // so the order in the resource document matters.
    const WORD master = NthMaster(connectors, builtIn ? 0 : 1);
    if (master == 0xFFFF) {
        connectors->Release();
        return Fail(kErrBuiltinNotLoaded, __LINE__);
    }
    return give(connectors, master);
}
