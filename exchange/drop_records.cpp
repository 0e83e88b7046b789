/*
 * Copies a caller's raw bytes into a typed drop record, refusing those that do not fit.
 */
#include "exchange/drop_records.h"

#include <cmath>
#include <cstring>

#include "shell/actions/action.h"

namespace {

constexpr SHORT kLine = 31300;

template <class Record>
ErrorCode ReadRecord(const void* bytes, size_t held, Record* out) {
    // The bytes held are checked before the copy, so a short record is never read past its end.
    if (!bytes || !out || held < sizeof(Record)) return ReportError(kErrBadRecord, nullptr, kLine);
    std::memcpy(out, bytes, sizeof *out);
    if (out->length != sizeof(Record)) return ReportError(kErrBadRecord, nullptr, kLine + 1);
    return 0;
}

}  // namespace

ErrorCode ReadDropParams(const void* bytes, size_t held, DropParams* out) {
    if (ErrorCode e = ReadRecord(bytes, held, out)) return e;
    // The text record needs no such test, as its point is in integers.
    if (!std::isfinite(out->dropX) || !std::isfinite(out->dropY)) return ReportError(kErrBadRecord, nullptr, kLine + 2);
    return 0;
}

ErrorCode ReadTextDropParams(const void* bytes, size_t held, TextDropParams* out) { return ReadRecord(bytes, held, out); }

DropResultFields DropResultsOf(const DropParams& p) {
    DropResultFields r;
    // Copies the 12 bytes from offset 146 to the end at 158.
    std::memcpy(&r, p.result, sizeof r);
    return r;
}

void SetDropResults(DropParams* p, const DropResultFields& r) { std::memcpy(p->result, &r, sizeof r); }
