// What the application shell asks of the subsystems built after it: window
// records, documents, sheets and selections, recalculation, the user
// interface around a command, custom menu items and the program's strings.
// Each subsystem fills in its table at start-up. With a table (or one of its
// functions) missing, a call does what the program does with nothing there:
// no window has a record or a chain, no object has a document, nothing is
// pending, nothing is shown.
#pragma once

#include "platform/types.h"

struct DocumentRecord;  // an open document (documents subsystem)
struct HandlerNode;

// A store object (page, master, shape sheet, selection) as the shell keeps it
// in 32-bit fields: the handle of its block reference.
using ObjectHandle = DWORD;

// Window records of program windows (window classes and the shared window procedure).
struct WindowRecordServices {
    void* (*GetWindowObject)(HWND window);           // the framework object stored with the window
    bool (*HasWindowRecord)(HWND window);            // a program window with a record
    HandlerNode* (*GetHandlerChain)(HWND window);
    void (*SetHandlerChain)(HWND window, HandlerNode* head);
    WORD (*GetWindowKind)(HWND window);              // 0 when unknown
    HWND (*GetActiveWindow)();                       // the active window of the application
    HWND (*GetFrameWindow)();
    DocumentRecord* (*DocumentOfWindowObject)(void* windowObject);
    void (*ActivateWindow)(HWND window);
    // Refreshes a recorded object reference from the window's record; false
    // when the window has no record (the caller keeps what it has).
    bool (*RefreshTargetObject)(HWND window, ObjectHandle* object);
    bool (*RefreshOperand)(HWND window, ObjectHandle* operand);
};

// Documents: the document of an object, marking changes, opening objects by
// kind and index for the roll-back of undo logs.
struct DocumentServices {
    DocumentRecord* (*DocumentOfObject)(ObjectHandle object);
    // Block type and logical index of an object (0 on success).
    WORD (*GetObjectTypeAndIndex)(ObjectHandle object, WORD* type, WORD* index);
    void (*MarkDocumentDirty)(DocumentRecord* document);
    void (*MarkWindowSheetDirty)(HWND window);
    void (*MarkDocumentPartDirty)(DocumentRecord* document, WORD type, WORD index);
    // Opens object kind/index of the document (index 0xFFFF for an object of
    // which a document has one); non-zero when it cannot be opened.
    WORD (*OpenDocumentObject)(DocumentRecord* document, WORD kind, WORD index, ObjectHandle* out);
    void (*ReleaseObject)(ObjectHandle object);
    // The fonts the system offers changed: every document matches its font
    // table again.
    void (*MatchAllDocumentFonts)();
};

// Sheets and selections.
struct SheetServices {
    WORD (*OpenObjectCursor)(ObjectHandle object, void** cursor);
    void (*ReleaseObjectCursor)(void* cursor);
    WORD (*SeekObjectSheet)(void* cursor, ObjectHandle object);
    bool (*IsSelectionBlock)(ObjectHandle operand);  // a block of type 263
    WORD (*CopySelection)(ObjectHandle operand, ObjectHandle* copy);
    void (*DeleteSelection)(ObjectHandle copy);
    bool (*HasPendingChanges)();
    void (*FlushAllChangesChecked)();
};

// Recalculation, screen updating and focus.
struct RecalcServices {
    bool (*IsRecalcOff)();
    void (*SetRecalcOff)(bool off);
    bool (*IsScreenUpdatingOff)();
    void (*SetScreenUpdating)(bool on);
    void (*LiftFocusSuppression)();
};

