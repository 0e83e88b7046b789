/*
 * Moves bytes between a store and its open target, which is a file, a stream or a memory image.
 * The raw functions work on the target and advance position; the buffered ones serve small
 * transfers from a shared buffer and call the raw ones when it runs empty or full. One read buffer
 * and one write buffer serve all records, each with a single owner at a time. Set mode before
 * TakeFileBuffer, and flush a writing record before ReleaseFileBuffers, which discards what is
 * still buffered.
 */
#include "document/file_record.h"

#include <cstring>

#include "core/component/hresult_map.h"
#include "core/files/file_services.h"
#include "document/file_header.h"
#include "document/store/save_faults.h"
#include "document/store/store_writer.h"
#include "platform/kernel/memory.h"

namespace {

constexpr SHORT kLine = 10200;

// The reported location is 10200 plus the source line, which has to fit in a SHORT.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// The two buffers of the program, made on first use and kept until it ends.
struct ReadBuffer {
    BYTE data[kReadBufferBytes];
    LzssDecoderState decoder;
    StoreFileRecord* owner;
};
struct WriteBuffer {
    BYTE data[kWriteBufferBytes];
    LzssEncoderState encoder;
    StoreFileRecord* owner;
};
ReadBuffer* g_readBuffer = nullptr;
WriteBuffer* g_writeBuffer = nullptr;

template <typename T>
T* AllocSharedBuffer() {
    // GHND zeroes the memory, so a new buffer has no owner. The block stays locked on success,
    // which keeps the pointers that records hold into it valid.
    HGLOBAL h = GlobalAlloc(GHND, sizeof(T));
    if (!h) return nullptr;
    T* p = static_cast<T*>(GlobalLock(h));
    if (!p) GlobalFree(h);
    return p;
}

// With both counts at zero, LogicalPosition equals the raw position, and the null bufferBase sends
// later reads and writes straight to the raw functions.
void DropBuffer(StoreFileRecord* record) {
    record->bufferBase = nullptr;
    record->cursor = nullptr;
    record->bufferSize = 0;
    record->countLeft = 0;
}

// Grows the memory image to hold the write and copies it in; the header's
// total length follows.
ErrorCode WriteMemory(StoreFileRecord* record, const void* buffer, DWORD count) {
    HGLOBAL h = GlobalHandle(record->memoryBase);
    if (!h) return Fail(kErrMemoryLock, __LINE__);
    DWORD end = record->position + count;
    // Catches 32-bit wraparound: position 0xFFFFFFF0 plus 0x20 bytes gives 0x10, which is below
    // the position.
    if (end < record->position) return Fail(kErrOutOfMemory, __LINE__);
    // An overwrite below the end never shrinks what was written.
    DWORD size = static_cast<DWORD>(GlobalSize(h));
    if (end > size) {
        // The block is unlocked so that it can move while growing. Its address may change, so
        // memoryBase is taken again and older pointers into the image become invalid. If growing
        // fails, the old block is locked again and stays the record's image.
        GlobalUnlock(h);
        HGLOBAL grown = GlobalReAlloc(h, end, GMEM_MOVEABLE | GMEM_ZEROINIT);
        BYTE* base = static_cast<BYTE*>(GlobalLock(grown ? grown : h));
        record->memoryBase = base;
        if (!grown || !base) return Fail(kErrOutOfMemory, __LINE__);
        size = end;
    }
    std::memcpy(record->memoryBase + record->position, buffer, count);
    // Offset 28 is the header's totalLength, which needs 32 bytes to be present. It is kept apart
    // from the block size, which GlobalSize may report larger than requested. With a total of 36,
    // writing 100 bytes at position 36 raises it to 136; rewriting earlier bytes leaves it alone.
    if (size >= 32) {
        DWORD total;
        std::memcpy(&total, record->memoryBase + 28, 4);
        if (end > total) std::memcpy(record->memoryBase + 28, &end, 4);
    }
    return 0;
}

}  // namespace

void InitFileRecord(StoreFileRecord* record) {
    std::memset(record, 0, sizeof *record);
    // Closed is marked by kNoFile, the value IsFileRecordOpen compares with, so it is set after
    // the zeroing.
    record->handle = kNoFile;
}

bool IsFileRecordOpen(const StoreFileRecord* record) {
    switch (record->targetKind) {
        case kTargetFile: return record->handle != kNoFile;
        case kTargetCallerStream:
        case kTargetOwnCompound: return record->stream != nullptr;
        case kTargetMemory: return record->memoryBase != nullptr;
        default: return false;
    }
}

