#include "core/text/bstr_holder.h"

#include "core/text/text_helpers.h"

BstrHolder::BstrHolder(const char* ansi) : text(ansi ? AnsiToBstr(ansi) : nullptr) {}

BstrHolder::~BstrHolder() { ClearBstrHolder(this); }

void ClearBstrHolder(BstrHolder* holder) {
    if (!holder || !holder->text) return;
    BSTR old = holder->text;
    holder->text = nullptr;
    FreeBstr(old);
}

HRESULT AssignBstr(BstrHolder* holder, BSTR text) {
    if (!holder) return E_POINTER;
    BSTR copy = nullptr;
    if (text) {
        copy = SysAllocStringLen(text, SysStringLen(text));
        if (!copy) return E_OUTOFMEMORY;
    }
    ClearBstrHolder(holder);
    holder->text = copy;
    return S_OK;
}

HRESULT AssignBstrFromAnsi(BstrHolder* holder, const char* ansi) {
    if (!holder) return E_POINTER;
    BSTR copy = nullptr;
    if (ansi) {
        copy = AnsiToBstr(ansi);
        if (!copy) return E_OUTOFMEMORY;
    }
    ClearBstrHolder(holder);
    holder->text = copy;
    return S_OK;
}

BSTR GetBstrHolderText(const BstrHolder* holder) { return holder ? holder->text : nullptr; }

BSTR CopyBstrHolderOut(const BstrHolder* holder) {
    return holder && holder->text ? SysAllocString(holder->text) : nullptr;
}

void CopyBstrHolderToAnsi(const BstrHolder* holder, char* buffer, int size) {
    if (!buffer || size <= 0) return;
    static const WCHAR kEmpty[] = {0};
    WideToAnsiBuf(holder && holder->text ? holder->text : kEmpty, buffer, size);
}
