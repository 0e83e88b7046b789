/*
 * Runs store file records against real files in the temp directory: a record is created or opened,
 * given a buffer, read or written, closed, and the result is checked from a second record. The
 * order is the one callers must keep: CreateStoreTarget or OpenStoreSource fills the record,
 * TakeFileBuffer attaches a buffer, and InitEncoder or InitDecoder comes after that. Records share
 * buffers, so taking one can detach it from another record. The later tests put LZSS coding and
 * block loading on top of the same records, with the directory entry setting how many stored bytes
 * may be read.
 */
#include "document/file_record.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "core/files/file_services.h"
#include "core/store/object_store.h"
#include "core/store/tests/store_fixture.h"
#include "document/block_io.h"
#include "document/block_loader.h"
#include "document/file_header.h"
#include "document/store_target.h"
#include "platform/com/storage.h"
#include "document/tests/drawing_data.h"

using namespace store_test;
using Bytes = std::vector<BYTE>;

namespace {

// The names are fixed, so a later run can meet files left by an earlier one; the tests rely on
// creation replacing what is there.
std::string TempPath(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// The shifted term keeps the pattern from repeating every 256 bytes: index 0 gives 0, while index
// 256 gives 7936 + 1, which is 1 as a byte. A read that is off by 256 or 1024 bytes therefore
// fails the comparison.
Bytes Pattern(size_t n) {
    Bytes b(n);
    for (size_t i = 0; i < n; ++i) b[i] = static_cast<BYTE>(i * 31 + (i >> 8));
    return b;
}

// Writes the bytes to a new plain file through a record and its buffer.
void WritePlainFile(const std::string& path, const Bytes& data) {
    // The assertions here leave only this helper when they fail; the calling test carries on.
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetFile, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    DWORD n = 0;
    // Pieces of 700 do not divide 4096, so longer data crosses that mark inside a piece: the sixth
    // covers 3500 to 4199. With 5000 bytes the last piece is 100.
    for (size_t at = 0; at < data.size(); at += 700) {
        DWORD piece = static_cast<DWORD>(std::min<size_t>(700, data.size() - at));
        ASSERT_EQ(WriteBuffered(&rec, data.data() + at, piece, &n), 0);
    }
    // Checked before the close, so bytes still waiting in the buffer have to be counted too.
    EXPECT_EQ(LogicalEnd(&rec), data.size());
    ASSERT_EQ(CloseFileRecord(&rec), 0);
}

class FileRecordTest : public StoreTest {};

TEST_F(FileRecordTest, InitialisedRecord) {
    StoreFileRecord rec;
    // Filling the record with junk first means the values below must have been set by
    // InitFileRecord and are not lucky zeros.
    std::memset(&rec, 0x5A, sizeof rec);
    InitFileRecord(&rec);
    EXPECT_EQ(rec.handle, kNoFile);
    EXPECT_EQ(rec.targetKind, 0);
    EXPECT_EQ(rec.bufferBase, nullptr);
    EXPECT_EQ(rec.currentEntry, nullptr);
    EXPECT_FALSE(IsFileRecordOpen(&rec));
    // TakeFileBuffer goes by the mode; this one is refused with 0xFFFF.
    rec.mode = 3;
    EXPECT_EQ(TakeFileBuffer(&rec), 0xFFFF);
}

// Two positions are in play: rec.position is where the file itself stands, LogicalPosition is
// where the caller stands. While reading, the first runs ahead by the bytes buffered but not yet
// handed out, 1014 after the first read of 10.
TEST_F(FileRecordTest, BufferedReadsAndSeeks) {
    std::string path = TempPath("buffered.pxd");
    Bytes data = Pattern(5000);
    WritePlainFile(path, data);
    StoreFileRecord rec;
    ASSERT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &rec), 0);
    EXPECT_EQ(rec.targetKind, kTargetFile);
    EXPECT_EQ(rec.length, 5000u);
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    BYTE b[2100];
    DWORD n = 0;
    ASSERT_EQ(ReadBuffered(&rec, b, 10, &n), 0);
    EXPECT_EQ(rec.position, 1024u);  // one buffer's worth read raw
    EXPECT_EQ(LogicalPosition(&rec), 10u);
    // Backwards inside the buffer: only the cursor moves.
    ASSERT_EQ(SeekFileRecord(&rec, 2, 0), 0);
    EXPECT_EQ(rec.position, 1024u);
    ASSERT_EQ(ReadBuffered(&rec, b, 3, &n), 0);
    EXPECT_EQ(std::memcmp(b, data.data() + 2, 3), 0);
    // Counted from the caller's position, which is 2 + 3 = 5, and so lands on 0. Counting from the
    // raw position 1024 would give 1019.
    ASSERT_EQ(SeekFileRecord(&rec, -5, 1), 0);  // relative
    EXPECT_EQ(LogicalPosition(&rec), 0u);
    // A request of at least the buffer size goes straight into the caller's buffer.
    ASSERT_EQ(SeekFileRecord(&rec, 1500, 0), 0);
    // 1500 lies outside the buffered bytes 0 to 1023, so this time the file position itself moves.
    EXPECT_EQ(rec.position, 1500u);
    ASSERT_EQ(ReadBuffered(&rec, b, 2100, &n), 0);
    EXPECT_EQ(std::memcmp(b, data.data() + 1500, 2100), 0);
    // Past the end stops at the length; reading there gives 1.
    ASSERT_EQ(SeekFileRecord(&rec, 100, 2), 0);
    EXPECT_EQ(LogicalPosition(&rec), 5000u);
    // Ten bytes before the end, 4990. Asking for 20 there gives a short read: the code is 1, yet n
    // and the ten bytes delivered are valid.
    ASSERT_EQ(SeekFileRecord(&rec, -10, 2), 0);
    EXPECT_EQ(ReadBuffered(&rec, b, 20, &n), 1);
    EXPECT_EQ(n, 10u);
    EXPECT_EQ(std::memcmp(b, data.data() + 4990, 10), 0);
    // Origins 0, 1 and 2 count from the start, the current position and the end; 3 is refused.
    EXPECT_EQ(SeekFileRecord(&rec, 0, 3), 0xFFFF);
    ASSERT_EQ(CloseFileRecord(&rec), 0);
    // Closing also detaches the buffer, so the record no longer points into shared memory.
    EXPECT_EQ(rec.handle, kNoFile);
    EXPECT_EQ(rec.bufferBase, nullptr);
}