// The mode picks the buffer. Asking again as the current owner changes nothing, so bytes already
// buffered survive. The buffer keeps a pointer to its owner and writes to that record when another
// takes over, so a record must be released before its memory goes away.
ErrorCode TakeFileBuffer(StoreFileRecord* record) {
    if (record->mode == kRecordReading) {
        if (!g_readBuffer && !(g_readBuffer = AllocSharedBuffer<ReadBuffer>())) return Fail(kErrOutOfMemory, __LINE__);
        ReadBuffer* b = g_readBuffer;
        if (b->owner == record && record->bufferBase == b->data) return 0;
        if (b->owner && b->owner != record) DropBuffer(b->owner);
        b->owner = record;
        record->bufferBase = b->data;
        record->cursor = b->data;
        record->bufferSize = kReadBufferBytes;
        // Zero unread bytes makes the first read fetch from the target; a writing record starts
        // instead with the whole buffer free.
        record->countLeft = 0;
        record->decoder = &b->decoder;
        return 0;
    }
    if (record->mode == kRecordWriting) {
        if (!g_writeBuffer && !(g_writeBuffer = AllocSharedBuffer<WriteBuffer>()))
            return Fail(kErrOutOfMemory, __LINE__);
        WriteBuffer* b = g_writeBuffer;
        if (b->owner == record && record->bufferBase == b->data) return 0;
        if (b->owner && b->owner != record) DropBuffer(b->owner);
        b->owner = record;
        record->bufferBase = b->data;
        record->cursor = b->data;
        record->bufferSize = kWriteBufferBytes;
        record->countLeft = kWriteBufferBytes;
        record->encoder = &b->encoder;
        return 0;
    }
    return Fail(kErrNullRef, __LINE__);
}

// Ownership is cleared only if this record holds it, so releasing a record that has already lost
// its buffer does not disturb the new owner.
ErrorCode ReleaseFileBuffers(StoreFileRecord* record) {
    if (g_readBuffer && g_readBuffer->owner == record) g_readBuffer->owner = nullptr;
    else if (g_writeBuffer && g_writeBuffer->owner == record) g_writeBuffer->owner = nullptr;
    DropBuffer(record);
    record->encoder = nullptr;
    record->decoder = nullptr;
    return 0;
}

// When writing, the raw position lags by the bytes waiting in the buffer: position 4096 with 4000
// of 4096 bytes free means 4192. When reading, it runs ahead by the unread bytes: position 1024
// with 1000 unread means 24.
DWORD LogicalPosition(const StoreFileRecord* record) {
    if (record->mode == kRecordWriting) return record->position + record->bufferSize - record->countLeft;
    return record->position - record->countLeft;
}

// Counts bytes not yet flushed, yet stays at length after a seek back into data already written.
DWORD LogicalEnd(const StoreFileRecord* record) {
    DWORD p = LogicalPosition(record);
    return record->length > p ? record->length : p;
}

// --- raw access --------------------------------------------------------------

ErrorCode ReadRaw(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead) {
    DWORD n = 0;
    if (countRead) *countRead = 0;
    switch (record->targetKind) {
        case kTargetFile: {
            ErrorCode err = ReadFileBytes(record->handle, buffer, count, &n);
            if (err) return err;
            break;
        }
        case kTargetCallerStream:
        case kTargetOwnCompound: {
            if (!record->stream) return Fail(kErrNullRef, __LINE__);
            ULONG got = 0;
            HRESULT hr = record->stream->Read(buffer, count, &got);
            if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
            n = got;
            break;
        }
        case kTargetMemory:
            if (!record->memoryBase) return Fail(kErrNullRef, __LINE__);
            // At or past the end this gives 0 instead of letting the unsigned subtraction wrap.
            n = record->position < record->length ? record->length - record->position : 0;
            if (n > count) n = count;
            if (n) std::memcpy(buffer, record->memoryBase + record->position, n);
            break;
        default: return Fail(kErrNullRef, __LINE__);
    }
    // Advances by the bytes obtained. A short read is still a success here and shows only in
    // countRead.
    record->position += n;
    if (countRead) *countRead = n;
    return 0;
}

