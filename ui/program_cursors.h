// The program's cursors: its own (ids 10000 to 10048, loaded once from the
// program's resources and kept), none (10049) and the system's (10050 to
// 10060); and the wait cursor, which stays up over every other request until
// it is taken down, the status bar saying "Wait" meanwhile.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

constexpr WORD kFirstProgramCursor = 10000;
constexpr WORD kLastOwnCursor = 10048;
constexpr WORD kNoCursor = 10049;
constexpr WORD kCursorArrow = 10050;
constexpr WORD kCursorIBeam = 10051;
constexpr WORD kCursorWait = 10052;
constexpr WORD kCursorCross = 10053;
constexpr WORD kLastProgramCursor = 10060;
constexpr ErrorCode kErrCursorId = 2211;

// The cursor of the id (null for none, or one that cannot be loaded).
HCURSOR ProgramCursor(WORD id);
// Ignored until the program has started. The wait cursor saves the current
// cursor (once) and shows "Wait"; any other id while it is up becomes the
// cursor to restore. 2211 for an id outside 10000 to 10060.
ErrorCode SetProgramCursor(WORD id);
// While the check answers true (calls into add-ons are under way),
// SetProgramCursor changes nothing. Null: no check.
void SetProgramCursorHold(bool (*held)());
// Puts the saved cursor back, forgets it and shows "Ready".
void RestoreProgramCursor();
// The wait cursor up (SetProgramCursor of 10052).
void ShowWaitCursor();
// The end of a command: the menu help ended and the saved cursor back.
void ShowStatusReady();
bool IsWaitCursorUp();
void DestroyProgramCursors();
