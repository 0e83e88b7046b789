/*
 * Gives the readers one place to check a picture's claimed dimensions and allocate its zeroed
 * rows.
 */
#include "addonhost/filters/kit/kit_image.h"

#include "addonhost/filters/filter_interface.h"

int SizeKitImage(KitImage* image, long long width, long long height) {
    if (width <= 0 || height <= 0) return kFilterUnrecognised;
    // Each side is checked before the product, so the multiplication stays within 2^52 and cannot
    // overflow.
    if (width > kKitMaxPixels || height > kKitMaxPixels || width * height > kKitMaxPixels) return kFilterTooBig;
    image->width = static_cast<int>(width);
    image->height = static_cast<int>(height);
    image->rgb.assign(static_cast<size_t>(width * height * 3), 0);
    return kFilterOk;
}
