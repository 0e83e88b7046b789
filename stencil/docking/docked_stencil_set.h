// A docked stencil set: the stencils at one border of a frame (or the one
// stencil of a floating window) as entries with a path and a title, one of
// them active. The set keeps its view mode, its chosen docked extents and
// its collapsed state, and reaches the frame's border manager through its
// site; it never places itself.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"
#include "sheet/stencil_records.h"
#include "stencil/docking/docked_geometry.h"

struct DocumentRecord;
class CVBDRStencilWindow;

constexpr ErrorCode kErrCannotOpenStencil = 525;  // "Plexa cannot open the stencil '%s'."
constexpr ErrorCode kErrStencilOpenElsewhere = 500;
constexpr int kStencilTitleSize = 74;  // with the terminator
constexpr WORD kCmdDockedActivate = 1458;
constexpr WORD kCmdDockedFloat = 1274;
constexpr WORD kCmdDockedSwitchSides = 1342;
constexpr WORD kCmdDockedClose = 1452;

// How a set reaches stencil documents: opened (or found open in this
// program) with no window and a shared open; `elsewhere` when the file was
// found open but not in this program.
struct StencilDocumentAccess {
    ErrorCode (*Open)(const char* path, DocumentRecord** document, bool* newlyOpened, bool* elsewhere);
    void (*Close)(DocumentRecord* document);  // a document Open made newly
    // The title property (selector 1); empty when it has none.
    void (*Title)(DocumentRecord* document, char* buffer, int size);
    // The hosted stencil view on the document in the mode; 0 when none is made.
    HWND (*CreateView)(DocumentRecord* document, HWND parent, WORD mode);
};
void RegisterStencilDocumentAccess(const StencilDocumentAccess* access);

// What the border manager gives a set.
struct DockedWindowSite {
    void* self;
    void (*SetWindowCollapsed)(void* self, LONG siteId, bool collapsed);
    void (*SetWindowRect)(void* self, LONG siteId, const RECT& rect, bool collapsed);
    void (*CloseDockedWindow)(void* self, LONG siteId);
    void (*Relayout)(void* self);
    // The side's docked set, made when there is none; null when it cannot be.
    CVBDRStencilWindow* (*GetDockedWindow)(void* self, WORD side);
    bool (*SideHasStencils)(void* self, WORD side);
    ErrorCode (*OpenFloatingStencil)(void* self, const char* path, WORD mode, const RECT* rect);
    // The side's docking zone on the screen; false when there is none.
    bool (*GetDockZone)(void* self, WORD side, RECT* out);
};

// An entry: the stencil file's path (its key) and the title on its bar.
class CVBDRStencilName : public IStencilNameBar {
public:
    explicit CVBDRStencilName(CVBDRStencilWindow* set) : set_(set) {}
    // Stores the path and derives the title; the path stays when that fails
    // (the error is reported and returned, the old title kept).
    ErrorCode SetPath(const char* path);
    const std::string& Path() const { return path_; }
    const std::string& Name() const { return path_; }
    const std::string& Title() const { return title_; }
    LONG Index() const;
    CVBDRStencilWindow* Parent() const { return set_; }
    void SetValue1(DWORD v) { value1_ = v; }
    DWORD GetValue1() const { return value1_; }
    void SetValue2(DWORD v) { value2_ = v; }
    DWORD GetValue2() const { return value2_; }
    ErrorCode Activate();
    ErrorCode Delete();

    // What the workspace records keep of an entry.
    HRESULT GetStencilPath(BSTR* out) override;
    HRESULT GetNameBarWord1(DWORD* out) override;
    HRESULT GetNameBarWord2(DWORD* out) override;

private:
    CVBDRStencilName(const CVBDRStencilName&) = delete;
    CVBDRStencilName& operator=(const CVBDRStencilName&) = delete;
    CVBDRStencilWindow* set_;
    std::string path_;
    std::string title_;
    DWORD value1_ = 0;
    DWORD value2_ = 0;
};

class CVBDRStencilWindow : public IStencilWindow {
public:
    CVBDRStencilWindow();
    virtual ~CVBDRStencilWindow();
    CVBDRStencilWindow(const CVBDRStencilWindow&) = delete;
    CVBDRStencilWindow& operator=(const CVBDRStencilWindow&) = delete;

    void SetSite(const DockedWindowSite* site, LONG siteId);
    const DockedWindowSite* Site() const { return site_; }
    LONG SiteId() const { return siteId_; }
    void SetSide(WORD side) { side_ = side; }
    WORD GetSide() const { return side_; }

