// Arbitrary Data2 and Data3 texts walked by every store operation: the
// first byte splits the rest into the two texts (each byte one character),
// the next few pick names, positions and group codes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "shapedb/records.h"

namespace {

void Check(bool ok) {
    if (!ok) std::abort();
}

// start is the longer of the two texts before the first change, so both are held to one bound even
// when a record moves between them.
void Limits(const CellTexts& t, size_t start) {
    // Nothing grows a text to the limit; a text already past it only shrinks.
    Check(t.data2.size() < kCellTextLimit || t.data2.size() <= start);
    Check(t.data3.size() < kCellTextLimit || t.data3.size() <= start);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 4) return 0;
    // Gives 1000 to 1071, which spans the known codes and gaps such as 1006 that EncodeXDataText
    // refuses.
    const int wanted = 1000 + data[1] % 72;
    // Positions 0 to 5: 0 lies before the first record, and the high ones often lie past the last.
    const long position = data[2] % 6;
    // Scales the first byte to the payload: 0 puts everything in Data3, 255 everything in Data2,
    // and 128 with ten bytes puts five in each.
    const size_t split = std::min<size_t>(data[0] * (size - 3) / 255, size - 3);
    CellTexts t;
    for (size_t i = 3; i < size; ++i) (i - 3 < split ? t.data2 : t.data3).push_back(static_cast<char16_t>(data[i]));
    const size_t start = std::max(t.data2.size(), t.data3.size());

    unsigned changed = 0;
    const long attributes = CountAttributes(t);
    WideText name;
    long walked = 0;
    // A repeated name leads back to its first position, so A, B, A would circle without end; the
    // bound on walked stops it.
    for (const WideText* at = nullptr; NextAttributeName(t, at, &name) && walked <= attributes; at = &name) ++walked;
    for (long p = 0; p <= attributes + 1; ++p) {
        WideText n;
        AttributeFields f;
        if (AttributeAt(t, p, &n, &f)) {
            Check(FindAttribute(t, n, nullptr));
            // Not compared with p, because a duplicate name answers with the position of its first
            // record.
            Check(AttributePosition(t, n) >= 1);
        }
    }
    std::vector<WideText> apps = AppNames(t);
    Check(CountApps(t) == static_cast<long>(apps.size()));
    for (const WideText& app : apps) {
        long values = CountAppValues(t, app);
        Check(values >= 1);
        for (long p = 1; p <= values; ++p) {
            XDataValue v;
            int stored = 0;
            if (SUCCEEDED(ReadAppValue(t, app, p, wanted, &v, &stored))) {
                WideText encoded;
                Check(EncodeXDataText(app, v, &encoded));
                // The stored code is compared, not wanted: asking for 1010 may read a 1011.
                XDataValue again;
                Check(DecodeXDataText(encoded, &again) && again.group == v.group);
            }
        }
    }
    WideText first = apps.empty() ? WideText(u"A") : apps[0];
    ChangeAppValueType(t, first, position, wanted, &changed);
    Limits(t, start);
    XDataValue v;
    v.group = wanted;
    v.text = u"x";
    v.bytes = "\x01\xff";
    ReplaceAppValue(t, first, position, v, &changed);
    Limits(t, start);
    // One past the last value, so this call appends where the one above replaces.
    AppendAppValue(t, first, CountAppValues(t, first) + 1, v, &changed);
    Limits(t, start);
    DeleteAppValue(t, first, position, &changed);
    WideText value = u"v", prompt = u"p";
    AttributeFields f;
    if (AttributeAt(t, position, &name, &f)) {
        WriteAttribute(t, name, &value, nullptr, &prompt, false, &changed);
        Limits(t, start);
        DeleteAttribute(t, name, &changed);
    }
    WriteAttribute(t, u"NEW", &value, nullptr, nullptr, true, &changed);
    Limits(t, start);
    BalanceCellTexts(t, &changed);
    DeleteApp(t, first, &changed);
    // Holds even when the texts spelled the application in several cases, since names match
    // without case.
    Check(CountAppValues(t, first) == 0);
    return 0;
}
