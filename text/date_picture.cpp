/*
 * Expands a date picture in one left-to-right pass. FormatDatePicture wraps the caller's buffer in
 * a BoundedText and hands it to a PictureWriter, whose Write cuts the picture into letter runs,
 * separators, quoted stretches and plain characters; Run turns a letter run into numbers, listed
 * names, era text or time. FormatDateWithPicture puts the conversion from a serial in front, and
 * FormatLongTime, which the T letter uses, also stands alone.
 */
#include "text/date_picture.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/text/text_helpers.h"
#include "text/name_list.h"
#include "text/text_bounds.h"

namespace {

constexpr SHORT kLine = 27700;  // trace lines of this file: kLine + line
constexpr size_t kNameMax = 64;

const char* OrEmpty(const char* text) { return text ? text : ""; }
const char* ShortDatePicture() { return rsvd_appcb.IntlShortDate ? rsvd_appcb.IntlShortDate : "M/d/yy"; }
const char* LongDatePicture() {
    return rsvd_appcb.IntlLongDate ? rsvd_appcb.IntlLongDate : "dddd, MMMM dd, yyyy";
}
char DateSeparator() { return rsvd_appcb.IntlDateSep ? rsvd_appcb.IntlDateSep : '/'; }
char TimeSeparator() { return rsvd_appcb.IntlTimeSep ? rsvd_appcb.IntlTimeSep : ':'; }

// A name of a name list, or the fallback list's when the list lacks it.
void AppendListName(BoundedText* out, UINT list, UINT fallback, int index) {
    char name[kNameMax];
    if (!LoadNameListItem(list, index, name, sizeof name) && fallback)
        LoadNameListItem(fallback, index, name, sizeof name);
    out->Append(name);
}

// Reads "1989/1/8" or "1989/1/8,names" as 1989, 1 and 8. The outputs are written only when the
// whole start date is valid.
bool ParseEraStart(const char* text, WORD* year, BYTE* month, BYTE* day) {
    char* end = nullptr;
    long y = std::strtol(text, &end, 10);
    if (end == text || *end != '/') return false;
    const char* at = end + 1;
    long m = std::strtol(at, &end, 10);
    if (end == at || *end != '/') return false;
    at = end + 1;
    long d = std::strtol(at, &end, 10);
    if (end == at || (*end && *end != ',')) return false;
    // A year below 100 counts from 1900, so 89 becomes 1989; the range check after it lets the
    // values fit WORD and BYTE.
    if (y < 100) y += 1900;
    if (y <= 0 || y > 65535 || m < 1 || m > 12 || d < 1 || d > 31) return false;
    *year = static_cast<WORD>(y);
    *month = static_cast<BYTE>(m);
    *day = static_cast<BYTE>(d);
    return true;
}

bool TakeEra(const char* entry, const DateValue& date, EraInfo* era) {
    if (!entry || !*entry) return false;
    char text[kEraTextMax];
    CopyTextBounded(text, sizeof text, entry, std::strlen(entry));
    WORD year;
    BYTE month, day;
    if (!ParseEraStart(text, &year, &month, &day)) return false;
    // Packing year, month and day into one number makes a plain comparison follow date order:
    // 1989/1/8 is 0x07C50108. A start on the date itself counts.
    DWORD start = static_cast<DWORD>(year) << 16 | month << 8 | day;
    DWORD when = static_cast<DWORD>(date.year) << 16 | date.month << 8 | date.day;
    if (start > when) return false;
    era->day = date.day;
    era->month = date.month;
    era->year = date.year;
    // Counts calendar years, not anniversaries: with a 1989 start, 1989 gives 1 and 1995 gives 7.
    era->eraYear = static_cast<WORD>(date.year - year + 1);
    // The copy comes before the split because names point into era->text. A plain copy of an
    // EraInfo would still point into the first one's text.
    std::memcpy(era->text, text, sizeof text);
    char* at = std::strchr(era->text, ',');
    // Each comma becomes a NUL and the name starts behind it: "1989/1/8,Heisei,H,He" gives Heisei,
    // H and He. Once the commas run out, the remaining names are "".
    for (const char*& name : era->names) {
        if (at) *at++ = 0;
        name = at ? at : "";
        if (at) at = std::strchr(at, ',');
    }
    return true;
}

// Filled by position as {date, out, depth}, so these three members must stay first and in this
// order. The date and the BoundedText are references and must outlive the writer.
struct PictureWriter {
    const DateValue& date;
    BoundedText& out;
    int depth;
    bool eraLooked = false;
    bool hasEra = false;
    EraInfo era{};

