// The stencil sets of one border manager: a docked set per side, given to
// the manager as its docked areas, and the floating sets. The site is what
// each set asks to be laid out, closed, moved to another side or floated.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "shell/tracking/border_manager.h"
#include "stencil/docking/docked_stencil_set.h"

class StencilDockingSite {
public:
    explicit StencilDockingSite(BorderManager* manager);
    ~StencilDockingSite();
    StencilDockingSite(const StencilDockingSite&) = delete;
    StencilDockingSite& operator=(const StencilDockingSite&) = delete;

    // The side's docked set, made (and given to the manager) when missing.
    CVBDRStencilWindow* GetDockedWindow(WORD side);
    CVBDRStencilWindow* DockedWindow(WORD side) const { return side < 4 ? docked_[side] : nullptr; }
    bool SideHasStencils(WORD side) const;
    // A new floating set holding the stencil, in the mode.
    ErrorCode OpenFloatingStencil(const char* path, WORD mode, const RECT* rect);
    CVBDRStencilWindows& Floating() { return floating_; }
    void CloseDockedWindow(LONG siteId);
    void Relayout();
    BorderManager* Manager() const { return manager_; }
    const DockedWindowSite* Table() const { return &table_; }

private:
    // A floating set's window in a floating frame of its own (none without
    // a frame to show it in).
    void ShowFloating(CVBDRStencilWindow* set, const RECT* rect);

    BorderManager* manager_;
    CVBDRStencilWindow* docked_[4] = {};
    DockedArea areas_[4] = {};
    CVBDRStencilWindows floating_;
    DockedWindowSite table_{};
    FloatingCollection floatingTable_{};
};

// The site of a border manager, made on first use; it goes with the manager.
StencilDockingSite* DockingSiteOf(BorderManager* manager);
// The site and all its sets gone from the manager.
void ReleaseDockingSite(BorderManager* manager);

// Opens the stencil docked at the left of the drawing window's frame (the
// existing entry when that set holds the path already) and lays the frame
// out; false when the window has no border manager.
ErrorCode DockStencil(BorderManager* manager, const char* path);
bool DockStencilInWindow(HWND drawingWindow, const char* path, ErrorCode* result);
