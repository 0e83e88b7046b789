/*
 * Connects the picture formatter to the FORMAT function through a table of four callbacks, one for
 * each kind of value. Each callback formats into its own PictureFormatter and hands the result to
 * Output, which fills the caller's buffer and passes the error code on.
 */
#include "fields/picture_functions.h"

#include "formula/functions/text_functions.h"
#include "text/picture_format.h"
#include "text/text_bounds.h"
#include "text/units.h"

namespace {

// On an error the buffer gets an empty text, so no half-made output is left in it. A size of 0 or
// less writes nothing.
ErrorCode Output(ErrorCode e, const PictureFormatter& f, char* out, int size) {
    if (size > 0) CopyTextBounded(out, static_cast<size_t>(size), e ? "" : f.output.Text(), e ? 0 : f.output.ByteLength());
    return e;
}

ErrorCode PictureNumber(double value, const char* picture, char* out, int size) {
    PictureFormatter f;
    return Output(FormatNumberByPicture(&f, value, picture), f, out, size);
}

ErrorCode PictureMeasure(double value, BYTE unit, const char* picture, char* out, int size) {
    UnitParts parts;
    BuildUnitParts(&parts, unit, value);
    PictureFormatter f;
    return Output(FormatUnitsByPicture(&f, parts, picture), f, out, size);
}

ErrorCode PictureText(const char* text, const char* picture, char* out, int size) {
    PictureFormatter f;
    return Output(FormatTextByPicture(&f, text, picture), f, out, size);
}

// A value that is neither number nor text takes the fourth section alone.
ErrorCode PictureNoValue(const char* picture, char* out, int size) {
    PictureFormatter f;
    if (!HasTextSection(picture)) return Output(1, f, out, size);
    return Output(FormatTextByPicture(&f, nullptr, picture), f, out, size);
}

const PictureFormatServices kPictures = {PictureNumber, PictureMeasure, PictureText, PictureNoValue};
// The initializer registers the table while the library loads; kPictures holds only function
// addresses, so it is ready by then.
const bool kRegistered = (RegisterPictureFunctions(), true);

}  // namespace

void RegisterPictureFunctions() {
    (void)kRegistered;
    RegisterPictureFormatServices(&kPictures);
}
