/*
 * Answers a container's queries about the standard OLE commands and runs them as the program's own
 * menu commands. The kRows table ties each standard id to a program command, the state in which it
 * is enabled and its need for a prompt. QueryDocumentCommands looks only at the state, while
 * ExecDocumentCommand goes through DocumentCommandOf, which also weighs the option, so a command
 * reported as enabled can still be turned down when it is run without prompting. Nothing is kept
 * between calls; the caller passes the state each time.
 */
#include "ole/document_commands.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "core/component/hresult_map.h"
#include "platform/kernel/codepage.h"
#include "platform/kernel/resources.h"
#include "shell/commands/command_table.h"
#include "shell/help/help_calls.h"

namespace {

enum When : BYTE { kAlways, kNotInPlace, kEmbedding, kContainerOrNotInPlace };

struct Row {
    When enabled;
    WORD command;    // 0: none
    bool prompting;  // runs only when the caller lets the user be asked
    bool conditional;  // a failing condition disables it rather than leaving it unsupported
};

// By standard command id - 1.
constexpr Row kRows[] = {
    {kNotInPlace, 1002, true, true},              // OPEN
    {kNotInPlace, 1001, true, true},              // NEW
    {kNotInPlace, 1004, true, true},              // SAVE
    {kNotInPlace, 1005, true, true},              // SAVEAS
    {kEmbedding, 1005, true, true},               // SAVECOPYAS
    {kContainerOrNotInPlace, 1010, false, true},  // PRINT (1443 without prompting)
    {kNotInPlace, 1490, false, true},             // PRINTPREVIEW
    {kContainerOrNotInPlace, 1011, true, true},   // PAGESETUP
    {kAlways, 1270, true, false},                 // SPELL
    {kContainerOrNotInPlace, 1009, true, true},   // PROPERTIES
    {kAlways, 1020, false, false},                // CUT
    {kAlways, 1021, false, false},                // COPY
    {kAlways, 1022, false, false},                // PASTE
    {kAlways, 1027, true, false},                 // PASTESPECIAL
    {kAlways, 1017, false, false},                // UNDO
    {kAlways, 1018, false, false},                // REDO
    {kAlways, 1025, false, false},                // SELECTALL
    {kAlways, 1213, false, false},                // CLEARSELECTION
    {kAlways, 1038, true, false},                 // ZOOM
    {kAlways, 1038, false, false},                // GETZOOMRANGE: a status text, no command
};
// RowOf uses the id less one as the index, so the rows must keep the order of the ids without a
// gap. PRINT is id 6 and sits in kRows[5]; ids 0 and 21 have no row.
constexpr DWORD kRowCount = sizeof kRows / sizeof kRows[0];
constexpr WORD kFirstHelpCommand = 1001, kLastHelpCommand = 1599;
constexpr WORD kCancelled = 13;

const Row* RowOf(DWORD command) { return command >= 1 && command <= kRowCount ? &kRows[command - 1] : nullptr; }

bool Enabled(const DocumentCommandState& s, const Row& r) {
    switch (r.enabled) {
        case kAlways: return true;
        case kNotInPlace: return !s.inPlace;
        case kEmbedding: return s.startedForEmbedding;
        case kContainerOrNotInPlace: return s.documentObjectContainer || !s.inPlace;
    }
    return false;
}

// Only the low bit counts: OLECMDEXECOPT_PROMPTUSER (1) and OLECMDEXECOPT_SHOWHELP (3) pass, the
// default (0) and OLECMDEXECOPT_DONTPROMPTUSER (2) do not. Help can thus be had for commands that
// need a prompt.
bool Prompting(DWORD option) { return (option & 1) != 0; }

// The status text of the row's command, widened into the record.
bool LoadStatus(const Row& r, OLECMDTEXT* text) {
    // Without this test cwBuf - 1 below would wrap round, as cwBuf is unsigned. A buffer of 1
    // still succeeds, with just the closing zero and cwActual 0.
    if (text->cwBuf == 0) return false;
    char ansi[256] = {};
    const int n = LoadStringA(rsvd_appcb.ResourceModule, kStrCommandStatusBase + r.command, ansi, sizeof ansi);
    if (n <= 0) return false;
    WCHAR wide[256];
    int got = MultiByteToWideChar(CP_ACP, 0, ansi, n, wide, 256);
    if (got <= 0) return false;
    const int room = static_cast<int>(text->cwBuf - 1);  // cut to the caller's buffer
    if (got > room) got = room;
    std::memcpy(text->rgwz, wide, static_cast<size_t>(got) * sizeof(WCHAR));
    text->rgwz[got] = 0;
    text->cwActual = static_cast<ULONG>(got);
    return true;
}

}  // namespace

