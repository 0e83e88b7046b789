#include "document/block_io.h"

#include <cstring>

namespace {

constexpr SHORT kLine = 10300;

ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

bool Compressing(const StoreFileRecord* record) {
    return record->currentEntry && (record->currentEntry->flags & kEntryFileMark);
}

// The end of the current entry's stored data in the target, never past its length.
DWORD StoredEnd(const StoreFileRecord* record) {
    const DirectoryEntry* e = record->currentEntry;
    if (!e) return record->length;
    uint64_t end = uint64_t(e->filePosition) + e->storedSize;
    return end < record->length ? static_cast<DWORD>(end) : record->length;
}

WORD WriteGroup(void* ctx, const BYTE* data, DWORD count) {
    auto* record = static_cast<StoreFileRecord*>(ctx);
    DWORD n = 0;
    ErrorCode err = WriteBuffered(record, data, count, &n);
    if (err) return err;
    return n == count ? 0 : Fail(kErrDiskFull, __LINE__);
}

// The decoder's input: the unread bytes of the read buffer, cut at the end of
// the current entry's stored data.
struct DecodeInput {
    LzssInput in;
    StoreFileRecord* record;
    const BYTE* pieceStart;
};

// Hands the consumed part of the current piece back to the record.
void CommitPiece(DecodeInput* d) {
    DWORD used = static_cast<DWORD>(d->in.cur - d->pieceStart);
    d->record->cursor += used;
    d->record->countLeft -= used;
    d->pieceStart = d->in.cur;
}

void SetPiece(DecodeInput* d) {
    StoreFileRecord* r = d->record;
    DWORD logical = LogicalPosition(r);
    DWORD end = StoredEnd(r);
    DWORD avail = logical < end ? end - logical : 0;
    if (avail > r->countLeft) avail = r->countLeft;
    d->pieceStart = r->cursor;
    d->in.cur = r->cursor;
    d->in.end = r->cursor + avail;
}

WORD RefillPiece(void* ctx, const BYTE** data, DWORD* count) {
    auto* d = static_cast<DecodeInput*>(ctx);
    StoreFileRecord* r = d->record;
    CommitPiece(d);
    *data = nullptr;
    *count = 0;
    if (LogicalPosition(r) >= StoredEnd(r)) return 0;  // the stored data ends here
    if (r->countLeft == 0) {
        BYTE first;
        ErrorCode err = RefillReadBuffer(r, &first);
        if (err == 1) return 0;
        if (err) return err;
        // Put the first byte back: the decoder reads the piece from its start.
        r->cursor--;
        r->countLeft++;
    }
    SetPiece(d);
    *data = d->in.cur;
    *count = static_cast<DWORD>(d->in.end - d->in.cur);
    return 0;
}

}  // namespace

void InitEncoder(StoreFileRecord* record) {
    if (record->encoder) LzssInitEncoder(record->encoder);
}

ErrorCode EncodeBytes(StoreFileRecord* record, const void* buffer, DWORD count) {
    if (!Compressing(record)) {
        DWORD n = 0;
        ErrorCode err = WriteBuffered(record, buffer, count, &n);
        if (err) return err;
        return n == count ? 0 : Fail(kErrDiskFull, __LINE__);
    }
    if (!record->encoder) return Fail(kErrNullRef, __LINE__);
    return LzssEncode(record->encoder, static_cast<const BYTE*>(buffer), count, WriteGroup, record);
}

ErrorCode FlushEncoder(StoreFileRecord* record) {
    if (!record->encoder) return Fail(kErrNullRef, __LINE__);
    return LzssFlushEncoder(record->encoder, WriteGroup, record);
}

void InitDecoder(StoreFileRecord* record) {
    if (record->decoder) LzssInitDecoder(record->decoder);
}

ErrorCode DecodeBytes(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead) {
    if (countRead) *countRead = 0;
    if (!Compressing(record)) {
        DWORD n = 0;
        ErrorCode err = ReadBuffered(record, buffer, count, &n);
        if (countRead) *countRead = n;
        if (err) return err;
        return n < count ? 1 : 0;
    }
    // The decoder keeps its place in the shared buffer between calls.
    if (!record->decoder || !record->bufferBase) return Fail(kErrNullRef, __LINE__);
    DecodeInput d;
    d.record = record;
    d.in.refill = RefillPiece;
    d.in.ctx = &d;
    SetPiece(&d);
    DWORD produced = 0;
    WORD err = LzssDecode(record->decoder, &d.in, static_cast<BYTE*>(buffer), count, &produced);
    CommitPiece(&d);
    if (countRead) *countRead = produced;
    if (err == 1) return 1;
    if (err) return err;
    return produced < count ? 1 : 0;
}

bool StoredBytesRemain(const StoreFileRecord* record) {
    if (LogicalPosition(record) < StoredEnd(record)) return true;
    // A match that the last request ended in still has bytes to give.
    const LzssDecoderState* st = record->decoder;
    return Compressing(record) && st && st->matchLength > st->matchCopied;
}

DWORD MaxDecodableBytes(const StoreFileRecord* record) {
    DWORD logical = LogicalPosition(record);
    DWORD end = StoredEnd(record);
    uint64_t left = logical < end ? end - logical : 0;
    if (!Compressing(record)) return static_cast<DWORD>(left);
    // A flag byte and eight codes of two bytes give at most 8 x 18 bytes.
    uint64_t most = left * 9 + kLzssLookAhead;
    const LzssDecoderState* st = record->decoder;
    if (st && st->matchLength > st->matchCopied) most += st->matchLength - st->matchCopied;
    return most > 0xFFFFFFFFull ? 0xFFFFFFFFu : static_cast<DWORD>(most);
}