ErrorCode WriteRaw(StoreFileRecord* record, const void* buffer, DWORD count, DWORD* countWritten) {
    if (countWritten) *countWritten = 0;
    if (record->targetKind != kTargetMemory && SaveStepFails()) return Fail(kErrDiskFull, __LINE__);
    switch (record->targetKind) {
        case kTargetFile: {
            ErrorCode err = WriteFileBytes(record->handle, buffer, count);
            if (err) return err;
            break;
        }
        case kTargetCallerStream:
        case kTargetOwnCompound: {
            if (!record->stream) return Fail(kErrNullRef, __LINE__);
            ULONG put = 0;
            HRESULT hr = record->stream->Write(buffer, count, &put);
            // A stream may report success for a partial write, so the count is checked as well.
            if (FAILED(hr) || put != count) return Fail(kErrDiskFull, __LINE__);
            break;
        }
        case kTargetMemory: {
            if (!record->memoryBase) return Fail(kErrNullRef, __LINE__);
            ErrorCode err = WriteMemory(record, buffer, count);
            if (err) return err;
            break;
        }
        default: return Fail(kErrNullRef, __LINE__);
    }
    // Bytes below offset 56 stay out of the checksum, so rewriting the header later does not alter
    // it. A write of 10 bytes at position 50 skips 6 and adds the last 4.
    if (record->bodyChecksum && record->position + count > kFirstBlockOffset) {
        DWORD skip = record->position < kFirstBlockOffset ? kFirstBlockOffset - record->position : 0;
        *record->bodyChecksum = Crc32(*record->bodyChecksum, static_cast<const BYTE*>(buffer) + skip, count - skip);
    }
    record->position += count;
    // Rewriting earlier bytes leaves length at the highest position reached.
    if (record->position > record->length) record->length = record->position;
    if (countWritten) *countWritten = count;
    return 0;
}

ErrorCode SeekRaw(StoreFileRecord* record, DWORD offset) {
    switch (record->targetKind) {
        case kTargetFile: {
            // The offset is passed on as a signed LONG, where anything larger would turn negative.
            if (offset > 0x7FFFFFFFu) return Fail(kErrNullRef, __LINE__);
            ErrorCode err = SeekFile(record->handle, static_cast<LONG>(offset), 0);
            if (err) return err;
            break;
        }
        case kTargetCallerStream:
        case kTargetOwnCompound: {
            if (!record->stream) return Fail(kErrNullRef, __LINE__);
            LARGE_INTEGER to;
            to.QuadPart = offset;
            HRESULT hr = record->stream->Seek(to, STREAM_SEEK_SET, nullptr);
            if (FAILED(hr)) return Fail(HresultToError(hr), __LINE__);
            break;
        }
        // Memory images have no raw seek and end here.
        default: return Fail(kErrNullRef, __LINE__);
    }
    record->position = offset;
    // A writing record that seeks past its end counts the gap in its length before any byte is
    // written there.
    if (record->mode == kRecordWriting && offset > record->length) record->length = offset;
    return 0;
}

// --- buffered access ---------------------------------------------------------

ErrorCode ReadBuffered(StoreFileRecord* record, void* buffer, DWORD count, DWORD* countRead) {
    if (countRead) *countRead = 0;
    if (!record->bufferBase) return ReadRaw(record, buffer, count, countRead);
    BYTE* out = static_cast<BYTE*>(buffer);
    // Buffered bytes go out first, since they precede the raw position. With 100 unread and 300
    // wanted, 100 are copied, the buffer is refilled, 200 more follow and 824 of a full 1024
    // remain.
    DWORD take = record->countLeft < count ? record->countLeft : count;
    if (take) {
        std::memcpy(out, record->cursor, take);
        record->cursor += take;
        record->countLeft -= take;
    }
    DWORD done = take;
    ErrorCode result = 0;
    if (done < count) {
        DWORD rest = count - done;
        DWORD n = 0;
        // A remainder of at least a whole buffer is read straight into the caller's memory, which
        // saves a copy.
        if (rest >= record->bufferSize) {
            ErrorCode err = ReadRaw(record, out + done, rest, &n);
            if (err) return err;
            done += n;
            if (n < rest) result = 1;
        } else {
            ErrorCode err = ReadRaw(record, record->bufferBase, record->bufferSize, &n);
            if (err) return err;
            record->cursor = record->bufferBase;
            record->countLeft = n;
            DWORD t = n < rest ? n : rest;
            std::memcpy(out + done, record->cursor, t);
            record->cursor += t;
            record->countLeft -= t;
            done += t;
            // The target ended early. The caller still gets the bytes found and their number, with
            // 1 as the result.
            if (n < rest) result = 1;
        }
    }
    if (countRead) *countRead = done;
    return result;
}

