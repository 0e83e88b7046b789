// The universal or local name of a built-in function id, for the writers of
// formula text.
#pragma once

#include "platform/types.h"

// Copies the name (cut to size - 1); its length, or -1 when the id has none.
int FunctionNameOfId(WORD id, bool local, char* buffer, int size);
// The argument count a fixed call of the id takes (0 for an unknown id).
int FixedArgumentCount(WORD id);
