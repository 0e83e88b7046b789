// BstrHolder: the one-word holder of a BSTR that framework classes use for
// their text members (null when nothing is held).
#pragma once

#include "platform/oleaut/bstr.h"

class BstrHolder {
public:
    BstrHolder() = default;
    // A copy of the ANSI text (null text: nothing held).
    explicit BstrHolder(const char* ansi);
    ~BstrHolder();
    BstrHolder(const BstrHolder&) = delete;
    BstrHolder& operator=(const BstrHolder&) = delete;

    BSTR text = nullptr;
};
static_assert(sizeof(BstrHolder) == sizeof(BSTR));

void ClearBstrHolder(BstrHolder* holder);
// Free the old text and keep a copy of the new one (embedded NULs kept; the
// text may be the one held). E_OUTOFMEMORY leaves the old text.
HRESULT AssignBstr(BstrHolder* holder, BSTR text);
HRESULT AssignBstrFromAnsi(BstrHolder* holder, const char* ansi);
// The held BSTR, not copied.
BSTR GetBstrHolderText(const BstrHolder* holder);
// A new copy for the caller (SysAllocString); null when nothing is held.
BSTR CopyBstrHolderOut(const BstrHolder* holder);
// The text in the ANSI code page, cut to the buffer (empty when none held).
void CopyBstrHolderToAnsi(const BstrHolder* holder, char* buffer, int size);
