// The standard commands a document object's container routes to the
// drawing (IOleCommandTarget of the standard group): which are enabled,
// their status texts (strings 15001 to 15490), and the program command
// each runs as if chosen from the menu.
#pragma once

#include "platform/com/ole_document.h"
#include "platform/types.h"

// What decides a command: whether the drawing is active in place inside a
// container, whether the container takes it as a document object, whether
// the program was started for embedding; the window the commands run on.
struct DocumentCommandState {
    bool inPlace = false;
    bool documentObjectContainer = false;
    bool startedForEmbedding = false;
    HWND window = 0;
};

constexpr WORD kCmdPrintWithoutDialog = 1443;
// A command's status text: string 14000 + the program command (15021 for 1021).
constexpr UINT kStrCommandStatusBase = 14000;

// Null commands E_INVALIDARG; a group OLECMDERR_E_UNKNOWNGROUP. Each
// enabled command gets OLECMDF_SUPPORTED | OLECMDF_ENABLED, the others keep
// their flags; a text record asking for the status gets the text of the
// first enabled command in the array's order (at most cwBuf - 1
// characters and a zero), else no text and its flags cleared.
HRESULT QueryDocumentCommands(const DocumentCommandState& state, const GUID* group, ULONG count, OLECMD* commands,
                              OLECMDTEXT* text);
// Runs the command's program command (or shows its help with
// OLECMDEXECOPT_SHOWHELP): OLECMDERR_E_NOTSUPPORTED without one,
// OLECMDERR_E_DISABLED when only its condition fails, OLECMDERR_E_CANCELED
// when the user cancelled, else S_OK or E_FAIL.
HRESULT ExecDocumentCommand(const DocumentCommandState& state, const GUID* group, DWORD command, DWORD option,
                            VARIANT* in, VARIANT* out);
// The program command that the standard command runs with the option
// (0: none), and whether a failing condition rather than the command's
// nature left it without one.
WORD DocumentCommandOf(const DocumentCommandState& state, DWORD command, DWORD option, bool* conditionFailed);
