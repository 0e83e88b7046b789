// The filter kit's picture in memory: top-down rows of 8-bit red, green and
// blue, and its resolution. Readers fill it from a file's bytes, read only
// within their length; writers make a file's bytes of it.
#pragma once

#include <cstddef>
#include <vector>

#include "addonhost/filters/filter_interface.h"
#include "platform/types.h"

struct KitImage {
    int width = 0;
    int height = 0;
    int pixelsPerInch = 96;
    std::vector<BYTE> rgb;  // width * 3 bytes a row, no padding
};

// The largest picture a reader makes, in pixels (a file claiming more is too big).
constexpr long long kKitMaxPixels = 64LL * 1024 * 1024;

// A file of the picture could not be read.
constexpr int kFilterReadFailed = 5321;

// Each gives a filter result: 0, 5301 for bytes that are not a readable
// picture of the format, 5302 for one too big, 5320 when writing failed.
using KitReader = int (*)(const BYTE* bytes, size_t size, KitImage* out);
using KitWriter = int (*)(const KitImage& image, std::vector<BYTE>* out);

// Sizes the image's rows; 5302 past the limit, 5301 for dimensions that are not positive.
int SizeKitImage(KitImage* image, long long width, long long height);