    // Looks the era up once per writer and remembers a miss as well, since FindEra reports an
    // error for each failed search.
    const EraInfo* Era() {
        if (!eraLooked) {
            eraLooked = true;
            hasEra = FindEra(date, &era) == 0;
        }
        return hasEra ? &era : nullptr;
    }

    void Number(int value, int count) { out.Format(count >= 2 ? "%02d" : "%d", value); }

    // count runs from 1 to the maximum Letter gives for the letter; the indexes into names rely on
    // that, so raising a maximum there needs a change here.
    void Run(char letter, int count) {
        switch (letter) {
        case 'd':
            switch (count) {
            case 1: Number(date.day, 1); break;
            case 2: Number(date.day, 2); break;
            case 3: AppendListName(&out, kShortDayNames, 0, date.weekday); break;
            case 4: AppendListName(&out, kLongDayNames, 0, date.weekday); break;
            // The international pictures in place; one level deep, so that a
            // picture naming itself cannot recurse.
            case 5: Nested(ShortDatePicture()); break;
            case 6: Nested(LongDatePicture()); break;
            }
            break;
        case 'w':
            if (count == 1) AppendListName(&out, kAltShortDayNames, kShortDayNames, date.weekday);
            else AppendListName(&out, kAltLongDayNames, kLongDayNames, date.weekday);
            break;
        case 'M':
            if (count <= 2) Number(date.month, count);
            else AppendListName(&out, count == 3 ? kShortMonthNames : kLongMonthNames, 0, date.month - 1);
            break;
        case 'y':
            if (count <= 2) Number(date.year % 100, 2);
            else Number(date.year, 1);
            break;
        case 'g':
            if (const EraInfo* e = Era()) out.Append(e->names[count - 1]);
            break;
        case 'G':
            // One step further than g: G picks names[1], as gg does, and GG names[2], as ggg does.
            if (const EraInfo* e = Era()) out.Append(e->names[count]);
            break;
        case 'e':
        case 'n':
            // With no era the full year stands in, while g and G write nothing.
            if (const EraInfo* e = Era()) Number(e->eraYear, count);
            else Number(date.year, 1);
            break;
        case 'H': Number(date.hour, count); break;
        case 'h': Number(Hour12(date), count); break;
        case 'm': Number(date.minute, count); break;
        case 's': Number(date.second, count); break;
        case 't': {
            const char* designator = AmPmDesignator(date);
            if (count == 1) {
                if (*designator) out.Append(designator, static_cast<size_t>(CharByteLength(designator)));
            } else {
                out.Append(designator);
            }
            break;
        }
        case 'T': {
            char time[kDatePictureOutput];
            FormatLongTime(date, time, sizeof time);
            out.Append(time);
            break;
        }
        }
    }

    void Nested(const char* picture) {
        // At depth 1 a ddddd or dddddd writes nothing at all. The inner writer shares out but does
        // its own era lookup.
        if (depth > 0) return;
        PictureWriter inner{date, out, depth + 1};
        inner.Write(picture);
    }

    // The letter class of a picture character and its longest run; 0 for
    // characters that are copied.
    static char Letter(char c, int* maxRun) {
        // Case matters for M and m, H and h, g and G, t and T. Elsewhere both cases are one class,
        // so "Dd" is a single run of two.
        switch (c) {
        case 'd': case 'D': *maxRun = 6; return 'd';
        case 'w': case 'W': *maxRun = 2; return 'w';
        case 'M': *maxRun = 4; return 'M';
        case 'y': case 'Y': *maxRun = 4; return 'y';
        case 'g': *maxRun = 3; return 'g';
        case 'G': *maxRun = 2; return 'G';
        case 'e': case 'E': *maxRun = 2; return 'e';
        case 'n': case 'N': *maxRun = 2; return 'n';
        case 'H': *maxRun = 2; return 'H';
        case 'h': *maxRun = 2; return 'h';
        case 'm': *maxRun = 2; return 'm';
        case 's': *maxRun = 2; return 's';
        case 't': *maxRun = 2; return 't';
        case 'T': *maxRun = 1; return 'T';
        default: return 0;
        }
    }

