// Document windows: the titles of views (composed from the document's name,
// the shown sheet and the window's number among the document's windows on
// the same sheet), and the opening and showing of the view windows of the
// four view types, made by the drawing, stencil, Formgrid and icon editor
// windows built after the shell.
#pragma once

#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

// View types.
constexpr WORD kViewTypeDrawing = 1;
constexpr WORD kViewTypeStencil = 2;
constexpr WORD kViewTypeFormgrid = 3;
constexpr WORD kViewTypeIconEditor = 4;

// Show modes.
constexpr int kShowHidden = 1;
constexpr int kShowNormal = 2;
constexpr int kShowMinimised = 3;
constexpr int kShowMaximised = 4;

constexpr size_t kMaxTitleLength = 74;

// What a view's title is made of; empty parts are absent.
struct WindowTitleParts {
    bool brackets = false;
    std::string base;       // the document's name, or the embedded default
    std::string type;       // "Stencil" for a master's window
    std::string object;     // the master's or page's name
    std::string sheet;      // the shown shape's or sheet's name
    std::string container;  // an embedded document's container
    bool embedded = false;
    int number = 0;         // the window's number (0: none shown)
};

// The title: base[:type][:object][:sheet][ in container][ - n]; longer than
// 74 characters: base:...:most specific part; brackets around it when asked.
std::string ComposeWindowTitle(const WindowTitleParts& parts);
// A document name longer than 33 characters: its first 30 and "...".
std::string ShortenTitleBase(const std::string& name);
// The window's number among the document's other windows on the same
// sheet: the smallest free one of 0 to 8, else the highest + 1.
int NumberWindowOfDocument(const std::vector<int>& numbersInUse);
// The show mode OpenViewWindow uses: maximised in the MDI client when the
// active view is (or there is none) and normal or no mode is asked; only a
// drawing opens maximised.
int OpenShowMode(WORD viewType, bool inMdiClient, bool maximiseHint, int asked);

// What a view shows, as its window record has it.
struct ShownObject {
    DocumentRecord* document = nullptr;
    WORD sheetType = 0;
    WORD sheetId = 0xFFFF;
    WORD shapeId = 0xFFFF;
};

// What the workspace list keeps of a view window.
struct ViewWindowInfo {
    DocumentRecord* document = nullptr;
    WORD viewType = 0;  // 1 drawing, 2 stencil, 3 Formgrid, 4 icon editor, else 0
    WORD sheetType = 0;
    WORD sheetId = 0xFFFF;
    WORD shapeId = 0xFFFF;
    RECT rect{};        // the MDI child frame's, in the MDI client's coordinates
    int showState = 0;  // 4 maximised, 3 minimised, 2 otherwise
};

// What the windows ask of the documents and of the view windows built later.
struct ViewWindowServices {
    // Makes the view window of the type showing the sheet (the drawing,
    // stencil, Formgrid and icon editor windows), its window record completed.
    ErrorCode (*CreateViewWindow)(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                                  WORD sheetId, WORD subId, HWND* out);
    // The parts of the view's title, the number excepted; false when the
    // view's record shows no window.
    bool (*GetTitleParts)(HWND view, WindowTitleParts* parts);
    // The numbers of the document's other windows on the view's sheet and
    // kind, and where the view's own number is kept.
    void (*GetSiblingNumbers)(HWND view, std::vector<int>* numbers);
    void (*SetWindowNumber)(HWND view, int number);
    // What the view shows: its document, the sheet's type and id (a master's
    // entry id for a drawing view of a master) and the shown shape's id
    // (0xFFFF: none); false when the view has no record.
    bool (*GetShownObject)(HWND view, ShownObject* out);
};
void RegisterViewWindowServices(const ViewWindowServices* services);
// The drop target a view takes when it is shown (drag and drop, above).
struct ViewDropServices {
    ErrorCode (*RegisterDropTarget)(HWND view);
};
void RegisterViewDropServices(const ViewDropServices* services);

// Sets the title of the view's MDI child frame (views of kinds 4 to 7).
void UpdateWindowTitle(HWND view, bool refresh);
// A page, master or shape was renamed (2125): the title is made again when
// the view shows it: the master (kind 30) or page (21) of that id, or a
// shape-level object (70 to 78) of the shown sheet that is the shown shape.
void RefreshTitleOnRename(HWND view, WORD sheetType, WORD sheetId, WORD kind, WORD id);
// The view's document, type, shown sheet and shape, its frame's rectangle
// and show state; 0 (an empty record for a window that is no view).
ErrorCode GetViewWindowInfo(HWND window, ViewWindowInfo* out);
ErrorCode CreateViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType,
                           WORD sheetId, WORD subId, HWND* out);
// Creates, shows and focuses the view; the window-opened event fires. With
// no view creator registered the document opens without a window (0).
ErrorCode OpenViewWindow(DocumentRecord* document, WORD viewType, bool placedElsewhere, WORD sheetType, WORD sheetId,
                         WORD subId, const RECT* rect, int showMode, HWND* out);
void ShowDocWindow(HWND view, bool haveRect, const RECT* rect, int showMode);
// A drawing view whose frame is not minimised.
bool IsShownDrawingView(HWND window);
