#include "document/document_shell_links.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>

#include "core/base/app_control_block.h"
#include "core/text/resource_loaders.h"
#include "core/text/text_helpers.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/store/file_store.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/window.h"
#include "shell/actions/action_error.h"
#include "shell/actions/action_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/commands/core_commands.h"
#include "shell/windows/frame_window.h"
#include "shell/windows/program_windows.h"
#include "shell/shell_services.h"

namespace {

void ActionErrorText(ErrorCode code, const char* first, const char* second) {
    SetActionErrorText(code, first ? first : "", second ? second : "");
}

int LoadProgramString(UINT id, char* buffer, int size) { return LoadResString(0, id, buffer, size); }

// Default names of unsaved documents by kind (0 and 1 drawings), and of
// embedded ones.
constexpr UINT kDefaultNameStrings[] = {5009, 5009, 5010, 5011, 5012};
constexpr UINT kEmbeddedNameString = 5016;

// The name part of the document's file, or for a document never saved its
// default name by kind followed by its untitled number ("Drawing1").
int GetDocumentTitle(DocumentRecord* document, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    BlockRef* root = document ? document->root : nullptr;
    const char* path = root ? StoreFileName(root) : nullptr;
    std::string title;
    if (path && *path) {
        const char* name = path;
        for (const char* c = path; *c; ++c)
            if (*c == '/' || *c == '\\') name = c + 1;
        title = name;
    } else if (root) {
        WORD kind = 0;
        if (root->address && root->size >= kRootFileKind + 2) std::memcpy(&kind, root->address + kRootFileKind, 2);
        const UINT id = document->embedded ? kEmbeddedNameString
                        : kind < std::size(kDefaultNameStrings) ? kDefaultNameStrings[kind] : 0;
        char base[33] = {};
        if (!id || LoadResString(0, id, base, sizeof base) <= 0) return 0;
        const FileStoreRoot* store = FileStoreRootOf(root);
        title = base + std::to_string(store ? store->untitledNumber : 0);
    }
    const int n = static_cast<int>(std::min<size_t>(title.size(), static_cast<size_t>(size - 1)));
    std::memcpy(buffer, title.data(), n);
    buffer[n] = 0;
    return n;
}

DWORD WindowThread(HWND window) { return GetWindowThreadProcessId(window, nullptr); }

// The period of the date stamps: the "animation" setting (0: the default).
DWORD AnimationPeriod() { return rsvd_appcb.animation; }

// Commands on a document run through the shell's command table.
ErrorCode RunDocumentCommand(DocumentRecord* document, WORD command) {
    return RunCommandWithText(document, command, nullptr);
}

WORD WindowKind(HWND window) {
    const WindowRecordServices* w = WindowRecords();
    return window && w && w->GetWindowKind ? w->GetWindowKind(window) : 0;
}

// A drawing view fills the MDI child frame made for it, which goes with it.
bool IsMdiChild(HWND window) {
    const HWND client = App().mdiClientWindow;
    if (!window || !client) return false;
    const HWND parent = GetParent(window);
    return parent == client || (parent && GetParent(parent) == client);
}

void DestroyDocumentWindow(HWND window) {
    if (window) DestroyProgramWindow(window, false);
}

void SendToWindow(HWND window, UINT message) {
    if (window) SendMessageA(window, message, 0, 0);
}

// A periodic action of the documents: the timed entry carries the function.
WORD RunPeriodicAction(DWORD, QueueEntry* entry) {
    void (*action)() = nullptr;
    if (entry && entry->params.size() == sizeof action) std::memcpy(&action, entry->params.data(), sizeof action);
    if (action) action();
    return 0;
}

ErrorCode QueuePeriodicAction(DWORD interval, void (*action)()) {
    if (!action) return kErrNullRef;
    return QueueTimedAction(interval, kDuePeriodic, &RunPeriodicAction, &action, sizeof action, nullptr);
}

}  // namespace

void FillDocumentShellLinks(DocumentShellServices* s) {
    s->SetActionErrorText = ActionErrorText;
    s->GetDocumentTitle = GetDocumentTitle;
    s->LoadString = LoadProgramString;
    s->RunDocumentCommand = RunDocumentCommand;
    s->GetWindowKind = WindowKind;
    s->IsMdiChild = IsMdiChild;
    s->DestroyDocWindow = DestroyDocumentWindow;
    s->SendWindowMessage = SendToWindow;
    s->QueuePeriodicAction = QueuePeriodicAction;
    s->GetWindowThread = WindowThread;
    s->AnimationSetting = AnimationPeriod;
    s->RegisterCommandTable = RegisterStandardCommands;
}