    void Write(const char* p) {
        while (*p && !out.full) {
            int maxRun = 0;
            char letter = Letter(*p, &maxRun);
            if (letter) {
                int count = 0;
                // A run longer than its maximum is split: yyyyyy becomes yyyy and yy, so 2005
                // gives 200505. A different letter makes Letter overwrite maxRun, but the
                // comparison then ends the loop.
                while (count < maxRun && *p && Letter(*p, &maxRun) == letter) {
                    ++count;
                    ++p;
                }
                Run(letter, count);
                continue;
            }
            char c = *p;
            if (c == '/') {
                out.Append(DateSeparator());
                ++p;
            } else if (c == ':') {
                out.Append(TimeSeparator());
                ++p;
            } else if (c == '"' || c == '\'') {
                ++p;
                while (*p && *p != c) {
                    // Inside quotes a backslash lets the quote character itself through; one that
                    // ends the picture is copied. An unclosed quote runs to the end.
                    if (*p == '\\' && p[1]) ++p;
                    int n = CharByteLength(p);
                    out.Append(p, static_cast<size_t>(n));
                    p += n;
                }
                if (*p) ++p;  // the closing quote
            } else if (c == '\\') {
                ++p;
                if (*p) {
                    int n = CharByteLength(p);
                    out.Append(p, static_cast<size_t>(n));
                    p += n;
                }
            } else {
                // Moves by whole characters so that a later byte of a multi-byte one is not read
                // as a letter or quote.
                int n = CharByteLength(p);
                out.Append(p, static_cast<size_t>(n));
                p += n;
            }
        }
    }
};

}  // namespace

const char* AmPmDesignator(const DateValue& date) {
    return OrEmpty(date.hour < 12 ? rsvd_appcb.IntlAMDesignator : rsvd_appcb.IntlPMDesignator);
}

int Hour12(const DateValue& date) {
    if (date.hour == 0) return 12;
    return date.hour > 12 ? date.hour - 12 : date.hour;
}

// The first match wins, not the latest start, so entries must stand newest first: a 1926 entry
// ahead of a 1989 one would claim a 1995 date.
ErrorCode FindEra(const DateValue& date, EraInfo* era) {
    if (TakeEra(rsvd_appcb.GengoData1, date, era) || TakeEra(rsvd_appcb.GengoData2, date, era)) return 0;
    char entry[kEraTextMax];
    for (int i = 0; LoadNameListItem(kEraEntries, i, entry, sizeof entry); ++i)
        if (TakeEra(entry, date, era)) return 0;
    return ReportError(1, nullptr, kLine + __LINE__);
}

char* FormatDatePicture(const DateValue& date, const char* picture, char* out, size_t size) {
    BoundedText text(out, size);
    PictureWriter writer{date, text, 0};
    writer.Write(picture ? picture : "");
    return text.at;
}

char* FormatLongTime(const DateValue& date, char* out, size_t size) {
    BoundedText text(out, size);
    char sep = TimeSeparator();
    bool zero = rsvd_appcb.IntlTimeLeadingZero != 0;
    const char* hourFormat = zero ? "%02d" : "%d";
    if (rsvd_appcb.IntlTimeFormat) {
        text.Format(hourFormat, date.hour);
        text.Format("%c%02d%c%02d", sep, date.minute, sep, date.second);
        return text.at;
    }
    const char* designator = AmPmDesignator(date);
    const char* blank = *designator ? " " : "";
    // A nonzero setting puts the designator in front, as in "PM 2:07:09"; the blank goes with it,
    // so an unset designator leaves no stray blank.
    if (rsvd_appcb.IntlTimeMarkPosn) {
        text.Append(designator);
        text.Append(blank);
    }
    text.Format(hourFormat, Hour12(date));
    text.Format("%c%02d%c%02d", sep, date.minute, sep, date.second);
    if (!rsvd_appcb.IntlTimeMarkPosn) {
        text.Append(blank);
        text.Append(designator);
    }
    return text.at;
}

ErrorCode FormatDateWithPicture(double serial, const char* picture, char* out, size_t size) {
    if (size) out[0] = 0;
    DateValue date;
    if (ErrorCode e = SerialToDateValue(serial, &date)) return e;
    FormatDatePicture(date, picture, out, size);
    return 0;
}