TEST_F(FileRecordTest, WritesOfTheBufferSizeGoRawAndBuffersAreShared) {
    std::string path = TempPath("raw4096.pxd");
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetFile, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    Bytes data = Pattern(4096);
    DWORD n = 0;
    ASSERT_EQ(WriteBuffered(&rec, data.data(), 4096, &n), 0);
    EXPECT_EQ(rec.position, 4096u);  // written at once, nothing was buffered
    // The whole buffer is still free, which shows that the large write went round it.
    EXPECT_EQ(rec.countLeft, 4096u);
    // Ten bytes stay in the buffer, so the file remains at 4096. When writing, the logical
    // position is the raw one plus the waiting bytes: 4096 + 10 = 4106.
    ASSERT_EQ(WriteBuffered(&rec, data.data(), 10, &n), 0);
    EXPECT_EQ(rec.position, 4096u);
    EXPECT_EQ(LogicalPosition(&rec), 4106u);
    // Another record takes the write buffer: this one goes on unbuffered.
    StoreFileRecord other;
    InitFileRecord(&other);
    // This record has no file; the mode is set by hand because TakeFileBuffer needs it.
    other.mode = kRecordWriting;
    ASSERT_EQ(TakeFileBuffer(&other), 0);
    // Taking the buffer clears the pointer in the record that had it, so code must not keep
    // bufferBase across another record's TakeFileBuffer.
    EXPECT_EQ(rec.bufferBase, nullptr);
    EXPECT_EQ(other.bufferBase != nullptr, true);
    ReleaseFileBuffers(&other);
    ASSERT_EQ(CloseFileRecord(&rec), 0);
    EXPECT_EQ(GetFileStat(path.c_str(), nullptr, nullptr, nullptr), 0);
}

