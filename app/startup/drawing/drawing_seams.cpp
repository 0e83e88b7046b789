// Fills the documents' shell table (DocumentShellServices: the shell's
// texts, windows and timers of document/document_shell_links, the control
// bars' refresh, the dialogs'
// questions, the document's undo slots of document/document_undo, its dates
// and render state) and the documents' sheet table (DocumentSheetServices: the shape
// model's entries with master links, names and fonts, and the masters'
// extents of render/shape_extents); the text engine's tables and the
// documents' colours.
#include "automation/application/application_object.h"
#include "app/startup/drawing/drawing_seams.h"

#include "app/startup/windows/control_bar_seams.h"
#include "dialogs/engine/message_boxes.h"
#include "document/document_sheet_services.h"
#include "document/document_shell_links.h"
#include "document/document_undo.h"
#include "document/documents/document_record.h"
#include "fields/document_dates.h"
#include "render/document_colours.h"
#include "render/shape_extents.h"
#include "textlayout/font_cache.h"
#include "textlayout/shape_text_services.h"

namespace {

// The fonts realised for the document's old reference device go with it;
// device layouts follow the device's change count by themselves.
void ReleaseRenderState(DocumentRecord* document) { ReleaseDocumentFontCache(document); }

// Opening stamps the current date (a new document all of its dates); the
// periodic stamp (flags 1) refreshes the shapes that show it.
ErrorCode StampDates(DocumentRecord* document, WORD flags) {
    if (!document || !document->root) return ReportError(kErrNullRef, nullptr, 900);
    return StampDocumentDates(document->root, flags == kStampReadOnlyCheck, flags);
}

const DocumentShellServices kShell = [] {
    DocumentShellServices s{};
    FillDocumentShellLinks(&s);
    s.AskUser = AskDocumentQuestion;
    s.AskOkCancel = AskDocumentOkCancel;
    s.StampDocumentDates = StampDates;
    s.ReleaseRenderState = ReleaseRenderState;
    s.GetUndoMark = DocumentUndoMark;
    s.AppendUndoObjectRef = AppendDocumentUndoRef;
    s.UndoToMark = UndoDocumentLogToMark;
    s.DeleteBlockWithUndo = DeleteDocumentBlockWithUndo;
    s.RefreshControlBars = RefreshControlBarsNow;
    s.AreDateUpdatesSuspended = AreDateUpdatesSuspended;  // Automation's flag
    return s;
}();

// What a master's shapes cover, guides left out.
ErrorCode GetMasterExtents(BlockRef* master, bool drawn, double out[4]) {
    return GetTopShapesExtents(master, nullptr, drawn, out);
}

// Made on first use: the shape model's table is another unit's static.
const DocumentSheetServices& ProgramSheets() {
    static const DocumentSheetServices sheets = [] {
        DocumentSheetServices s = *ModelDocumentSheetServices();
        FillDocumentSheetLinks(&s);
        s.GetMasterExtents = GetMasterExtents;
        return s;
    }();
    return sheets;
}

}  // namespace

const DocumentShellServices* ProgramDocumentShell() { return &kShell; }
const DocumentSheetServices* ProgramDocumentSheets() { return &ProgramSheets(); }

void InstallDrawingSeams() {
    RegisterDocumentShellServices(&kShell);
    RegisterDocumentSheetServices(&ProgramSheets());
    InstallShapeTextServices();
    InstallDocumentColours();
    // Geometry's table is one: its drawing entries join the editing ones
    // (program_modules.cpp), which start-up registers after these.
}
