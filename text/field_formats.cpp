/*
 * Maps the one-byte format codes of text fields to their output. Number codes only pick a record
 * of digits, unit and flags; date codes are written out after one conversion of the serial, partly
 * with printf formats and partly through the picture and long-time writers of text/date_picture.h;
 * case codes change finished text in place.
 */
#include "text/field_formats.h"

#include <cstring>

#include "core/base/app_control_block.h"
#include "platform/kernel/locale.h"
#include "text/date_picture.h"
#include "text/format_flags.h"
#include "text/name_list.h"
#include "text/text_bounds.h"
#include "text/units.h"

namespace {

// The index is the format code, so rows must not move. Code 5, for example, is one digit with
// flags 0x0A11: trailing zeros kept (0x0800), a blank before the name (0x0200), lower case
// (0x0010) and abbreviated unit names (1).
constexpr FieldNumberFormatRecord kNumberFormats[19] = {
    {4, kUnitDefaultDrawing, 0x0008}, {4, kUnitDefaultDrawing, 0x0211}, {0, kUnitDefaultDrawing, 0x0008},
    {0, kUnitDefaultDrawing, 0x0211}, {1, kUnitDefaultDrawing, 0x0808}, {1, kUnitDefaultDrawing, 0x0A11},
    {2, kUnitDefaultDrawing, 0x0808}, {2, kUnitDefaultDrawing, 0x0A11}, {3, kUnitDefaultDrawing, 0x0808},
    {3, kUnitDefaultDrawing, 0x0A11}, {3, kUnitFeetInches, 0x0132},     {4, kUnitRadians, 0x0311},
    {2, kUnitDegrees, 0x0311},        {1, kUnitFeetInches, 0x4532},     {2, kUnitFeetInches, 0x4532},
    {1, kUnitDefaultDrawing, 0x4638}, {1, kUnitDefaultDrawing, 0x4631}, {2, kUnitDefaultDrawing, 0x4638},
    {2, kUnitDefaultDrawing, 0x4631},
};

void AppendMonth(BoundedText* out, UINT list, int month) {
    char name[64];
    // Months count from 1, list items from 0.
    LoadNameListItem(list, month - 1, name, sizeof name);
    out->Append(name);
}

}  // namespace

FieldNumberFormatRecord FieldNumberFormat(BYTE format) {
    if (format < 19) return kNumberFormats[format];
    return {rsvd_appcb.MeasurementDigits_SheetVal, kUnitDefaultDrawing, rsvd_appcb.MeasurementFlags_SheetVal};
}

void FormatDateTimeField(double serial, BYTE format, char* out, size_t size) {
    BoundedText text(out, size);
    DateValue d;
    if (SerialToDateValue(serial, &d)) return;
    const char ds = rsvd_appcb.IntlDateSep ? rsvd_appcb.IntlDateSep : '/';
    const char ts = rsvd_appcb.IntlTimeSep ? rsvd_appcb.IntlTimeSep : ':';
    const char* shortDate = rsvd_appcb.IntlShortDate ? rsvd_appcb.IntlShortDate : "M/d/yy";
    const char* longDate = rsvd_appcb.IntlLongDate ? rsvd_appcb.IntlLongDate : "dddd, MMMM dd, yyyy";
    const int yy = d.year % 100, h12 = Hour12(d);
    const char* ampm = AmPmDesignator(d);
    char part[kDatePictureOutput];
    switch (format) {
    // The picture writer and FormatLongTime open their own BoundedText on out, so these cases
    // return at once; anything appended to text afterwards would start over at the head of out.
    case 20: FormatDatePicture(d, shortDate, out, size); return;
    case 21: FormatDatePicture(d, longDate, out, size); return;
    case 22: text.Format("%d%c%d%c%02d", d.month, ds, d.day, ds, yy); break;
    case 23: text.Format("%02d%c%02d%c%02d", d.month, ds, d.day, ds, yy); break;
    case 24:
    case 25:
        AppendMonth(&text, format == 24 ? kShortMonthNames : kLongMonthNames, d.month);
        text.Format(" %d, %d", d.day, d.year);
        break;
    case 26: text.Format("%d%c%d%c%02d", d.day, ds, d.month, ds, yy); break;
    case 27: text.Format("%02d%c%02d%c%02d", d.day, ds, d.month, ds, yy); break;
    case 28:
    case 29:
        text.Format("%d ", d.day);
        AppendMonth(&text, format == 28 ? kShortMonthNames : kLongMonthNames, d.month);
        text.Format(", %d", d.year);
        break;
    case 30: FormatLongTime(d, out, size); return;
    case 31: text.Format("%d%c%02d", h12, ts, d.minute); break;
    case 32: text.Format("%02d%c%02d", h12, ts, d.minute); break;
    // 33 and 48 give the same 24-hour text, 9:05 for five past nine; 34 pads the hour to 09:05.
    case 33:
    case 48: text.Format("%d%c%02d", d.hour, ts, d.minute); break;
    case 34: text.Format("%02d%c%02d", d.hour, ts, d.minute); break;
    case 35:
    case 36:
        text.Format(format == 35 ? "%d%c%02d" : "%02d%c%02d", h12, ts, d.minute);
        // No designator, no blank; 46 and 47 write their blank either way.
        if (*ampm) text.Append(' ');
        text.Append(ampm);
        break;
    // These codes share the unpadded year-month-day form, 1996/3/5 with the default separator.
    case 40: case 41: case 42: case 43: case 44:
        text.Format("%d%c%d%c%d", d.year, ds, d.month, ds, d.day);
        break;
    case 45: text.Format("%02d%c%02d%c%02d", yy, ds, d.month, ds, d.day); break;
    case 46:
        text.Format("%d%c%02d ", h12, ts, d.minute);
        text.Append(ampm);
        break;
    case 47:
        text.Append(ampm);
        text.Format(" %d%c%02d", h12, ts, d.minute);
        break;
    default:
        // Both writers start at the head of their buffer, so date and time go through part in turn
        // and are appended.
        FormatDatePicture(d, shortDate, part, sizeof part);
        text.Append(part);
        text.Append(' ');
        FormatLongTime(d, part, sizeof part);
        text.Append(part);
        break;
    }
}

void ConvertFieldCase(char* text, BYTE format) {
    if (!*text) return;
    DWORD length = static_cast<DWORD>(std::strlen(text));
    // Any code other than 38 and 39 leaves the text as it is.
    if (format == kFieldFormatLower) CharLowerBuffA(text, length);
    else if (format == kFieldFormatUpper) CharUpperBuffA(text, length);
}
