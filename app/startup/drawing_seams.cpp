#include "app/startup/drawing_seams.h"

#include "core/text/resource_loaders.h"
#include "document/documents/document_record.h"
#include "render/document_colours.h"
#include "shell/action_error.h"
#include "sheet/model/services/document_sheet_services.h"
#include "text/fields/document_dates.h"
#include "text/layout/font_cache.h"
#include "text/layout/shape_text_services.h"

namespace {

void ActionErrorText(ErrorCode code, const char* first, const char* second) {
    SetActionErrorText(code, first ? first : "", second ? second : "");
}

int LoadProgramString(UINT id, char* buffer, int size) { return LoadResString(0, id, buffer, size); }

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
    s.SetActionErrorText = ActionErrorText;
    s.LoadString = LoadProgramString;
    s.StampDocumentDates = StampDates;
    s.ReleaseRenderState = ReleaseRenderState;
    return s;
}();

}  // namespace

const DocumentShellServices* ProgramDocumentShell() { return &kShell; }

void InstallDrawingSeams() {
    RegisterDocumentShellServices(&kShell);
    InstallDocumentSheetServices();
    InstallShapeTextServices();
    InstallDocumentColours();
    // Geometry's table is one: its drawing entries join the editing ones
    // (program_modules.cpp), which start-up registers after these.
}
