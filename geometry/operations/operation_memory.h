// The memory of the shape operations' temporaries on one thread. An
// operation makes and drops thousands of contour pieces and rebuilds the
// broad phase's boxes after every cutting: the pieces' blocks are kept while
// any piece of the thread lives (and go back to the heap with the last one),
// a few buffers of up to 256 KB for the next use.
#pragma once

#include <cstddef>

// A block of the size of a piece; null when memory is short.
void* TakePieceBlock();
void GivePieceBlock(void* block);

// A buffer of at least `bytes`, its contents undefined (*room its size);
// null when memory is short.
void* TakeScratch(size_t bytes, size_t* room);
void GiveScratch(void* buffer, size_t room);
