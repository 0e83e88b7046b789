// Item monikers and generic composites: a name inside a container (the
// container binds it through IOleItemContainer), a sequence of monikers
// read left to right (a document's file moniker, then the item within it),
// and the parsing of a display name into such a composite.
#pragma once

#include "platform/com/moniker.h"

constexpr CLSID CLSID_ItemMoniker = {0x00000304, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_CompositeMoniker = {0x00000309, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr DWORD MKSYS_GENERICCOMPOSITE = 1;
constexpr DWORD MKSYS_ITEMMONIKER = 4;
constexpr HRESULT MK_E_SYNTAX = PLEXA_HR(0x800401E4u);
constexpr HRESULT MK_E_NEEDGENERIC = PLEXA_HR(0x800401E2u);

// The longest item name and delimiter an item moniker holds, in characters.
constexpr size_t kItemMonikerMaxChars = 4096;

// The item's display name is the delimiter followed by the item; items
// compare without case. Null, empty or over-long text gives E_INVALIDARG.
HRESULT CreateItemMoniker(LPCOLESTR delimiter, LPCOLESTR item, IMoniker** out);
// first then rest, flattened (a composite's parts are simple monikers); one
// of them null gives the other, AddRef'd; both null E_INVALIDARG.
HRESULT CreateGenericComposite(IMoniker* first, IMoniker* rest, IMoniker** out);
// The parts of a moniker, left to right (a simple moniker is its own one
// part), each with a reference the caller releases.
HRESULT MonikerParts(IMoniker* moniker, IMoniker*** parts, ULONG* count);

// Parses a display name: its longest leading path that names a running
// document (ending at the name's end, '!' or '\\') becomes a file moniker,
// and the running document parses what follows (IParseDisplayName) into
// the rest of the composite. A name without such a document gives its
// part up to the first '!' as a file moniker when nothing follows, else
// MK_E_UNAVAILABLE. eaten counts the characters used; 0 on failure.
HRESULT MkParseDisplayName(IBindCtx* context, LPCOLESTR name, ULONG* eaten, IMoniker** out);
// Binds a moniker in a new bind context.
HRESULT BindMoniker(IMoniker* moniker, DWORD options, REFIID riid, void** ppv);
