// Fakes of what the shell asks of later subsystems: program windows with
// kinds, objects and chains; documents and their objects; sheet cursors and
// selections; the user interface; custom items; strings. Each test fixture
// installs them with InstallShellFakes() and takes them down with
// RemoveShellFakes().
#pragma once

#include <cstring>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/kernel/strings.h"
#include "document/documents/document_record.h"
#include "shell/actions/action.h"
#include "shell/actions/action_queue.h"
#include "shell/commands/command_table.h"
#include "shell/actions/handler_chain.h"
#include "shell/shell_services.h"
#include "shell/actions/undo.h"

// The program's document record with what the fakes keep of it: a number to
// tell documents apart and the parts marked changed (its own `dirty` counts
// the changes).
struct FakeDocument : DocumentRecord {
    // The number is only a label; the fakes tell documents apart by address.
    explicit FakeDocument(int n) : number(n) {}
    ~FakeDocument() override = default;
    int number;
    std::vector<std::pair<WORD, WORD>> dirtyParts;
};

namespace fakes {

// What the window services answer for one window handle. The object is an address used as an
// identity, and the chain is freed in RemoveShellFakes().
struct FakeWindow {
    WORD kind = 1;
    void* object = nullptr;
    HandlerNode* chain = nullptr;
    DocumentRecord* document = nullptr;
};

// An object is found by document, type and index. Setting `deleted` keeps the entry in the map but
// makes Obj() answer null, so a test can delete an object whose handle is still held elsewhere.
struct FakeObject {
    DocumentRecord* document = nullptr;
    WORD type = 0;
    WORD index = 0xFFFF;
    bool deleted = false;
    bool selection = false;
};

// Handed out as an untyped pointer by FindCustom(). The count starts at 1 for the table's own
// hold, so balanced calls bring it back to 1; nothing is freed when it falls.
struct FakeCustomItem {
    WORD base = 0;
    std::string argument;
    std::string text;
    int refs = 1;
    std::string status;
    std::string helpFile;
    DWORD helpContext = 0;
};

// Everything the fakes remember, in one value, so that a single assignment in InstallShellFakes()
// resets it. Tests write to it directly to set up a case and read the counters afterwards.
struct State {
    std::map<HWND, FakeWindow> windows;
    HWND active = 0;
    HWND frame = 0;
    std::map<ObjectHandle, FakeObject> objects;
    // Handles count up from here, so 0 is never handed out and can stand for no object.
    ObjectHandle nextObject = 0x1000;
    std::map<void*, int> windowObjectDocs;
    std::vector<std::string> alerts;
    int beeps = 0;
    int waitCursor = 0;
    bool modal = false;
    bool recalcOff = false;
    int flushes = 0;
    bool pendingChanges = false;
    std::map<WORD, FakeCustomItem> customItems;
    std::map<UINT, std::string> strings;
    int openCursors = 0;
    std::vector<std::string> rollbackLog;  // "kind@object"
};

// An inline function with a local static gives all source files that include this header the same
// state, built on first use.
inline State& S() {
    static State s;
    return s;
}

// Handles are not reused before the next InstallShellFakes(), even after DeleteSel(), so a stale
// handle cannot come to name a newer object.
inline ObjectHandle NewObject(DocumentRecord* d, WORD type, WORD index, bool selection = false) {
    ObjectHandle h = S().nextObject++;
    S().objects[h] = FakeObject{d, type, index, false, selection};
    return h;
}

// Treats a deleted object like an unknown one. The pointer leads into the map: adding objects
// leaves it valid, erasing this one or resetting the state does not.
inline FakeObject* Obj(ObjectHandle h) {
    auto it = S().objects.find(h);
    return (it == S().objects.end() || it->second.deleted) ? nullptr : &it->second;
}

// Windows.
inline void* WinObject(HWND w) {
    // Looked up with find, since indexing the map would add a record for an unknown window and
    // make HasRecord() true.
    auto it = S().windows.find(w);
    return it == S().windows.end() ? nullptr : it->second.object;
}
inline bool HasRecord(HWND w) { return S().windows.count(w) != 0; }
inline HandlerNode* Chain(HWND w) {
    auto it = S().windows.find(w);
    return it == S().windows.end() ? nullptr : it->second.chain;
}
inline void SetChain(HWND w, HandlerNode* h) {
    auto it = S().windows.find(w);
    if (it != S().windows.end()) it->second.chain = h;
}
// An unknown window has kind 0, while a FakeWindow starts with kind 1, so the two can be told
// apart.
inline WORD Kind(HWND w) {
    auto it = S().windows.find(w);
    return it == S().windows.end() ? 0 : it->second.kind;
}
inline HWND Active() { return S().active; }
inline HWND Frame() { return S().frame; }
inline DocumentRecord* DocOfWinObject(void* o) {
    for (auto& [h, w] : S().windows)
        if (w.object == o) return w.document;
    return nullptr;
}
inline void Activate(HWND w) { S().active = w; }

// Documents.
inline DocumentRecord* DocOfObject(ObjectHandle h) {
    FakeObject* o = Obj(h);
    return o ? o->document : nullptr;
}
// Returns 0 on success. On failure it returns 1 and leaves both outputs as they were.
inline WORD TypeAndIndex(ObjectHandle h, WORD* type, WORD* index) {
    FakeObject* o = Obj(h);
    if (!o) return 1;
    *type = o->type;
    *index = o->index;
    return 0;
}
inline void MarkDirty(DocumentRecord* d) { ++d->dirty; }
inline void MarkWindowDirty(HWND w) {
    if (DocumentRecord* d = S().windows[w].document) ++d->dirty;
}
// The cast is unchecked: the document must be a FakeDocument, as only that type has the list of
// parts.
inline void MarkPart(DocumentRecord* d, WORD type, WORD index) {
    static_cast<FakeDocument*>(d)->dirtyParts.emplace_back(type, index);
}
// Takes the first match in handle order; index 0xFFFF matches any index. With pages 5 and 7 of one
// document, asking for 7 finds the second and asking for 0xFFFF the one created first. Deleted
// objects are passed over, so a reference to one fails with 1.
inline WORD OpenObject(DocumentRecord* d, WORD kind, WORD index, ObjectHandle* out) {
    for (auto& [h, o] : S().objects)
        if (!o.deleted && o.document == d && o.type == kind && (index == 0xFFFF || o.index == index)) {
            *out = h;
            return 0;
        }
    return 1;
}
// OpenObject() hands out the existing handle and counts nothing, so there is nothing to give back.
inline void ReleaseObject(ObjectHandle) {}

// Sheets.
inline WORD OpenCursor(ObjectHandle object, void** cursor) {
    // Refused before anything is allocated or counted, so a failed open needs no release.
    if (!Obj(object)) return 1;
    *cursor = new ObjectHandle(object);
    // Raised here and lowered in ReleaseCursor(), so a test can require 0 at its end to find a
    // cursor left open.
    ++S().openCursors;
    return 0;
}
inline void ReleaseCursor(void* c) {
    // The cursor is the heap copy of a handle made by OpenCursor(), so the cast must name that
    // same type.
    delete static_cast<ObjectHandle*>(c);
    --S().openCursors;
}
// Moves the cursor without looking the object up, so it succeeds for a deleted or unknown handle
// too.
inline WORD SeekSheet(void* cursor, ObjectHandle object) {
    *static_cast<ObjectHandle*>(cursor) = object;
    return 0;
}
inline bool IsSelection(ObjectHandle h) {
    FakeObject* o = Obj(h);
    return o && o->selection;
}
// The source must be a live object, because its fields are read without a check. The copy gets a
// handle of its own and is marked as a selection, to be removed with DeleteSel().
inline WORD CopySel(ObjectHandle h, ObjectHandle* out) {
    FakeObject* o = Obj(h);
    *out = NewObject(o->document, o->type, o->index, true);
    return 0;
}
// Erases the entry outright instead of setting `deleted`.
inline void DeleteSel(ObjectHandle h) { S().objects.erase(h); }
inline bool Pending() { return S().pendingChanges; }
inline void Flush() {
    // Counts calls, including those made with nothing pending.
    ++S().flushes;
    S().pendingChanges = false;
}

// Recalculation.
inline bool RecalcOff() { return S().recalcOff; }
inline void SetRecalcOffFake(bool off) { S().recalcOff = off; }

// User interface.
inline void ShowWait() { ++S().waitCursor; }
inline void Alert(const char* text) { S().alerts.emplace_back(text); }
inline void BeepFake() { ++S().beeps; }
inline bool Modal() { return S().modal; }

// Custom items.
inline void* FindCustom(HWND, LONG_PTR, WORD id) {
    auto it = S().customItems.find(id);
    if (it == S().customItems.end()) return nullptr;
    // Each successful find adds a reference, which the caller gives back through ItemRelease().
    ++it->second.refs;
    return &it->second;
}
inline bool BaseId(void* item, WORD* id) {
    *id = static_cast<FakeCustomItem*>(item)->base;
    // A base of 0 means that the item has none; the output is written in either case.
    return *id != 0;
}
inline bool ArgText(void* item, char* buffer, int size) {
    auto* i = static_cast<FakeCustomItem*>(item);
    if (i->argument.empty()) return false;
    // At most size - 1 characters are copied, then the end mark: with size 4, "abcdef" becomes
    // "abc".
    lstrcpynA(buffer, i->argument.c_str(), size);
    return true;
}
inline int ItemText(void* item, char* buffer, int size) {
    lstrcpynA(buffer, static_cast<FakeCustomItem*>(item)->text.c_str(), size);
    // The length of what fitted, not of the whole text.
    return lstrlenA(buffer);
}
inline int ItemStatus(void* item, char* buffer, int size) {
    lstrcpynA(buffer, static_cast<FakeCustomItem*>(item)->status.c_str(), size);
    return lstrlenA(buffer);
}
inline bool ItemHelpFile(void* item, char* buffer, int size) {
    auto* i = static_cast<FakeCustomItem*>(item);
    if (i->helpFile.empty()) return false;
    lstrcpynA(buffer, i->helpFile.c_str(), size);
    return true;
}
inline DWORD ItemHelpContext(void* item) { return static_cast<FakeCustomItem*>(item)->helpContext; }
inline void ItemAddRef(void* item) { ++static_cast<FakeCustomItem*>(item)->refs; }
inline void ItemRelease(void* item) { --static_cast<FakeCustomItem*>(item)->refs; }

// Strings.
inline int LoadFakeString(UINT id, char* buffer, int size) {
    auto it = S().strings.find(id);
    // A missing string gives length 0 and leaves the buffer untouched.
    if (it == S().strings.end()) return 0;
    lstrcpynA(buffer, it->second.c_str(), size);
    return lstrlenA(buffer);
}

// These tables are filled by position, so the entries must follow the order of the members in each
// service struct. A null entry is a service the fakes do not supply.
inline const WindowRecordServices kWindows = {&WinObject, &HasRecord, &Chain, &SetChain, &Kind, &Active, &Frame,
                                             &DocOfWinObject, &Activate, nullptr, nullptr};
inline const DocumentServices kDocuments = {&DocOfObject, &TypeAndIndex, &MarkDirty, &MarkWindowDirty,
                                           &MarkPart, &OpenObject, &ReleaseObject};
inline const SheetServices kSheets = {&OpenCursor, &ReleaseCursor, &SeekSheet, &IsSelection,
                                     &CopySel, &DeleteSel, &Pending, &Flush};
inline const RecalcServices kRecalc = {&RecalcOff, &SetRecalcOffFake, nullptr, nullptr, nullptr};
inline ShellUiServices MakeUi() {
    // The braces set all members to null, so the slots not named below stay empty.
    ShellUiServices ui{};
    ui.ShowWaitCursor = &ShowWait;
    ui.ShowAlert = &Alert;
    ui.Beep = &BeepFake;
    ui.IsModalDialogRunning = &Modal;
    return ui;
}
inline const ShellUiServices kUi = MakeUi();
inline const CustomCommandServices kCustom = {nullptr, &FindCustom, &BaseId, &ArgText, &ItemText, &ItemAddRef, &ItemRelease,
                                              &ItemStatus, &ItemHelpFile, &ItemHelpContext};
inline const StringServices kStrings = {&LoadFakeString};

// A program window of the fake window layer.
inline HWND AddWindow(HWND h, WORD kind, DocumentRecord* d) {
    // Only the addresses of these matter. They go round after 64 windows, so the 65th shares its
    // address with the first, and DocOfWinObject() can tell at most 64 apart.
    static int objects[64];
    static int next = 0;
    FakeWindow w;
    w.kind = kind;
    w.object = &objects[next++ % 64];
    w.document = d;
    S().windows[h] = w;
    return h;
}

inline void InstallShellFakes() {
    // Drops earlier windows without freeing their chains, so RemoveShellFakes() has to run before
    // the next install.
    S() = State{};
    RegisterWindowRecordServices(&kWindows);
    RegisterDocumentServices(&kDocuments);
    RegisterSheetServices(&kSheets);
    RegisterRecalcServices(&kRecalc);
    RegisterShellUiServices(&kUi);
    RegisterCustomCommandServices(&kCustom);
    RegisterStringServices(&kStrings);
    InitCommandTable();
    CreateUndoStack();
    SetMaxUndo(kDefaultMaxUndo);
}

inline void RemoveShellFakes() {
    // The undo stack and the queue go while the services are still registered; the services are
    // withdrawn last.
    DestroyUndoStack();
    DestroyActionQueue();
    // The state itself is left in place, so its counters can still be read after the removal, but
    // the chain pointers in it are no longer valid.
    for (auto& [h, w] : S().windows) FreeHandlerChain(w.chain);
    RegisterWindowRecordServices(nullptr);
    RegisterDocumentServices(nullptr);
    RegisterSheetServices(nullptr);
    RegisterRecalcServices(nullptr);
    RegisterShellUiServices(nullptr);
    RegisterCustomCommandServices(nullptr);
    RegisterStringServices(nullptr);
}

}  // namespace fakes
