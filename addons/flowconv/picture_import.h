// Picture import through the graphic filter library: the filter file for
// the picture's type reads the file and delivers it as graphic elements
// through the element callback, which hands each to the element table
// (elements/); the filter's status becomes one of the converter's results.
#pragma once

#include "addons/flowconv/drawing_context.h"
#include "platform/types.h"

// The filter library, then the filter file (full paths), the three entries
// by name, one ImportFile of the picture; everything released in reverse.
// A result of the conversion driver: 0, 272 when the library or the filter
// does not load or lacks an entry, 515 without memory, or the mapped status.
int ImportWithFilter(DrawingContext* context, const char* pictureFile, const char* libraryPath,
                     const char* filterPath);

// Registers ImportWithFilter with the conversion driver.
void RegisterPictureImport();

// The filter's status as a result of the conversion driver.
int MapFilterError(int status);

// The element callback given to the filter: requests 0 start, 1 read,
// 2 element, -1 end, -2 version.
extern "C" LONG FilterElementCallback(SHORT request, void* data, WORD size);