TEST_F(FileRecordTest, CreatingOverAReadOnlyFileClearsAndTruncatesIt) {
    std::string path = TempPath("readonly.pxd");
    WritePlainFile(path, Pattern(300));
    ASSERT_EQ(SetFileAttrs(path.c_str(), kFileAttrReadOnly), 0);
    // The file exists, but with 6 the check answers 110 because it is read-only.
    EXPECT_EQ(CheckStoreFileExists(nullptr, path.c_str(), 6), 110);
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetFile, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    ASSERT_EQ(CloseFileRecord(&rec), 0);
    // Starts at 1 so that the 0 expected below must come from GetFileAttrs.
    WORD ro = 1;
    ASSERT_EQ(GetFileAttrs(path.c_str(), &ro), 0);
    EXPECT_EQ(ro, 0);
    StoreFileRecord in;
    ASSERT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &in), 0);
    // The 300 bytes written first are gone although nothing new was written.
    EXPECT_EQ(in.length, 0u);
    CloseFileRecord(&in);
    EXPECT_EQ(CheckStoreFileExists(nullptr, TempPath("missing.pxd").c_str(), 4), 1502);
    EXPECT_EQ(CheckStoreFileExists(nullptr, "", 4), 0xFFFF);
}

TEST_F(FileRecordTest, CompoundFilesHoldTheDocumentStream) {
    std::string path = TempPath("compound.pxd");
    // Without a caller's storage the version alone decides: version 4 goes into a compound file,
    // version 2 into a plain one.
    EXPECT_EQ(TargetKindFor(nullptr, kFileVersion4), kTargetOwnCompound);
    EXPECT_EQ(TargetKindFor(nullptr, kFileVersion2), kTargetFile);
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetOwnCompound, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    Bytes data = Pattern(9000);
    DWORD n = 0;
    ASSERT_EQ(WriteBuffered(&rec, data.data(), 9000, &n), 0);
    // Closes the storage along with the stream, so that the file can be opened afresh below.
    ASSERT_EQ(CloseFileRecordAndStorage(&rec), 0);

    StoreFileRecord in;
    ASSERT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &in), 0);
    // OpenStoreSource is not told the kind; it finds out from the file. The length is that of the
    // document stream, not of the whole compound file.
    EXPECT_EQ(in.targetKind, kTargetOwnCompound);
    EXPECT_EQ(in.length, 9000u);
    ASSERT_EQ(TakeFileBuffer(&in), 0);
    Bytes back(9000);
    ASSERT_EQ(ReadBuffered(&in, back.data(), 9000, &n), 0);
    EXPECT_EQ(back, data);
    IStorage* stg = in.storage;
    // An extra reference keeps the storage usable after the record closes, so its class id can
    // still be read. The Release below balances it.
    stg->AddRef();
    ASSERT_EQ(CloseFileRecordAndStorage(&in), 0);
    CLSID cls{};
    ASSERT_EQ(ReadClassStg(stg, &cls), S_OK);
    EXPECT_TRUE(IsEqualCLSID(cls, CLSID_PlexaDrawing));
    stg->Release();

    // A compound file without the stream is not a document: 100.
    std::string other = TempPath("other.cfb");
    IStorage* s = nullptr;
    // Widens char by char, which suits plain ASCII paths only.
    std::u16string wide(other.begin(), other.end());
    ASSERT_EQ(StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &s), S_OK);
    IStream* st = nullptr;
    ASSERT_EQ(s->CreateStream(u"Contents", STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, 0, &st), S_OK);
    // The stream and then the storage are let go before the open below, since both were created
    // for exclusive use.
    st->Release();
    s->Release();
    EXPECT_EQ(OpenStoreSource(nullptr, other.c_str(), 0, &in), 100);
    EXPECT_FALSE(IsFileRecordOpen(&in));
    EXPECT_EQ(OpenStoreSource(nullptr, TempPath("nothing.pxd").c_str(), 0, &in), 1502);

    // Discarding removes the file; swapping renames over the target.
    StoreFileRecord w;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetOwnCompound, path.c_str(), kFileReadWriteAlt, 0, &w), 0);
    // The record is still open here; discarding closes it and removes the file by its path.
    ASSERT_EQ(DiscardStoreFile(&w, path.c_str()), 0);
    EXPECT_EQ(FileExists(path.c_str()), 1502);
    ASSERT_EQ(SwapTempIntoPlace(nullptr, other.c_str(), path.c_str()), 0);
    EXPECT_EQ(FileExists(path.c_str()), 0);
    EXPECT_EQ(FileExists(other.c_str()), 1502);
    // The first swap used up the source, so a second one fails with 116.
    EXPECT_EQ(SwapTempIntoPlace(nullptr, other.c_str(), path.c_str()), 116);
}

