// A static line that shows a path shortened to the line's width with an
// ellipsis for the folders that do not fit.
#pragma once

#include "platform/types.h"

void SetCompactedItemText(HWND dialog, int id, const char* path);
