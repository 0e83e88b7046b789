// The types of this layer's VARIANTs, for the variant functions and the
// conversions. Used inside platform/oleaut only.
#pragma once

#include "platform/oleaut/variant.h"

// The types a VARIANT may hold by value, which are also the types it may be
// converted to.
bool IsVariantValueType(VARTYPE vt);

// Puts value, which the caller owns, in place of dest's value (cleared
// first). When dest cannot be cleared, value is cleared and the failure
// returned.
HRESULT VariantReplace(VARIANTARG* dest, VARIANT* value);
