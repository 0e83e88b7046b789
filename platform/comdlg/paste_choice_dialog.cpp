#include "platform/comdlg/paste_choice_dialog.h"

#include <string>
#include <vector>

#include "platform/kernel/memory.h"
#include "platform/user/dialogs/control_messages.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"
#include "platform/user/windows/window.h"

namespace {

// The dialog running (one at a time: it is modal) and the entries it lists.
struct Running {
    OLEUIPASTESPECIALA* record = nullptr;
    std::vector<int> listed;  // the entry of each line of the list
    std::string typeName;
} g_run;

// The source's type name, from its Object Descriptor when it has one.
std::string SourceTypeName(IDataObject* data) {
    const WORD descriptor = static_cast<WORD>(RegisterClipboardFormatA("Object Descriptor"));
    FORMATETC f{descriptor, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    STGMEDIUM m{};
    std::string name;
    if (descriptor && SUCCEEDED(data->GetData(&f, &m)) && m.tymed == TYMED_HGLOBAL && m.hGlobal) {
        if (const void* p = GlobalLock(m.hGlobal)) {
            OBJECTDESCRIPTOR d{};
            std::u16string type, source;
            if (ReadObjectDescriptor(p, GlobalSize(m.hGlobal), &d, &type, &source))
                for (char16_t c : type) name += c < 0x100 ? static_cast<char>(c) : '?';
            GlobalUnlock(m.hGlobal);
        }
    }
    ReleaseStgMedium(&m);
    return name.empty() ? "Object" : name;
}

std::string LineOf(const char* format, const std::string& typeName) {
    std::string s = format ? format : "";
    const size_t at = s.find("%s");
    if (at != std::string::npos) s.replace(at, 2, typeName);
    return s;
}

void ShowResult(HWND dialog) {
    const LRESULT line = SendDlgItemMessageA(dialog, kPasteSpecialList, LB_GETCURSEL, 0, 0);
    const OLEUIPASTESPECIALA& r = *g_run.record;
    const bool chosen = line >= 0 && static_cast<size_t>(line) < g_run.listed.size();
    SetDlgItemTextA(dialog, kPasteSpecialResult,
                    chosen ? LineOf(r.arrPasteEntries[g_run.listed[line]].lpstrResultText, g_run.typeName).c_str() : "");
    EnableWindow(GetDlgItem(dialog, IDOK), chosen);
}

INT_PTR PasteSpecialProc(HWND dialog, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG: {
        OLEUIPASTESPECIALA& r = *g_run.record;
        if (r.lpszCaption) SetWindowTextA(dialog, r.lpszCaption);
        g_run.typeName = SourceTypeName(r.lpSrcDataObj);
        SetDlgItemTextA(dialog, kPasteSpecialSource, g_run.typeName.c_str());
        for (int i = 0; i < r.cPasteEntries; ++i) {
            OLEUIPASTEENTRYA& e = r.arrPasteEntries[i];
            FORMATETC f = e.fmtetc;
            e.dwScratchSpace = f.cfFormat && r.lpSrcDataObj->QueryGetData(&f) == S_OK;
            if (!e.dwScratchSpace) continue;
            SendDlgItemMessageA(dialog, kPasteSpecialList, LB_ADDSTRING, 0,
                                reinterpret_cast<LPARAM>(LineOf(e.lpstrFormatName, g_run.typeName).c_str()));
            g_run.listed.push_back(i);
        }
        SendDlgItemMessageA(dialog, kPasteSpecialList, LB_SETCURSEL, 0, 0);
        ShowResult(dialog);
        return TRUE;
    }
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        if (id == kPasteSpecialList && code == LBN_SELCHANGE) {
            ShowResult(dialog);
            return TRUE;
        }
        if (id == IDOK || (id == kPasteSpecialList && code == LBN_DBLCLK)) {
            const LRESULT line = SendDlgItemMessageA(dialog, kPasteSpecialList, LB_GETCURSEL, 0, 0);
            if (line < 0 || static_cast<size_t>(line) >= g_run.listed.size()) return TRUE;
            g_run.record->nSelectedIndex = g_run.listed[line];
            EndDialog(dialog, OLEUI_OK);
            return TRUE;
        }
        if (id == IDCANCEL) {
            EndDialog(dialog, OLEUI_CANCEL);
            return TRUE;
        }
        return FALSE;
    }
    default: return FALSE;
    }
}

}  // namespace

UINT OleUIPasteSpecialA(OLEUIPASTESPECIALA* r) {
    if (!r || r->cbStruct != sizeof *r) return OLEUI_ERR_STRUCTURESIZE;
    if (!r->lpSrcDataObj) return OLEUI_IOERR_SRCDATAOBJECTINVALID;
    if (r->cPasteEntries < 0 || (r->cPasteEntries && !r->arrPasteEntries)) return OLEUI_IOERR_ARRPASTEENTRIESINVALID;
    if (g_run.record) return OLEUI_CANCEL;  // one at a time
    r->nSelectedIndex = -1;
    r->fLink = FALSE;
    g_run = Running{};
    g_run.record = r;
    const INT_PTR answer = DialogBoxParamA(r->hInstance, r->lpszTemplate, r->hWndOwner, &PasteSpecialProc, 0);
    g_run = Running{};
    if (answer == -1) return OLEUI_ERR_FINDTEMPLATE;
    return answer == OLEUI_OK ? OLEUI_OK : OLEUI_CANCEL;
}