TEST_F(FileRecordTest, CallerStorageStreams) {
    std::string path = TempPath("caller.cfb");
    std::u16string wide(path.begin(), path.end());
    IStorage* s = nullptr;
    ASSERT_EQ(StgCreateDocfile(wide.c_str(), STGM_CREATE | STGM_SHARE_EXCLUSIVE | STGM_READWRITE, 0, &s), S_OK);
    // A storage from the caller outweighs the version: the same version 2 gave a plain file
    // without one.
    EXPECT_EQ(TargetKindFor(s, kFileVersion2), kTargetCallerStream);
    StoreFileRecord rec;
    // With a caller's storage the name is that of a stream inside it, not a path.
    ASSERT_EQ(CreateStoreTarget(s, kTargetCallerStream, "Drawing", kFileReadWriteAlt, 0, &rec), 0);
    DWORD n = 0;
    ASSERT_EQ(WriteRaw(&rec, "hello", 5, &n), 0);
    // The record gives up its own hold on the storage; s stays valid and is used again on the next
    // open.
    ASSERT_EQ(CloseFileRecordAndStorage(&rec), 0);
    StoreFileRecord in;
    ASSERT_EQ(OpenStoreSource(s, "Drawing", 0, &in), 0);
    EXPECT_EQ(in.length, 5u);
    char b[5];
    ASSERT_EQ(ReadRaw(&in, b, 5, &n), 0);
    EXPECT_EQ(std::memcmp(b, "hello", 5), 0);
    CloseFileRecordAndStorage(&in);
    ASSERT_EQ(CreateStoreTarget(s, kTargetCallerStream, "Temp", kFileReadWriteAlt, 0, &rec), 0);
    // Closes the stream but not the record's hold on the storage, so rec can still serve for the
    // discard below and is closed fully after it.
    CloseFileRecord(&rec);
    // Inside a storage the swap renames a stream instead of a file.
    ASSERT_EQ(SwapTempIntoPlace(s, "Temp", "Moved"), 0);
    ASSERT_EQ(DiscardStoreFile(&rec, "Moved"), 0);
    CloseFileRecordAndStorage(&rec);
    EXPECT_EQ(OpenStoreSource(s, "Moved", 0, &in), 1502);
    s->Release();
}

