// The wizard's page sequence: the states, the loop that shows the page of
// each state, and the session services the pages use. The pages themselves
// come with their own piece; until then a state without a page ends the
// wizard as Cancel does.
#pragma once

#include <string>

#include "addons/dbwizard/database_session.h"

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
int ChooseTemplate(DatabaseSession* s, HWND owner, std::string* path, int kind);
int ShowDatabaseHelp(DatabaseSession* s, UINT topic);