    // The entries.
    LONG Count() const { return LONG(entries_.size()); }
    CVBDRStencilName* Item(LONG index) const;
    LONG IndexOf(const CVBDRStencilName* entry) const;
    bool HasStencils() const { return !entries_.empty(); }
    // The entry with the path (case aside), else a new one at the end.
    ErrorCode AddStencil(const char* path, CVBDRStencilName** out);
    // A new entry at the index (the end for one outside the set), given the
    // path; removed again when that fails.
    ErrorCode InsertStencil(LONG index, const char* path, CVBDRStencilName** out);
    // Removes the entry: the bars from it on are redrawn, and the set either
    // closes (none left) or activates the stencil that takes the active
    // one's place.
    ErrorCode RemoveAt(LONG index);

    LONG GetActiveStencil() const { return active_; }
    ErrorCode SetActiveStencil(LONG index) { return Activate(index); }
    // An index outside the set means none; the old view goes, the new one
    // is shown when the window exists.
    ErrorCode Activate(LONG index);

    WORD GetViewMode() const { return viewMode_; }
    void SetViewMode(WORD mode);
    LONG DockedWidth() const { return dockedWidth_; }
    LONG DockedHeight() const { return dockedHeight_; }
    void SetDockedWidth(LONG width);
    void SetDockedHeight(LONG height);
    bool IsCollapsed() const { return collapsed_ != 0; }
    void ApplyCollapsed(bool collapsed);
    void SetCollapsed(bool collapsed);

    // The position and size kept while no window exists (and the size while
    // the window is rolled up); with a window, those of its frame.
    void SetPosition(LONG x, LONG y);
    POINT GetPosition() const;
    void SetSize(LONG width, LONG height);
    SIZE GetSize() const;
    // Where a stencil dragged over the set would go: a band one bar high
    // centred on y0 and one on y1 (client coordinates, kept inside the
    // client area), inverted on the screen with the drag-frame pattern;
    // the parts as DrawDragFrame takes them (1 the band at y1, 2 the band at
    // y0, 3 both), so that drawing twice erases.
    void DrawInsertionFeedback(int x0, int y0, int x1, int y1, UINT parts) const;
    // The band of the feedback at y, in client coordinates.
    RECT InsertionBand(int y) const;

    const BarMetrics& Metrics() const { return metrics_; }
    void SetMetrics(const BarMetrics& m) { metrics_ = m; }
    // The size the set asks for (message 2215's record).
    void NegotiateSize(PreferredSizeRecord* record);

    // The context menu's commands on the operand's bar; a query (phase 9)
    // fills the state. Failures are reported and returned.
    ErrorCode OnCommand(WORD command, bool query, WORD* state, LONG operand);
    LONG MenuTarget() const { return menuTarget_; }
    void SetMenuTarget(LONG index) { menuTarget_ = index; }

    // Windows: the palette window and the active stencil's view.
    HWND Window() const { return window_; }
    HWND StencilView() const { return view_; }
    void SetWindow(HWND window) { window_ = window; }
    void ShowActiveView();
    void DestroyView();
    // The bar drawn pressed while a pick is under way (-1: none).
    LONG PressedBar() const { return pressedBar_; }
    void SetPressedBar(LONG index);
    void SetClosing() { closing_ = 1; }
    bool Closing() const { return closing_ != 0; }

    // The window's edges on the screen (0 without a window; a floating
    // set's the rectangle its frame is made around, as high as it unrolls
    // to) and the docked extents, for the workspace records.
    HRESULT GetStencilWindowLeft(DWORD* out) override;
    HRESULT GetStencilWindowTop(DWORD* out) override;
    HRESULT GetStencilWindowRight(DWORD* out) override;
    HRESULT GetStencilWindowBottom(DWORD* out) override;
    HRESULT GetDockedWidth(DWORD* out) override;
    HRESULT GetDockedHeight(DWORD* out) override;

private:
    RECT WindowEdges() const;
    void InvalidateBars(LONG from, LONG to);
    ErrorCode MoveToSide(LONG operand);
    ErrorCode FloatEntry(LONG operand);

    std::vector<std::unique_ptr<CVBDRStencilName>> entries_;
    const DockedWindowSite* site_ = nullptr;
    LONG siteId_ = -1;
    WORD side_ = kSideUnset;
    WORD viewMode_ = 0;
    LONG active_ = -1;
    LONG dockedWidth_ = 0;
    LONG dockedHeight_ = 0;
    DWORD collapsed_ = 0;
    POINT storedPosition_{};
    SIZE storedSize_{};
    DWORD closing_ = 0;
    LONG menuTarget_ = -1;
    LONG pressedBar_ = -1;
    BarMetrics metrics_;
    HWND window_ = 0;
    HWND view_ = 0;
};

// The floating stencil windows of a frame, in insertion order.
class CVBDRStencilWindows {
public:
    // A new floating set appended; null when it could not be made. Its
    // failure is the answer, with the null result.
    ErrorCode Add(CVBDRStencilWindow** out);
    LONG Count() const { return LONG(windows_.size()); }
    CVBDRStencilWindow* Item(LONG index) const;
    ErrorCode Remove(CVBDRStencilWindow* window);

private:
    std::vector<std::unique_ptr<CVBDRStencilWindow>> windows_;
};
