// The documents' own summary table registered alone, as the tests of the
// documents and their dialogs need it; the program registers it with its
// additions at start-up.
#pragma once

#include "document/documents/summary_services.h"

inline void InstallDocumentSummaryServices() {
    static const DocumentSummaryServices kServices = MakeDocumentSummaryServices();
    RegisterDocumentSummaryServices(&kServices);
}
