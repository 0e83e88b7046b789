// What every wizard page shares: the page record each page file fills, and
// the helpers the pages use for their controls and messages.
#pragma once

#include <cstddef>
#include <string>

#include "addons/dbwizard/wizard_pages.h"
#include "platform/types.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"

// One page of the graph. Each member may be null; Next ends the page when it
// answers true (it set the next state), Back goes to the state it answers.
struct WizardPage {
    WORD state;
    void (*open)(DatabaseSession* s, HWND page);
    // A control's command other than Next, Back, Cancel and Help.
    void (*command)(DatabaseSession* s, HWND page, int id, int code);
    bool (*next)(DatabaseSession* s, HWND page);
    WORD (*back)(DatabaseSession* s);
    UINT (*picture)(const DatabaseSession* s);
    UINT (*help)(const DatabaseSession* s);
    // Cancel and Close close a drawing the wizard created first.
    bool closesCreatedDrawing;
    // Back closes it too (it leads to the page that made it).
    bool backClosesCreatedDrawing = false;
};

// The pages of each file, ended by a record of state 0xFFFF.
extern const WizardPage kShapeTaskPages[];
extern const WizardPage kDatabasePages[];
extern const WizardPage kLinkPages[];
extern const WizardPage kDrawingPages[];
constexpr WORD kNoPage = 0xFFFF;

// Control ids every page shares.
constexpr int kNextButton = 1, kCancelButton = 2, kBackButton = 1032, kHelpButton = 2500, kPictureButton = 1054,
              kDescription = 1089;

DatabaseSession* PageSession(HWND page);
// A dialog of the session opens: it keeps the session, owns the session's
// messages and the ODBC objects' prompts, and is centred over the window.
DatabaseSession* TakeDialogSession(HWND dialog, DatabaseSession* s, HWND centreOver);

// Check boxes that show and store flags of the session.
struct FlagBox {
    int id;
    bool DatabaseSession::*flag;
};
template <size_t N>
void ShowFlags(const DatabaseSession* s, HWND page, const FlagBox (&boxes)[N]) {
    for (const FlagBox& b : boxes) CheckDlgButton(page, b.id, s->*b.flag ? 1 : 0);
}
template <size_t N>
void StoreFlags(DatabaseSession* s, HWND page, const FlagBox (&boxes)[N]) {
    for (const FlagBox& b : boxes) s->*b.flag = IsDlgButtonChecked(page, b.id) == 1;
}
void EndPage(HWND page, DatabaseSession* s, WORD state);
// The information message of a refused Next (caption 2107).
void Inform(DatabaseSession* s, HWND page, UINT text);
// An error box (caption 2107) with the argument put in.
void ErrorBoxWithArgument(DatabaseSession* s, HWND page, UINT format, const std::string& argument);
void RedrawPicture(HWND page);
// One option button of first..last checked, its description shown and the
// picture drawn again.
void ShowChoice(DatabaseSession* s, HWND page, int first, int last, int chosen, UINT description);
void ShowString(DatabaseSession* s, HWND page, int id, UINT text);
void Enable(HWND page, int id, bool on);
HWND Item(HWND page, int id);
// Empties a list or combo box.
void ResetList(HWND control);
void SetHorizontalExtent(HWND page, int id, int pixels);
// The chosen entry's text of a list or combo box notification, or empty.
bool IsSelectionChange(HWND control, int code);

// The shape or master the shape task chose becomes shape A (a master's
// first shape); the master's is master A. 1 when found.
int LocateChosenShape(DatabaseSession* s);

// The "Select a shape" box (state 3), topmost and without owner.
INT_PTR PickBoxProc(HWND box, UINT message, WPARAM wParam, LPARAM lParam);
void SetPickBoxOwner(HWND frame);