// Compressing through a record gives the encoder's bytes whatever the pieces;
// decoding gives the data back in any pieces and stops at the entry's end.
TEST_F(FileRecordTest, StreamingCompressionThroughARecord) {
    std::string path = TempPath("lzss.pxd");
    Bytes data = DrawingLikeData(40000, 5);
    LzssBuffer whole{};
    // The one-shot result is the reference that the piecewise output must match byte for byte.
    ASSERT_EQ(LzssCompress(data.data(), static_cast<DWORD>(data.size()), &whole), 0);
    DirectoryEntry entry{411, kEntryFileMark, 0, 0, 0, 0};
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetFile, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    rec.currentEntry = &entry;
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    InitEncoder(&rec);
    // A fixed seed gives the same piece sizes on every run.
    std::mt19937 rng(3);
    for (size_t at = 0; at < data.size();) {
        // A piece can be 0 bytes long, so EncodeBytes must accept empty input. The decoding loop
        // below adds 1 to its pieces and so always asks for something.
        DWORD piece = static_cast<DWORD>(std::min<size_t>(rng() % 3000, data.size() - at));
        ASSERT_EQ(EncodeBytes(&rec, data.data() + at, piece), 0);
        at += piece;
    }
    // The encoder may still hold input back; the stored size is right only after the flush.
    ASSERT_EQ(FlushEncoder(&rec), 0);
    // The block starts at offset 0, so the position after it is also its stored size.
    DWORD stored = LogicalPosition(&rec);
    EXPECT_EQ(stored, whole.size);
    Bytes tail = Pattern(100);  // other bytes after the block
    DWORD n = 0;
    ASSERT_EQ(WriteBuffered(&rec, tail.data(), 100, &n), 0);
    ASSERT_EQ(CloseFileRecord(&rec), 0);

    StoreFileRecord in;
    ASSERT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &in), 0);
    Bytes file(in.length);
    ASSERT_EQ(ReadRaw(&in, file.data(), in.length, &n), 0);
    EXPECT_EQ(std::memcmp(file.data(), whole.data, whole.size), 0);
    // The raw read left the record at the end of the file, and decoding starts from the current
    // position.
    ASSERT_EQ(SeekFileRecord(&in, 0, 0), 0);
    // This bounds the decoder. Without it, the 100 bytes of tail could not be told from compressed
    // data.
    entry.storedSize = stored;
    in.currentEntry = &entry;
    ASSERT_EQ(TakeFileBuffer(&in), 0);
    InitDecoder(&in);
    Bytes back(data.size() + 50);
    size_t got = 0;
    while (got < data.size()) {
        DWORD piece = static_cast<DWORD>(std::min<size_t>(1 + rng() % 900, data.size() - got));
        ASSERT_EQ(DecodeBytes(&in, back.data() + got, piece, &n), 0);
        got += n;
    }
    EXPECT_EQ(std::memcmp(back.data(), data.data(), data.size()), 0);
    EXPECT_FALSE(StoredBytesRemain(&in));
    // The stored data ends here, though the file goes on.
    EXPECT_EQ(DecodeBytes(&in, back.data(), 10, &n), 1);
    EXPECT_EQ(n, 0u);
    // The decoder has consumed nothing of the tail, so whatever follows a block can be read from
    // here.
    EXPECT_EQ(LogicalPosition(&in), stored);
    CloseFileRecord(&in);
    // The buffer filled by LzssCompress belongs to the caller.
    LzssFreeBuffer(&whole);
}

TEST_F(FileRecordTest, DecodingOneByteOfAMatchKeepsTheRest) {
    std::string path = TempPath("match.pxd");
    Bytes zeros(100, 0);  // the ring starts with zeros: the first code is an 18-byte match
    DirectoryEntry entry{411, kEntryFileMark, 0, 0, 0, 0};
    StoreFileRecord rec;
    ASSERT_EQ(CreateStoreTarget(nullptr, kTargetFile, path.c_str(), kFileReadWriteAlt, 0, &rec), 0);
    rec.currentEntry = &entry;
    ASSERT_EQ(TakeFileBuffer(&rec), 0);
    InitEncoder(&rec);
    ASSERT_EQ(EncodeBytes(&rec, zeros.data(), 100), 0);
    ASSERT_EQ(FlushEncoder(&rec), 0);
    entry.storedSize = LogicalPosition(&rec);
    ASSERT_EQ(CloseFileRecord(&rec), 0);
    StoreFileRecord in;
    ASSERT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &in), 0);
    in.currentEntry = &entry;
    ASSERT_EQ(TakeFileBuffer(&in), 0);
    InitDecoder(&in);
    BYTE b[100];
    DWORD n = 0;
    ASSERT_EQ(DecodeBytes(&in, b, 1, &n), 0);
    ASSERT_EQ(n, 1u);
    // One byte of the 18-byte match was handed out and 17 wait in the decoder. The next call must
    // deliver those first and take the other 82 from later codes.
    EXPECT_EQ(in.decoder->matchLength - in.decoder->matchCopied, 17);
    ASSERT_EQ(DecodeBytes(&in, b + 1, 99, &n), 0);
    EXPECT_EQ(std::memcmp(b, zeros.data(), 100), 0);
    CloseFileRecord(&in);
}

