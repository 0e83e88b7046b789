#include "app/startup/window_seams.h"

#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "shell/mdi_arrange.h"
#include "shell/program_windows.h"

namespace {

DocumentRecord* DocumentOfWindowObject(void* object) {
    return object ? static_cast<DocWindowRecord*>(object)->document : nullptr;
}

bool ShowsPage(void* object) {
    auto* record = static_cast<DocWindowRecord*>(object);
    return record && record->sheet && GetPageOrMasterKind(record->sheet, 0) == 0;
}

const ArrangeViewServices kArrangeViews = {&ShowsPage};

}  // namespace

void InstallWindowSeams() {
    InstallProgramWindowServices(&DocumentOfWindowObject);
    RegisterArrangeViewServices(&kArrangeViews);
}
