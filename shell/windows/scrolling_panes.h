// Scrolling panes: the scrolling windows and scroll controllers that fit the
// framework's scrolling to the drawing view, the master icon editor and the
// Formgrid window, and the attach, detach and forward operations those views
// call.
#pragma once

#include "core/scrolling/scrolling.h"

constexpr CLSID CLSID_DRWScrollingWindow = FrameworkGuid(0x000D0410);
constexpr CLSID CLSID_DRWScrollController = FrameworkGuid(0x000D0411);
constexpr CLSID CLSID_ScrollController = FrameworkGuid(0x000D0412);
constexpr CLSID CLSID_ICNScrollingWindow = FrameworkGuid(0x000D0413);
constexpr CLSID CLSID_FWScrollingWindow = FrameworkGuid(0x000D0414);

// What a scrolling view keeps for its panes (the view fills it).
struct ScrollPaneView {
    HWND window = 0;                 // the window with the scroll bars
    HWND cellWindow = 0;             // Formgrid: the window of its cells
    HWND horizontalRuler = 0;        // drawing view
    HWND verticalRuler = 0;
    LONG originX = 0;                // the scroll origin in pixels
    LONG originY = 0;
    RECT page{};                     // drawing: the page's offsets; icon editor: the picture
    LONG gridWidth = 0;              // Formgrid: the grid's size
    LONG gridHeight = 0;
    IScrollController* controller = nullptr;  // one reference
    // Drawing view: after a scroll the text editor and caret follow.
    void (*afterScroll)(ScrollPaneView* view) = nullptr;
};

// The extents in client coordinates of the visible rectangle.
RECT DrawingScrollExtent(const ScrollPaneView& view, const RECT& visible);
RECT IconEditorScrollExtent(const ScrollPaneView& view, const RECT& visible);
RECT FormgridScrollExtent(const ScrollPaneView& view, const RECT& visible);

// What the panes' scrolling windows differ in.
struct ScrollPaneKind {
    RECT (*extent)(const ScrollPaneView& view, const RECT& visible);
    LONG lineAcross;  // the line step on the horizontal bar
    LONG lineDown;    // and on the vertical one
    bool rulers;      // the rulers scroll with it, the pane's pixels only when asked to move now
    bool cells;       // the pixels that move are the cell window's
};
extern const ScrollPaneKind kDrawingPane;
extern const ScrollPaneKind kIconEditorPane;
extern const ScrollPaneKind kFormgridPane;

// A pane's scrolling window, by its kind.
class PaneScrollingWindow : public ScrollingWindow {
public:
    STDMETHODIMP GetContentRect(RECT* out, const RECT* client) override;
    STDMETHODIMP GetScrollWindow(HWND* out) override;
    STDMETHODIMP GetLineSize(int bar, LONG* out, const RECT* client) override;
    STDMETHODIMP ScrollBy(LONG dx, LONG dy, BOOL now) override;

    ScrollPaneView* view = nullptr;
    LONG pendingDx = 0;  // moved and not yet shown (rulers kind)
    LONG pendingDy = 0;
    BOOL scrollNow = FALSE;

protected:
    explicit PaneScrollingWindow(const ScrollPaneKind& kind) : kind_(kind) {}
    ~PaneScrollingWindow() = default;

private:
    const ScrollPaneKind& kind_;
};

class DRWScrollingWindow : public PaneScrollingWindow {
    PLX_FRAMEWORK_CLASS(DRWScrollingWindow)

public:
    DRWScrollingWindow() : PaneScrollingWindow(kDrawingPane) {}
    ~DRWScrollingWindow() = default;
};

class ICNScrollingWindow : public PaneScrollingWindow {
    PLX_FRAMEWORK_CLASS(ICNScrollingWindow)

public:
    ICNScrollingWindow() : PaneScrollingWindow(kIconEditorPane) {}
    ~ICNScrollingWindow() = default;
};

class FWScrollingWindow : public PaneScrollingWindow {
    PLX_FRAMEWORK_CLASS(FWScrollingWindow)

public:
    FWScrollingWindow() : PaneScrollingWindow(kFormgridPane) {}
    ~FWScrollingWindow() = default;
};

// The drawing view's controller grows the bar's range to take a step past it.
class DRWScrollController : public AbstractScrollController {
    PLX_FRAMEWORK_CLASS(DRWScrollController)

public:
    DRWScrollController() = default;
    ~DRWScrollController() = default;
    HRESULT ScrollBarBy(int bar, int amount) override;
};

class ScrollController : public AbstractScrollController {
    PLX_FRAMEWORK_CLASS(ScrollController)

public:
    ScrollController() = default;
    ~ScrollController() = default;
};

// 1 when both objects were made (the view then holds its controller), 0
// when either could not be: the view is left without scrolling.
int AttachDrawingScroll(ScrollPaneView* view);
void DetachDrawingScroll(ScrollPaneView* view);
void ReleaseDrawingScroll(ScrollPaneView* view);
HRESULT ForwardDrawingScroll(ScrollPaneView* view, UINT message, DWORD code);
int AttachIconEditorScroll(ScrollPaneView* view);
void DetachIconEditorScroll(ScrollPaneView* view);
void ReleaseIconEditorScroll(ScrollPaneView* view);
HRESULT ForwardIconEditorScroll(ScrollPaneView* view, UINT message, DWORD code);
int AttachFormgridScroll(ScrollPaneView* view);
void DetachFormgridScroll(ScrollPaneView* view);
void ReleaseFormgridScroll(ScrollPaneView* view);
HRESULT ForwardFormgridScroll(ScrollPaneView* view, UINT message, DWORD code);