WORD DocumentCommandOf(const DocumentCommandState& s, DWORD command, DWORD option, bool* conditionFailed) {
    if (conditionFailed) *conditionFailed = false;
    const Row* r = RowOf(command);
    if (!r || command == OLECMDID_GETZOOMRANGE) return 0;
    const bool condition = Enabled(s, *r);
    // PRINT has a program command for either case, so a missing prompt changes the command instead
    // of refusing it.
    if (command == OLECMDID_PRINT) {
        if (condition) return Prompting(option) ? r->command : kCmdPrintWithoutDialog;
    } else if (condition && (!r->prompting || Prompting(option))) {
        return r->command;
    }
    // Without prompting the conditional rows are disabled, not unsupported.
    if (conditionFailed) *conditionFailed = r->conditional;
    return 0;
}

HRESULT QueryDocumentCommands(const DocumentCommandState& s, const GUID* group, ULONG count, OLECMD* commands,
                              OLECMDTEXT* text) {
    if (!commands) return E_INVALIDARG;
    if (group) return OLECMDERR_E_UNKNOWNGROUP;
    const Row* first = nullptr;
    for (ULONG i = count; i-- > 0;) {
        const Row* r = RowOf(commands[i].cmdID);
        if (!r || !Enabled(s, *r)) continue;
        commands[i].cmdf = OLECMDF_SUPPORTED | OLECMDF_ENABLED;
        first = r;  // going backwards, the last one found comes first in the array
    }
    if (text) {
        text->cwActual = 0;
        const bool wanted = text->cmdtextf == OLECMDTEXTF_STATUS;
        // A request for the name rather than the status, and a text that fails to load, also end
        // with OLECMDTEXTF_NONE.
        if (!(wanted && first && LoadStatus(*first, text))) text->cmdtextf = OLECMDTEXTF_NONE;
    }
    return S_OK;
}

HRESULT ExecDocumentCommand(const DocumentCommandState& s, const GUID* group, DWORD command, DWORD option, VARIANT*,
                            VARIANT* out) {
    if (group) return OLECMDERR_E_UNKNOWNGROUP;
    // GETZOOMRANGE has no program command, so even with an out argument it goes on to end as
    // OLECMDERR_E_NOTSUPPORTED.
    if (command == OLECMDID_GETZOOMRANGE && !out) return E_INVALIDARG;
    bool conditionFailed = false;
    const WORD id = DocumentCommandOf(s, command, option, &conditionFailed);
    if (!id) return conditionFailed ? OLECMDERR_E_DISABLED : OLECMDERR_E_NOTSUPPORTED;
    if (option == OLECMDEXECOPT_SHOWHELP) {
        if (id < kFirstHelpCommand || id > kLastHelpCommand) return OLECMDERR_E_NOHELP;
        char file[265];
        if (FindHelpFile(file, sizeof file)) ShowHelpTopic(file, id, false);
        return S_OK;
    }
    const WORD e = ExecuteMenuCommand(s.window, id);
    // Tested ahead of ErrorToHresult so that the container can tell a cancelled command from a
    // failed one.
    return e == kCancelled ? OLECMDERR_E_CANCELED : ErrorToHresult(e);
}
