/*
 * Drives the four recent-file menu items: one handler is called in phases to describe the command,
 * refresh an item's text or open its file. Refreshing goes through MenuState, which puts the text
 * from RecentFileItemText behind the item's number. Opening first settles whether the file must be
 * read-only, then hands it to OpenDocumentAndShow, and moves it up the list once that succeeds.
 */
#include "document/open/recent_file_commands.h"

#include <cctype>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/files/control_text_fields.h"
#include "core/files/file_services.h"
#include "core/text/path_helpers.h"
#include "platform/kernel/paths.h"
#include "core/text/text_helpers.h"
#include "document/open/open_commands.h"
#include "platform/user/menus/menus.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/documents/copy_protocol.h"
#include "shell/documents/document_open.h"
#include "shell/menus/menu_services.h"

namespace {

WORD MenuState(ActionContext* c, PhaseStateRecord* state) {
    if (!state) return 0;
    state->state = kStateEnabled;
    if (!state->menu) return 0;
    if (!rsvd_appcb.DrawingsFolder || !*rsvd_appcb.DrawingsFolder) ResolveFolderListSetting();
    const char* entry = GetRecentFileName(c->commandId - kCmdRecentFile1);
    char item[MAX_PATH + 16] = {};
    GetMenuStringA(state->menu, state->position, item, sizeof item, MF_BYPOSITION);
    std::string text = item;
    const size_t blank = text.find(' ');
    // Only the text up to the first blank survives, so repeated refreshes do not pile up names:
    // "&1 old.pxd" becomes "&1 " plus the new name, and a bare "&1" gains its blank.
    text = (blank == std::string::npos ? text + " " : text.substr(0, blank + 1)) +
           RecentFileItemText(entry, rsvd_appcb.DrawingsFolder ? rsvd_appcb.DrawingsFolder : "");
    ModifyMenuItem(state->menu, state->position, MF_BYPOSITION | MF_STRING, NormalizeCommandId(c->commandId),
                   text.c_str());
    state->state |= kStateMenuSet;
    return 0;
}

}  // namespace

std::string RecentFileItemText(const char* entry, const char* folder) {
    if (!entry || !*entry) return {};
    // As the host writes it, in the case the file has: a name in the drawings
    // folder alone (a whole folder: /d/Drawings is no part of /d/Drawings
    // Old/a.pxd), any other file by its whole path.
    const std::string shown = ShownPath(entry);
    std::string inside = folder && *folder ? ShownPath(folder) : std::string();
    while (inside.size() > 1 && inside.back() == '/') inside.pop_back();
    // The size test keeps the result from being empty when the entry is the folder plus a slash.
    // With folder /d/Drawings, /d/Drawings/sub/a.pxd shows as sub/a.pxd.
    if (!inside.empty() && inside != "/" && shown.size() > inside.size() + 1 &&
        shown.compare(0, inside.size(), inside) == 0 && shown[inside.size()] == '/')
        return shown.substr(inside.size() + 1);
    return shown;
}

WORD OpenRecentFileCommand(ActionContext* c, void* parameter) {
    if (!c) return ReportError(kErrNullPointer, nullptr, __LINE__);
    switch (c->phase) {
    case kPhaseDescribe:
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->level = kLevelNone;  // opening needs no document open
            p->flags |= kPropNoUndo | kPropWaitCursor;
        }
        return 0;
    case kPhaseEnable: return MenuState(c, static_cast<PhaseStateRecord*>(parameter));
    case kPhaseDo: break;
    default: return 0;
    }
    // Checked before the subtraction below, which turns 1012 to 1015 into list index 0 to 3.
    if (c->commandId < kCmdRecentFile1 || c->commandId > kCmdRecentFile4) return 0;
    char path[MAX_PATH] = {};
    std::strncpy(path, GetRecentFileName(c->commandId - kCmdRecentFile1), sizeof path - 1);
    if (!*path) return 0;
    DWORD frame = 0, value = 0;
    DocumentRecord* here = nullptr;
    bool readOnly = false;
    if (FindInstanceWithFile(path, &frame, &value, &here) > 0) {
        // A zero value with no document found here means another copy holds the file for writing,
        // so the open is refused. Zero with a document here goes on, and finds that document.
        if (!value && !here) return ReportError(kErrOpenElsewhere, nullptr, __LINE__);
        // Held read-only where it is open: opened, or found here, read-only,
        // as an open by name does; asked for modification it would be refused.
        readOnly = value != 0;
    } else if (const ErrorCode e = CheckFileWritable(path)) {
        // A write-protected file still opens, read-only; any other error ends the command.
        if (e != kErrReadOnly) return ReportError(e, nullptr, __LINE__);
        readOnly = true;
    }
    if (const ErrorCode e = OpenDocumentAndShow(nullptr, path, readOnly, 2, nullptr, nullptr))
        return ReportError(e, nullptr, __LINE__);
    // Reached only after a successful open, so a failed one leaves the list's order alone.
    UpdateRecentFileList(path);
    return 0;
}