ErrorCode FlushWriteBuffer(StoreFileRecord* record) {
    if (!record->bufferBase) return 0;
    // In a reading record there is nothing to write. The unread bytes are dropped, which leaves
    // the logical position at the raw one, so a seek has to follow if the old place matters.
    if (record->mode != kRecordWriting) {
        record->cursor = record->bufferBase;
        record->countLeft = 0;
        return 0;
    }
    DWORD filled = record->bufferSize - record->countLeft;
    // The buffer is emptied before the write, so bytes of a failed write are not sent again by the
    // next flush.
    record->cursor = record->bufferBase;
    record->countLeft = record->bufferSize;
    if (!filled) return 0;
    DWORD n = 0;
    ErrorCode err = WriteRaw(record, record->bufferBase, filled, &n);
    if (err) return err;
    if (n != filled) return Fail(kErrDiskFull, __LINE__);
    return 0;
}

ErrorCode WriteBuffered(StoreFileRecord* record, const void* buffer, DWORD count, DWORD* countWritten) {
    if (countWritten) *countWritten = 0;
    if (!record->bufferBase) return WriteRaw(record, buffer, count, countWritten);
    if (count >= record->bufferSize) {
        // Earlier small writes must reach the target before this large one, or the bytes would
        // land out of order.
        ErrorCode err = FlushWriteBuffer(record);
        if (err) return err;
        return WriteRaw(record, buffer, count, countWritten);
    }
    const BYTE* in = static_cast<const BYTE*>(buffer);
    DWORD left = count;
    while (left) {
        DWORD t = record->countLeft < left ? record->countLeft : left;
        std::memcpy(record->cursor, in, t);
        record->cursor += t;
        record->countLeft -= t;
        in += t;
        left -= t;
        // Flushing as soon as the buffer is full means each pass starts with free space and makes
        // progress. With 100 bytes free, a write of 300 copies 100, flushes, then copies 200 and
        // leaves 3896 free.
        if (record->countLeft == 0) {
            ErrorCode err = FlushWriteBuffer(record);
            if (err) return err;
        }
    }
    if (countWritten) *countWritten = count;
    return 0;
}

ErrorCode SeekFileRecord(StoreFileRecord* record, LONG offset, WORD origin) {
    int64_t base;
    switch (origin) {
        case 0: base = 0; break;
        case 1: base = LogicalPosition(record); break;
        // While writing, length does not yet include buffered bytes, so the end comes from
        // LogicalEnd.
        case 2: base = record->mode == kRecordWriting ? LogicalEnd(record) : record->length; break;
        default: return Fail(kErrNullRef, __LINE__);
    }
    // The sum is made in 64 bits so that a negative or oversized result can be clamped instead of
    // wrapping. A reading record also stops at its length: with length 500, a seek to 800 goes to
    // 500.
    int64_t target = base + offset;
    if (target < 0) target = 0;
    if (target > 0xFFFFFFFFll) target = 0xFFFFFFFFll;
    if (record->mode != kRecordWriting && target > record->length) target = record->length;
    DWORD to = static_cast<DWORD>(target);
    // Staying in place costs no flush and no raw seek, so it also succeeds for a memory image.
    if (to == LogicalPosition(record)) return 0;
    if (record->bufferBase && record->mode != kRecordWriting) {
        // The buffer holds the raw bytes [position - filled, position).
        DWORD filled = static_cast<DWORD>(record->cursor - record->bufferBase) + record->countLeft;
        DWORD start = record->position - filled;
        if (to >= start && to < record->position) {
            record->cursor = record->bufferBase + (to - start);
            record->countLeft = record->position - to;
            return 0;
        }
    }
    // Buffered writes belong at the old position and must go out before the target moves.
    ErrorCode err = FlushWriteBuffer(record);
    if (err) return err;
    return SeekRaw(record, to);
}

// Replaces the buffer's contents without looking at unread bytes, so it is meant for when none are
// left. It hands over the first new byte and steps past it, even when first is null. The result 1
// means the target had no more bytes.
ErrorCode RefillReadBuffer(StoreFileRecord* record, BYTE* first) {
    if (!record->bufferBase) return Fail(kErrNullRef, __LINE__);
    DWORD n = 0;
    ErrorCode err = ReadRaw(record, record->bufferBase, record->bufferSize, &n);
    if (err) return err;
    record->cursor = record->bufferBase;
    record->countLeft = n;
    if (n == 0) return 1;
    if (first) *first = *record->cursor;
    record->cursor++;
    record->countLeft--;
    return 0;
}
