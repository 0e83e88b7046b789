// The wizard's page sequence: the states, the loop that shows the page of
// each state, and the session services the pages use. The pages themselves
// come with their own piece; until then a state without a page ends the
// wizard as Cancel does.
#pragma once

#include <string>

#include "addons/dbwizard/database_session.h"
#include "platform/user/messages/messages.h"

constexpr WORD kStateWelcome = 0, kStateShapeTaskDone = 20, kStateStartMonitor = 29, kStateDrawingTaskDone = 32;

// Shows the page dialog of a state, modal over the owner; false when there
// is no such page.
using WizardPageRunner = bool (*)(DatabaseSession* s, const char* dialog, HWND owner);
void RunPageLoop(DatabaseSession* s, HWND frame, WizardPageRunner runner);
const char* PageDialogName(WORD state);
WORD CancelState(const DatabaseSession* s);
// Whether a page that lets the user work in the drawing is up.
bool DrawingPickUp();
void SetDrawingPick(bool up);

int ReadActiveSelection(DatabaseSession* s);
void ReadLaunchArguments(DatabaseSession* s, const std::string& arguments);
// The standard Open dialog of a kind (0 stencil, 1 drawing, 2 template, 3
// any document); BrowseForFile opens the chosen file (with OpenEx when the
// mode is not 0) and answers 1 only when a document opened.
int ChooseFile(DatabaseSession* s, HWND owner, int kind, std::string* path);
int BrowseForFile(DatabaseSession* s, HWND owner, std::string* path, int kind, SHORT openMode);
// Whether the file's extension is the kind's (".PX?" any of the three); a
// name without one fits every kind.
bool FitsDocumentKind(HMODULE module, const std::string& path, int kind);
int ChooseTemplate(DatabaseSession* s, HWND owner, std::string* path, int kind);
int ShowDatabaseHelp(DatabaseSession* s, UINT topic);

// --- the pages -----------------------------------------------------------------------------

// The procedure of every wizard page: the page of the session's state at
// WM_INITDIALOG (its parameter is the session; without one, the session
// whose frame owns the page). Next, Finish and Back set the next state and
// end the page; Cancel and the window's Close end the task.
INT_PTR WizardPageProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The links page's procedure (the page procedure over PLXLINKS).
INT_PTR LinkCellsDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The help topic and picture of the page of a state, as the session stands.
UINT PageHelpTopic(const DatabaseSession* s);
UINT PagePicture(const DatabaseSession* s);
// Stretches the module's bitmap (130 x 226) into the owner-drawn item;
// nothing while the item is pressed or when the bitmap is missing.
int DrawPagePicture(HMODULE module, UINT bitmap, const DRAWITEMSTRUCT* item);
// The "Select a shape" box of this process and the frame it works for.
HWND PickBox();
HWND PickBoxOwner();
// The close request of a frame: ends the box of that frame's session and
// answers that session (its run ends it when its page loop returns), or null.
DatabaseSession* EndPickBoxOf(HWND frame);
// The procedure of a state's page.
using PageProcedure = INT_PTR (*)(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
PageProcedure PageProcedureOf(WORD state);
// Closes the drawing that the wizard created (unsaved), never a chosen one.
void CloseCreatedDrawing(DatabaseSession* s);

// --- the lists of the pages ------------------------------------------------------------------

constexpr int kFillListBox = 1, kFillComboBox = 2;
int FillDataSourceList(DatabaseSession* s, int kind, HWND control);
int FillTableList(DatabaseSession* s, int kind, HWND control);
int FillFieldList(DatabaseSession* s, int kind, HWND control);
int FillKeyFieldList(DatabaseSession* s, int kind, HWND control, const std::string& excluded);
int FillKeyValueList(DatabaseSession* s, int kind, HWND control, const std::string& keyField,
                     const std::string& secondaryField, const std::string& primaryValue);
int FillDocumentList(DatabaseSession* s, int kind, HWND control, bool readOnlyAllowed, int documentKind);
int FillPageList(DatabaseSession* s, int kind, HWND control);
int FillLinkedPageList(DatabaseSession* s, int kind, HWND control);
int FillMasterOrShapeList(DatabaseSession* s, bool master, const std::string& pageName, int kind, HWND control);
int FillCellList(DatabaseSession* s, int kind, HWND control, bool propertiesOnly);
int FillSuitableMasterList(DatabaseSession* s, int kind, HWND control);

// List and combo box helpers of the pages.
std::string SelectedText(HWND control);
bool SelectText(HWND control, const std::string& text);
// Deletes the entry of the text (without case).
void RemoveEntry(HWND control, const std::string& text);
int EntryCount(HWND control);

// --- the record dialogs -------------------------------------------------------------------------

// "GETUNIQUEKEY" and "GETUNIQUEKEYS": the new record's key values, refused
// when the table has them; 1 when written into the shape's key cells.
INT_PTR UniqueKeyDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// "SELECTONEKEY" and "SELECTTWOKEYS": the key values of another record of
// the shape's table; 1 when written into the shape's key cells.
INT_PTR SelectRecordDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
