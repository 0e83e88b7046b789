#include "platform/comdlg/common_dialogs.h"

namespace {

// Each dialog comes with the program's own layout of it; until then it
// cannot be shown.
template <typename Record>
BOOL Run(Record* record) {
    if (!record || record->lStructSize != sizeof(Record)) {
        SetCommDlgExtendedError(CDERR_STRUCTSIZE);
        return FALSE;
    }
    SetCommDlgExtendedError(CDERR_DIALOGFAILURE);
    return FALSE;
}

}  // namespace

BOOL ChooseColorA(CHOOSECOLORA* record) { return Run(record); }