// The user interface around a command and a message.
struct ShellUiServices {
    void (*ShowWaitCursor)();                   // cursor 10052
    bool (*IsWaitCursorUp)();
    void (*HideTipPopup)();
    bool (*IsTipPopupOpen)();
    HWND (*TipPopupWindow)();
    void (*ScheduleControlBarRefresh)();
    void (*ShowAlert)(const char* text);        // a message box with the program's title
    void (*Beep)();                             // MessageBeep(-1)
    bool (*IsModalDialogRunning)();
    bool (*IsHelpModeOn)();
    // Context-help filter: true when it took the message (result in *result).
    bool (*HelpModeFilter)(HWND window, UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result);
    // Mouse tracking: may rewrite the id; true when it swallowed the message.
    bool (*MouseTrackingFilter)(void* record, WPARAM* wParam);
    void (*MouseTrackingNotify)(void* record);
    void (*RefreshTrackingFeedback)();          // once, from an idle action
    bool (*IsStatusBarInMenuHelp)();
    void (*SetStatusReady)();                   // normal mode and status text 2320
    // Enables or grays, checks or unchecks a menu item by its position.
    void (*SetMenuItemState)(HMENU menu, WORD position, bool enabled, bool checked);
    // The open tip told of the mouse resting at a client point of a window,
    // and of a press there (keys: the MK_ flags).
    void (*TipMouseMoved)(HWND window, POINT point);
    void (*TipMousePressed)(HWND window, POINT point, WPARAM keys);
};

// Custom menu and toolbar items (reference-counted user-interface objects).
struct CustomCommandServices {
    LONG_PTR (*CurrentMenuSet)();  // the menu set the frame shows
    void* (*FindCustomCommand)(HWND window, LONG_PTR menuSet, WORD id);  // referenced, or null
    bool (*GetBaseCommandId)(void* item, WORD* id);
    // Copies the argument text (terminated); false when the item has none.
    bool (*GetArgumentText)(void* item, char* buffer, int size);
    int (*GetItemText)(void* item, char* buffer, int size);
    void (*AddRef)(void* item);
    void (*Release)(void* item);
    int (*GetStatusText)(void* item, char* buffer, int size);  // length copied, 0 when none
    // The item's own help file (terminated; false when it has none) and help context id.
    bool (*GetHelpFile)(void* item, char* buffer, int size);
    DWORD (*GetHelpContext)(void* item);
};

// What decides whether a command can be offered at all: mail, the Notes
// field exchange library, and the add-on host that binds commands to the
// delivered add-ons.
struct AvailabilityServices {
    bool (*IsMailAvailable)();
    bool (*CanLoadNotesLibrary)();
    // Loads the add-on file, finds the add-on by name among the known ones
    // and binds the command to it; false when any step fails.
    bool (*BindCommandToAddon)(WORD id, const char* fileName, const char* addonName);
};

// Text blocks that formula functions queue with their deferred actions.
struct QueuedTextServices {
    int (*ReadText)(DWORD block, char* buffer, int size);  // length copied (terminated), 0 when none
    void (*DeleteText)(DWORD block);
};

// Strings of the program's string tables.
struct StringServices {
    int (*LoadString)(UINT id, char* buffer, int size);  // length copied, 0 when missing
};

void RegisterWindowRecordServices(const WindowRecordServices* services);
void RegisterDocumentServices(const DocumentServices* services);
void RegisterSheetServices(const SheetServices* services);
void RegisterRecalcServices(const RecalcServices* services);
void RegisterShellUiServices(const ShellUiServices* services);
void RegisterCustomCommandServices(const CustomCommandServices* services);
void RegisterStringServices(const StringServices* services);
void RegisterAvailabilityServices(const AvailabilityServices* services);
void RegisterQueuedTextServices(const QueuedTextServices* services);

// The registered tables (null when none).
const WindowRecordServices* WindowRecords();
const DocumentServices* Documents();
const SheetServices* Sheets();
const RecalcServices* Recalc();
const ShellUiServices* ShellUi();
const CustomCommandServices* CustomCommands();
const AvailabilityServices* Availability();
const QueuedTextServices* QueuedTexts();

// A program string: the registered loader first, then the English texts the
// shell itself knows (the action messages); 0 when neither has it.
int LoadShellString(UINT id, char* buffer, int size);
