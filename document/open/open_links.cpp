#include "document/open/open_links.h"

#include <sys/stat.h>

#include <cstring>
#include <new>
#include <string>
#include <vector>
#include <strings.h>

#include "document/document_services.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/open/document_roots.h"
#include "document/open/open_services.h"
#include "document/store/file_store.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/process.h"
#include "shell/documents/document_open.h"
#include "shell/windows/file_kinds.h"

namespace {

// File kind by name: 1 drawing, 2 stencil, 3 template, 4 workspace, 5 the
// private clipboard file, 6 help.
WORD KindOfName(const char* name) { return GetFileKindOfName(name, false); }

// The file a name reaches on the host (the program's own form or a host
// path), by device and inode; false when there is none.
bool FileIdentity(const char* name, struct stat* st) {
    std::string host;
    if (!name || !*name || WinPathToHost(name, &host) != 0) return false;
    return stat(host.c_str(), st) == 0;
}

DocumentRecord* FindDocumentOpenAt(const char* path, bool* readOnly) {
    if (readOnly) *readOnly = false;
    // A document is found by the file it holds: its name may be kept in
    // the program's form while the path asked for is a host path.
    struct stat wanted {};
    const bool known = FileIdentity(path, &wanted);
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) {
        const char* name = d->root ? StoreFileName(d->root) : nullptr;
        if (!name) continue;
        struct stat held {};
        const bool same = strcasecmp(name, path) == 0 ||
                          (known && FileIdentity(name, &held) && held.st_dev == wanted.st_dev && held.st_ino == wanted.st_ino);
        if (!same) continue;
        if (readOnly) *readOnly = IsStoreReadOnly(d->root);
        return d;
    }
    return nullptr;
}

ErrorCode OpenRoot(const char* path, bool readOnly, BlockRef** root) { return OpenFileRoot(path, readOnly ? 1 : 0, root); }
ErrorCode LoadCopy(const char* path, BlockRef** root) { return LoadDocumentFile(nullptr, path, root); }
// A root that no record takes (damaged data, no memory) is closed with its
// store and its attached object.
ErrorCode MakeRecord(BlockRef* root, bool newDocument, DocumentRecord** out) {
    ErrorCode err = CreateDocumentObject(&root, 0, 0, newDocument, out);
    if (err) CloseFileRoot(&root);
    return err;
}

int FileKindOrDefault(const char* path, int useDefault) { return GetFileKindOfName(path, useDefault != 0); }

// The documents' open asks the shell: another copy may hold the file; one
// open here is found; else the file is loaded.
ErrorCode CheckOpenElsewhere(IStorage*, const char* path, int readOnly, int asItself, DocumentRecord** out,
                             int* alreadyOpen, DWORD* value) {
    if (value) *value = 0;
    bool open = false;
    // 2 (a copy for a template, else the file) is the shell's kOpenByKind.
    const WORD mode = asItself == 2 ? kOpenByKind : asItself ? kOpenFile : kOpenCopy;
    ErrorCode e = CheckFileOpenElsewhere(nullptr, path, readOnly ? 1 : 0, mode, out, &open);
    if (alreadyOpen) *alreadyOpen = open ? 1 : 0;
    return e;
}

bool StartProgram(const char* const* arguments) { return StartProgramWithArguments(arguments, nullptr) != FALSE; }

// Until the OLE server's document objects complete them, documents are plain
// records in the order they were made; a record leaves the list when it is
// destroyed.
std::vector<DocumentRecord*> g_documents;

struct ListedDocument : DocumentRecord {
    void Destroy() override {
        std::erase(g_documents, this);
        DocumentRecord::Destroy();
    }
};

DocumentRecord* NextListedDocument(DocumentRecord* document) {
    if (!document) return g_documents.empty() ? nullptr : g_documents.front();
    for (size_t i = 0; i + 1 < g_documents.size(); ++i)
        if (g_documents[i] == document) return g_documents[i + 1];
    return nullptr;
}

ErrorCode CreateListedDocument(DWORD temporaryCopy, DocumentRecord** out) {
    auto* document = new (std::nothrow) ListedDocument;
    if (!document) return kErrOutOfMemory;
    document->temporaryCopy = temporaryCopy;
    // The record goes when its last window does (or its close finds none).
    document->HoldListReference();
    g_documents.push_back(document);
    *out = document;
    return 0;
}

}  // namespace

void FillShellOpens(DocumentOpenServices* s) {
    s->FindOpenDocumentByPath = FindDocumentOpenAt;
    s->OpenFileRoot = OpenRoot;
    s->LoadDocumentFile = LoadCopy;
    s->MakeDocumentRecord = MakeRecord;
    s->FileKindOfName = KindOfName;
}

void FillDocumentOpens(OpenDocumentServices* s) {
    s->GetFileKindOfName = FileKindOrDefault;
    s->CheckFileOpenElsewhere = CheckOpenElsewhere;
    s->StartProgram = StartProgram;
    s->ClearStoredPropertyTexts = ClearStoredPropertyTexts;
}

void FillDocumentList(DocumentOleServices* s) {
    s->NextDocument = NextListedDocument;
    s->CreateDocumentRecord = CreateListedDocument;
}
