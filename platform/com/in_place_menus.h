// What an object activated in place and its container share of menus and
// keys: the descriptor of a shared menu (which groups are whose), and the
// container's accelerators offered a key the object did not use.
#pragma once

#include "platform/com/ole_object.h"

// The descriptor of a shared menu made of the six groups' widths; 0 when
// there is no menu or no memory. The caller frees it with
// OleDestroyMenuDescriptor.
HOLEMENU OleCreateMenuDescriptor(HMENU shared, const OLEMENUGROUPWIDTHS* widths);
HRESULT OleDestroyMenuDescriptor(HOLEMENU descriptor);
// The shared menu and the widths a descriptor records; false for none.
bool ReadMenuDescriptor(HOLEMENU descriptor, HMENU* shared, OLEMENUGROUPWIDTHS* widths);
// S_OK when the key is one of the container's accelerators (the frame
// information's table) and the frame took it (its TranslateAccelerator
// with the command); S_FALSE otherwise.
HRESULT OleTranslateAccelerator(IOleInPlaceFrame* frame, const OLEINPLACEFRAMEINFO* info, MSG* message);
