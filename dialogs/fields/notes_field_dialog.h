// The Notes Field command (1245): the links of a shape to fields of the
// Notes document its drawing is linked to, each read into the shape, written
// from it, or both; added, changed and deleted through commands 1247, 1249
// and 1248.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "dialogs/fields/notes_links.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;

constexpr WORD kNotesFieldLayout = 1245, kCmdNotesFieldDialog = 1245;
constexpr WORD kCmdAddNotesLink = 1247, kCmdDeleteNotesLink = 1248, kCmdChangeNotesLink = 1249;
constexpr BYTE kNotesTextKind = 231, kNotesTimeKind = 40;

struct NotesFieldDialogState {
    ActionContext* context = nullptr;
    NotesFieldLinkParams record{};
    NotesFieldEnumerator* links = nullptr;
    BlockRef* store = nullptr;  // the page's, holding its shapes
    bool newLink = false;
    std::string add, change, units, shapeField, customFormula, shapeId;
};

// Phases 1 and 8: the dialog, and on OK 1247 (a new link) or 1249 with the
// record; 2 when the document window gives no enumerator of links.
WORD RunNotesFieldDialog(ActionContext* context, NotesFieldLinkParams* record);
WORD NotesFieldDialogCommand(ActionContext* context, void* parameter);
INT_PTR NotesFieldDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
