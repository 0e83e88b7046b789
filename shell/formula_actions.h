// Deferred actions of the formula functions that act on the user interface:
// their effect happens after the recalculation that evaluated them. Each
// runs its command with the active window as command and operand window;
// a disabled command does nothing.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kCmdOpenTextWindow = 1203;
constexpr WORD kCmdOpenFile = 1283;
constexpr WORD kCmdGoToPage = 1344;
constexpr WORD kMaxQueuedPath = 264;

#pragma pack(push, 1)
// Command 1203: open the text window.
struct TextWindowParameterRecord {
    WORD size;  // 4
    WORD value;
};
// Command 1344: go to a page.
struct PageParameterRecord {
    WORD size;       // 72
    WORD one;        // 1
    WORD objectKind; // 21, a page
    WORD pageIndex;
    DWORD flag;
    BYTE rest[60];
};
// Command 1283: open a file.
struct OpenFileParameterRecord {
    WORD size;  // 588
    char path[kMaxQueuedPath];
    BYTE rest[322];
};
#pragma pack(pop)
static_assert(sizeof(TextWindowParameterRecord) == 4);
static_assert(sizeof(PageParameterRecord) == 72);
static_assert(offsetof(PageParameterRecord, pageIndex) == 6);
static_assert(offsetof(PageParameterRecord, flag) == 8);
static_assert(sizeof(OpenFileParameterRecord) == 588);
static_assert(offsetof(OpenFileParameterRecord, path) == 2);

// OPENTEXTWIN: 2 queued bytes, the value.
WORD QueueOpenTextWindow(WORD value);
// GOTOPAGE and OPENPAGE: 6 queued bytes, the page index and the flag.
WORD QueueGoToPage(WORD pageIndex, DWORD flag);
// DOCMD: 2 queued bytes, the command id; runs without a parameter record.
WORD QueueDoCommand(WORD id);
// OPENFILE: 4 queued bytes, the text block that holds the path (deleted
// once the action ran). A failure shows string 4090 with the path and the
// prepared text of the error.
WORD QueueOpenFile(DWORD pathTextBlock);
