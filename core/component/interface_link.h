// InterfaceLink: a one-pointer holder by which an object keeps another
// framework object as its linked child. The holder keeps the child's child
// link with one (internal) reference and has told the child who holds it.
#pragma once

#include "core/component/child_object.h"

struct InterfaceLink {
    IVChildLink* held = nullptr;
};

// Links the object's child link (its framework table, lookup kind 6) into
// the holder as Hold does; E_INVALIDARG, the holder left empty, for an
// object without one.
HRESULT LinkTo(InterfaceLink* holder, DWORD code, IUnknown* object, IVParentLink* cookie);
// Holds the interface in place of what is held: the interface is told
// (cookie, code) through SetParentLink and, when it agrees, referenced and
// kept. What was held before is detached (SetParentLink(0, 0)) and released.
// E_INVALIDARG when there is nothing to hold; on any failure the holder is
// left empty.
HRESULT Hold(InterfaceLink* holder, DWORD code, IVChildLink* link, IVParentLink* cookie);
// Detaches the held interface (SetParentLink(0, 0)), releases it and
// empties the holder; nothing when the holder is empty.
void Unlink(InterfaceLink* holder);
