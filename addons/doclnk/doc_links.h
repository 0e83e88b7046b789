// The document linking add-on: right-mouse entries of a shape that jump to
// another page (Link To Page), open another document (Link To Document), or
// move the shape's department onto a page of its own (Make Department).
#pragma once

#include <string>

#include "addons/doclnk/addon_args.h"
#include "addons/doclnk/object_holders.h"

constexpr SHORT kActionsSection = 240;
constexpr SHORT kControlsSection = 9;
constexpr SHORT kMenuColumn = 0;
constexpr SHORT kActionColumn = 3;
constexpr SHORT kNoRow = static_cast<SHORT>(0xFFFF);

enum LinkMode { kLinkToPage = 0, kLinkToDocument = 1, kMakeDepartment = 2 };

// Strings of the library.
constexpr WORD kStrError = 1, kStrGoToPagePattern = 4, kStrClose = 5, kStrMissingFile = 6, kStrNoStarter = 7,
               kStrLinkError = 8, kStrFileFilter = 9, kStrLinkToDocument = 10, kStrRunLinkPattern = 11,
               kStrNoShape = 12, kStrGoTo = 13, kStrResetPageLink = 16, kStrResetDocumentLink = 17, kStrOpen = 18,
               kStrLinkToPage = 19, kStrDocNamePattern = 22, kStrDropShadowPattern = 23, kStrNotOnPage = 24;

// Dialog 104 and its items.
constexpr WORD kPageLinkDialog = 104;
constexpr int kPageName = 1001, kDropShadow = 1002, kTitleBar = 1011, kPageLabel = 1012, kPageLinkHelp = 9;

struct LinkContext {
    PageHolder sourcePage, targetPage;
    ShapeHolder targetSheet, sourceShape, titleBar;
    std::string documentName, sourcePageName, targetPageName;
    bool dropShadow = false, noTitleBar = false;
    bool rowAdded = false;
    SHORT linkRow = kNoRow, resetRow = kNoRow;
    HWND appWindow = 0;
    int mode = kLinkToPage;
};
// The context of the run under way (null between runs).
LinkContext*& CurrentLink();

std::string LibString(WORD id);
// The list separator of the international settings (at most 6 characters).
std::string ListSeparator();
int LinkMessage(WORD text, WORD caption, UINT style, const std::string& argument = {});

HWND GetAppWindow(const ApplicationHolder& app);
int CenterOverApp(HWND window);
bool PrepareLinkRows(const ApplicationHolder& app, int mode);

// The action formula of a document link: the add-on run with "/docname="
// and the path in quotes; empty for a path that cannot travel there.
std::string DocumentLinkFormula(const std::string& path);

void RunPageLink(HWND appWindow, const char* arguments, int mode);
INT_PTR DeptBldrDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
bool CompletePageLink();
bool SelectDepartment(const ShapeHolder& shape, const WindowHolder& window, const ShapesHolder& shapes);

void RunDocumentLink(HWND appWindow, const char* arguments);
bool LinkToDocument();
bool OpenLinkedDocument();
