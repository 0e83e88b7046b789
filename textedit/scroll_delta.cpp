#include "textedit/scroll_delta.h"

INT RoundAwayTo8(INT v) { return v >= 0 ? (v + 7) / 8 * 8 : (v - 7) / 8 * 8; }

INT ScrollDelta(INT c0, INT c1, INT w0, INT w1, INT b0, INT b1) {
    if (c0 >= w0 && c1 <= w1) return 0;
    const auto fits = [&](INT lo, INT hi, INT d) { return lo + d >= w0 && hi + d <= w1; };
    // What brings the whole text area in, rounded when it still fits.
    const INT d = b0 < w0 ? w0 - b0 : w1 - b1;
    if (const INT r = RoundAwayTo8(d); fits(b0, b1, r)) return r;
    if (fits(b0, b1, d)) return d;
    // Else what brings the caret in.
    const INT e = c0 < w0 ? w0 - c0 : w1 - c1;
    if (const INT re = RoundAwayTo8(e); fits(c0, c1, re)) return re;
    if (c0 + e < w0) return w0 - c0;
    if (c1 + e <= w1) return e;
    return w0 - c0;
}
