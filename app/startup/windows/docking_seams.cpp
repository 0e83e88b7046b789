/*
 * Hands the docked stencil sets their callbacks for opening, closing, titling and showing a
 * stencil document, and the floating stencil frames their two. InstallDockingSeams registers both
 * tables; a docking request from the open command arrives separately, through the pointer
 * FillDockingOpens writes into that command's table.
 */
#include "app/startup/windows/docking_seams.h"

#include "app/startup/windows/window_list_seams.h"
#include "core/docinfo/summary_info.h"
#include "document/documents/document_record.h"
#include "document/open/open_commands.h"
#include "document/open/open_services.h"
#include "platform/user/windows/window.h"
#include "shell/tracking/border_window_calls.h"
#include "shell/documents/document_open.h"
#include "shell/tracking/floating_stencils.h"
#include "shell/tracking/mouse_tracking.h"
#include "stencil/docking/docked_stencil_set.h"
#include "stencil/docking/docking_site.h"
#include "stencil/docking/docking_trackers.h"
#include "stencil/stencil_links.h"
#include "stencil/views/stencil_window.h"

namespace {

ErrorCode OpenStencil(const char* path, DocumentRecord** document, bool* newly, bool* elsewhere) {
    // Stays false unless the check finds the file open already; newly is then true just for a
    // document that this call opened without an error.
    bool already = false;
    *elsewhere = false;
    // Read-only and shared, with no window of its own.
    ErrorCode err = CheckFileOpenElsewhere(nullptr, path, 1, kOpenFile, document, &already);
    *newly = !err && !already;
    return err;
}

void StencilTitle(DocumentRecord* document, char* buffer, int size) {
    // A failed read leaves an empty title, so the caller never shows what the buffer held before.
    if (GetDocumentPropertyText(document, 1, buffer, size) != kErrNone) buffer[0] = 0;
}

HWND CreateHostedView(DocumentRecord* document, HWND parent, WORD mode) {
    HWND view = 0;
    if (CreateStencilWindow(document, true, document->masterList, 0, &view) != kErrNone || !view) return 0;
    // The view exists before it has its host, so a failed move must destroy it here; the caller
    // gets 0 and no window to clean up.
    if (!ReparentWindow(view, parent)) {
        DestroyWindow(view);
        return 0;
    }
    SetStencilWindowHosted(view, 1);
    SetStencilWindowViewMode(view, mode);
    return view;
}

const StencilDocumentAccess kAccess = {OpenStencil, CloseUnwindowedDocument, StencilTitle, CreateHostedView};

bool DockingRequest(HWND window, WORD request, const char* path, bool, ErrorCode* result) {
    // False means the request is not a docking one, and result is left unwritten.
    if (request != kDockStencilRequest) return false;
    return DockStencilInWindow(window, path, result);
}

// A press on a floating frame's caption drags the set it shows.
bool RunDockingDrag(HWND child, const MouseTrackState* press) { return StartStencilDrag(child, press); }

// A stencil in a frame of its own is hosted, as one that works alone.
const FloatingStencilServices kFloating = {StencilStandsAlone, RunDockingDrag};

}  // namespace

void FillDockingOpens(OpenDocumentServices* s) { s->DockingRequest = DockingRequest; }

void InstallDockingSeams() {
    RegisterStencilDocumentAccess(&kAccess);
    RegisterFloatingStencilServices(&kFloating);
}
