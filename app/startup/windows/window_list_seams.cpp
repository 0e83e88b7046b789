#include "app/startup/windows/window_list_seams.h"

#include "core/component/hresult_map.h"
#include "document/documents/doc_windows.h"
#include "sheet/stencil_records.h"
#include "shell/windows/mdi_child_window.h"

namespace {

HWND WindowOfRecord(void* record) { return record ? static_cast<DocWindowRecord*>(record)->window : 0; }
void ShowFloating(HWND window, WORD flag) { SetFloatingShown(window, flag != 0); }

const StencilRecordServices kStencilRecords = {WindowOfRecord, ShowFloating, MapHresultToError};

}  // namespace

void InstallWindowListSeams() { RegisterStencilRecordServices(&kStencilRecords); }