// A file with a header and one block at 56, stored as the entry says.
class BlockLoaderTest : public FileRecordTest {
protected:
    // Builds the file, loads its one block under root and hands the block back even when loading
    // failed, so the caller must delete and release it in both cases.
    ErrorCode Load(const Bytes& body, DirectoryEntry entry, BlockRef** out) {
        std::string path = TempPath("block.pxd");
        Bytes file(56, 0);
        file.insert(file.end(), body.begin(), body.end());
        WritePlainFile(path, file);
        StoreFileRecord in;
        // An ASSERT cannot be used here: it returns without a value, and this method returns a
        // code.
        EXPECT_EQ(OpenStoreSource(nullptr, path.c_str(), 0, &in), 0);
        // The 56 header bytes are zeros, so the version has to be set by hand for the loader.
        in.version = kFileVersion4;
        BlockRef* ref = Child(root, entry.type);
        ErrorCode err = LoadBlockFromFile(&in, ref, &entry, false);
        // The caller compares the data after this close, so the block must own its bytes.
        CloseFileRecord(&in);
        *out = ref;
        return err;
    }
};

TEST_F(BlockLoaderTest, FormsAndDamage) {
    Bytes data = Pattern(300);
    // A compressed block starts with its unpacked size in four bytes. The 304 bytes compressed
    // here load as a block of 300, without the prefix.
    Bytes prefixed(4);
    DWORD size = 300;
    std::memcpy(prefixed.data(), &size, 4);
    prefixed.insert(prefixed.end(), data.begin(), data.end());
    LzssBuffer z{};
    ASSERT_EQ(LzssCompress(prefixed.data(), static_cast<DWORD>(prefixed.size()), &z), 0);
    Bytes compressed(z.data, z.data + z.size);
    LzssFreeBuffer(&z);
    // The stored size is kept apart from the body so that an entry can claim more or less than the
    // file holds.
    struct Case {
        const char* what;
        Bytes body;
        BYTE flags;
        DWORD stored;
        ErrorCode code;
    };
    Bytes hugePrefix = compressed;
    {
        // A size prefix of 0x7FFFFFF0 in place of 300.
        Bytes p = prefixed;
        // The loader must measure the prefix against the data and not simply believe it.
        DWORD huge = 0x7FFFFFF0;
        std::memcpy(p.data(), &huge, 4);
        LzssBuffer h{};
        LzssCompress(p.data(), static_cast<DWORD>(p.size()), &h);
        hugePrefix.assign(h.data, h.data + h.size);
        LzssFreeBuffer(&h);
    }
    // A block reaching past the file gives 106: 56 + 301 is 357, but the file has 356 bytes. In
    // the cut-short case the file is whole and the entry claims 5 bytes too few, so the decoder
    // runs dry and the code is 1.
    const Case cases[] = {
        {"raw", data, 0, 300, 0},
        {"compressed", compressed, kEntryFileMark, static_cast<DWORD>(compressed.size()), 0},
        {"raw beyond the file", data, 0, 301, 106},
        {"compressed beyond the file", compressed, kEntryFileMark, static_cast<DWORD>(compressed.size() + 1), 106},
        {"size prefix beyond the data", hugePrefix, kEntryFileMark, static_cast<DWORD>(hugePrefix.size()), 106},
        {"compressed cut short", compressed, kEntryFileMark, static_cast<DWORD>(compressed.size() - 5), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BlockRef* ref = nullptr;
        DirectoryEntry e{kBytes, c.flags, 0, 0, 56, c.stored};
        EXPECT_EQ(Load(c.body, e, &ref), c.code);
        if (!c.code) {
            ASSERT_EQ(ref->size, 300u);
            EXPECT_EQ(std::memcmp(ref->address, data.data(), 300), 0);
        }
        // Done after failed loads too, so no block of one case stays under root for the next.
        DeleteBlock(ref);
        ReleaseBlock(&ref, nullptr, 0);
    }
}

}  // namespace
