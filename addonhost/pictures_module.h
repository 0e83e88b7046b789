// The module of pictures and grouping (position 9 of the module table): at
// start-up step 2004 the block types of the data exchange and of the
// metafile conversion, at step 2009 the drop commands and the grouping
// commands.
#pragma once

#include "platform/types.h"

struct HandlerNode;

HandlerNode* CreatePicturesModule(DWORD);
