#include "platform/comdlg/own_layout.h"

#include "platform/kernel/memory.h"
#include "platform/user/dialogs/dialogs.h"
#include "platform/user/windows/window.h"

namespace {

void Word(std::vector<BYTE>& b, WORD w) {
    b.push_back(static_cast<BYTE>(w & 0xFF));
    b.push_back(static_cast<BYTE>(w >> 8));
}
void Dword(std::vector<BYTE>& b, DWORD d) {
    Word(b, static_cast<WORD>(d & 0xFFFF));
    Word(b, static_cast<WORD>(d >> 16));
}
void Text(std::vector<BYTE>& b, const char* s) {
    for (; *s; ++s) Word(b, static_cast<BYTE>(*s));
    Word(b, 0);
}

}  // namespace

std::vector<BYTE> BuildOwnLayout(const char* title, short cx, short cy, const LayoutItem* items, size_t count) {
    std::vector<BYTE> b;
    Dword(b, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT);
    Dword(b, 0);
    Word(b, static_cast<WORD>(count));
    for (short v : {short(0), short(0), cx, cy}) Word(b, static_cast<WORD>(v));
    Word(b, 0);  // no menu
    Word(b, 0);  // the dialog class
    Text(b, title);
    Word(b, 8);
    Text(b, "MS Sans Serif");
    for (size_t i = 0; i < count; ++i) {
        const LayoutItem& it = items[i];
        while (b.size() % 4) b.push_back(0);
        Dword(b, it.style | WS_CHILD | WS_VISIBLE);
        Dword(b, 0);
        for (short v : {it.x, it.y, it.cx, it.cy}) Word(b, static_cast<WORD>(v));
        Word(b, static_cast<WORD>(it.id));
        Text(b, it.className);
        Text(b, it.text);
        Word(b, 0);
    }
    return b;
}

INT_PTR RunTemplate(DWORD flags, DWORD byHandle, DWORD byName, HGLOBAL block, HINSTANCE instance, LPCSTR name,
                    HWND owner, DLGPROC proc, LPARAM data, const std::vector<BYTE>& own, bool* noTemplate) {
    *noTemplate = false;
    if (flags & byHandle) {
        const BYTE* bytes = block ? static_cast<const BYTE*>(GlobalLock(block)) : nullptr;
        if (!bytes) return *noTemplate = true, -1;
        const INT_PTR r = DialogBoxIndirectParamA(instance, bytes, static_cast<DWORD>(GlobalSize(block)), owner, proc, data);
        GlobalUnlock(block);
        if (r == -1) *noTemplate = true;
        return r;
    }
    if ((flags & byName) && name) {
        const INT_PTR r = DialogBoxParamA(instance, name, owner, proc, data);
        if (r == -1) *noTemplate = true;
        return r;
    }
    return DialogBoxIndirectParamA(0, own.data(), static_cast<DWORD>(own.size()), owner, proc, data);
}
