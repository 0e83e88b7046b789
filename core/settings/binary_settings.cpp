/*
 * Keeps lists of variable-length records in memory, one block per tag under a common root, and
 * stores each list as a stream of a compound file. CreateSettingsStore has to run first, because
 * loading a tag needs the root. The record functions go through LoadTag, which selects the tag's
 * block, and then work on that block's current record. Changes mark the block dirty;
 * FlushTaggedRecords writes dirty blocks out and commits. The storage is opened on demand and
 * closed again unless AddRefSettingsFile has counted a user.
 */
#include "core/settings/binary_settings.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "core/base/small_helpers.h"
#include "core/settings/settings.h"
#include "core/settings/settings_table.h"
#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/text/path_helpers.h"
#include "core/text/resource_loaders.h"
#include "platform/com/storage.h"

namespace {

constexpr SHORT kLine = 5100;
// The number given by the caller is added to 5100, so 52 is reported as 5152. The numbers differ
// from call to call and tell which step failed.
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr DWORD kReadMode = STGM_READ | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kWriteMode = STGM_READWRITE | STGM_SHARE_EXCLUSIVE;
constexpr DWORD kImageLimit = 65535;  // the variable part stays below this
// Offset of the first record within an image. It is above 0, which lets a current offset of 0 mean
// that no record is current.
constexpr WORD kFirstRecord = sizeof(TagStreamHeader);

// The module's shared state. users counts the holders from AddRefSettingsFile; selected is an open
// reference to the block of the tag last used, owned here.
struct BinarySettings {
    BlockRef* root = nullptr;
    IStorage* storage = nullptr;
    DWORD mode = 0;
    WORD users = 0;
    BlockRef* selected = nullptr;
};
BinarySettings g;


// A block is a TagBlockHeader followed by the image. The header (tag, current offset, dirty flag)
// stays in memory; the image is byte for byte what the stream holds.
TagBlockHeader* Head(BlockRef* ref) { return reinterpret_cast<TagBlockHeader*>(ref->address); }
BYTE* Image(BlockRef* ref) { return ref->address + sizeof(TagBlockHeader); }
// Unsigned, so a block smaller than its header would wrap to a huge length; walks over the root's
// children test r->size first.
DWORD ImageLength(BlockRef* ref) { return ref->size - sizeof(TagBlockHeader); }
TagStreamHeader* StreamHead(BlockRef* ref) { return reinterpret_cast<TagStreamHeader*>(Image(ref)); }

// Tag 12 with ".new" gives "PLXPCTAG 12.new". Even tag 65535 stays within the 31 characters a
// compound file allows for an element name.
void StreamName(WORD tag, const char* suffix, OLECHAR* out) {
    char name[32];
    std::snprintf(name, sizeof name, "PLXPCTAG %d%s", tag, suffix);
    int i = 0;
    for (; name[i]; ++i) out[i] = static_cast<OLECHAR>(static_cast<BYTE>(name[i]));
    out[i] = 0;
}

// STGM_READ is 0, so reading shows as the absence of both write bits.
bool HasWriteAccess(DWORD mode) { return (mode & (STGM_WRITE | STGM_READWRITE)) != 0; }

// Closes the storage when nobody holds it.
void CloseIfUnused() {
    if (g.users == 0) CloseSettingsStorage();
}

// Full size of the current record, header included, or 0 when there is none or its header would
// not fit. The size is as stored; callers that use the data must still check it against the end of
// the image.
WORD CurrentRecordSize(BlockRef* ref) {
    WORD current = Head(ref)->current;
    if (!current || current + sizeof(TagRecordHeader) > ImageLength(ref)) return 0;
    return ReadU16(Image(ref) + current);
}

// Common end of the reading functions. It hands out the data after the record header and a size
// without that header; a current offset that does not hold up is reset to 0, and the id is then
// left untouched.
BYTE* RecordOut(BlockRef* ref, WORD* size, WORD* id) {
    WORD current = Head(ref)->current;
    WORD recordSize = CurrentRecordSize(ref);
    if (!current || recordSize < sizeof(TagRecordHeader) || current + recordSize > ImageLength(ref)) {
        Head(ref)->current = 0;
        if (size) *size = 0;
        return nullptr;
    }
    if (size) *size = static_cast<WORD>(recordSize - sizeof(TagRecordHeader));
    if (id) *id = ReadU16(Image(ref) + current + 2);
    return Image(ref) + current + sizeof(TagRecordHeader);
}

// Takes over the caller's reference and releases the one held before, so the caller must not
// release ref afterwards.
void Select(BlockRef* ref) {
    if (g.selected && g.selected != ref) ReleaseBlock(&g.selected, nullptr, 0);
    g.selected = ref;
}

// The loaded block of the tag, opened; null when none.
BlockRef* OpenTagBlock(WORD tag) {
    if (!g.root) return nullptr;
    BlockRef* r = nullptr;
    if (OpenBlockStep(g.root, &r, 0, kStepFirst) != 0) return nullptr;
    for (;;) {
        // The size is tested before Head reads the tag. The reference returned stays open and
        // belongs to the caller.
        if (r->type == kTagBlockType && r->size >= sizeof(TagBlockHeader) && Head(r)->tag == tag) return r;
        if (StepBlockRef(r, kStepNext) != 0) break;
    }
    ReleaseBlock(&r, nullptr, 0);
    return nullptr;
}

ErrorCode CreateTagBlock(WORD tag, BlockRef** out) {
    if (!g.root) return Fail(kErrTagDamaged, 1);
    BlockRef* r = nullptr;
    ErrorCode e = CreateBlock(g.root, &r, kTagBlockType, kNoId, kNoIndex);
    if (e) return Fail(kErrTagDamaged, 2);
    // Version 1, no records, next id 1. Ids start at 1 because a next id of 0 means they have run
    // out.
    const TagStreamHeader head{1, 0, 1};
    e = InsertElements(r, &head, 0, sizeof head);
    if (e) {
        DeleteBlock(r);
        ReleaseBlock(&r, nullptr, 0);
        return Fail(kErrTagDamaged, 3);
    }
    *Head(r) = TagBlockHeader{tag, 0, 0};
    *out = r;
    return kErrNone;
}

// Reads the stream's image into the empty block; false (the block left
// empty) when it does not come whole or is damaged.
bool FillTagBlock(IStream* stream, const TagStreamHeader& header, DWORD size, BlockRef* ref) {
    // ReadTagStream has checked the size and read the header, so this cannot wrap and the stream
    // stands at the first record.
    DWORD rest = size - sizeof header;
    if (rest == 0) {
        if (header.count != 0) return false;
    } else {
        if (InsertElementSlots(ref, kFirstRecord, static_cast<WORD>(rest)) != 0) return false;
        ULONG got = 0;
        HRESULT hr = stream->Read(Image(ref) + kFirstRecord, rest, &got);
        bool ok = SUCCEEDED(hr) && got == rest;
        // The header must be in place before the check, which compares its count with the records
        // found.
        TagStreamHeader probe = header;
        std::memcpy(Image(ref), &probe, sizeof probe);
        if (!ok || !IsValidTagImage(Image(ref), ImageLength(ref))) {
            DeleteElements(ref, kFirstRecord, static_cast<WORD>(rest));
            *StreamHead(ref) = TagStreamHeader{1, 0, 1};
            return false;
        }
    }
    TagStreamHeader head = header;
    // A next id that is 0, above 64535 or more than 100 past the count has the records renumbered
    // in order. Three records with next id 150 (above 103) become 1, 2 and 3, and the next id 4.
    // This does not mark the block dirty.
    if (head.nextId == 0 || head.nextId > 64535 || head.nextId > head.count + 100u) {
        WORD id = 1;
        for (DWORD at = kFirstRecord; at < ImageLength(ref); at += ReadU16(Image(ref) + at)) WriteU16(Image(ref) + at + 2, id++);
        head.nextId = static_cast<WORD>(head.count + 1);
    }
    *StreamHead(ref) = head;
    return true;
}

// The stream's header when the stream can be an image: below 65535 bytes,
// at least its header, version 1, a count not above the next id (unless
// that is 0).
bool ReadTagStream(IStream* stream, TagStreamHeader* header, DWORD* size) {
    STATSTG stat{};
    if (FAILED(stream->Stat(&stat, STATFLAG_NONAME))) return false;
    // Compared as 64 bits, before the size is narrowed to a DWORD.
    if (stat.cbSize.QuadPart >= kImageLimit || stat.cbSize.QuadPart < sizeof(TagStreamHeader)) return false;
    ULONG got = 0;
    if (FAILED(stream->Read(header, sizeof *header, &got)) || got != sizeof *header) return false;
    if (header->version != 1) return false;
    // Ids are handed out upwards, so 5 records with a next id of 3 cannot be right; fewer records
    // than ids is normal after deletions.
    if (header->nextId != 0 && header->count > header->nextId) return false;
    *size = static_cast<DWORD>(stat.cbSize.QuadPart);
    return true;
}

// Writes the block's image as the tag's stream, apart first.
ErrorCode WriteTagStream(BlockRef* ref) {
    OLECHAR name[32], temp[32];
    StreamName(Head(ref)->tag, "", name);
    StreamName(Head(ref)->tag, ".new", temp);
    // A tag without records has no stream: the old one is removed, and one that never existed
    // counts as success.
    if (StreamHead(ref)->count == 0) {
        HRESULT hr = g.storage->DestroyElement(name);
        return SUCCEEDED(hr) || hr == STG_E_FILENOTFOUND ? kErrNone : Fail(kErrTagShortWrite, 10);
    }
    // Clears what an interrupted write may have left under the temporary name.
    g.storage->DestroyElement(temp);
    IStream* stream = nullptr;
    HRESULT hr = g.storage->CreateStream(temp, STGM_CREATE | kWriteMode, 0, 0, &stream);
    if (FAILED(hr)) return Fail(kErrTagShortWrite, 11);
    ULONG written = 0;
    DWORD length = ImageLength(ref);
    hr = stream->Write(Image(ref), length, &written);
    // An element cannot be renamed while it is open, so the stream is closed before the steps
    // below.
    stream->Release();
    if (FAILED(hr) || written != length) {
        g.storage->DestroyElement(temp);
        return Fail(kErrTagShortWrite, 12);
    }
    // The old stream goes only after the new one has been written in full, which frees its name
    // for the rename.
    hr = g.storage->DestroyElement(name);
    if (FAILED(hr) && hr != STG_E_FILENOTFOUND) {
        g.storage->DestroyElement(temp);
        return Fail(kErrTagShortWrite, 13);
    }
    if (FAILED(g.storage->RenameElement(temp, name))) return Fail(kErrTagShortWrite, 14);
    return kErrNone;
}

}  // namespace

// Walks the records by their sizes; they must end exactly at length and be as many as the header's
// count, which sits at offset 2. Version and next id are not looked at.
bool IsValidTagImage(const BYTE* image, DWORD length) {
    if (!image || length < sizeof(TagStreamHeader) || length >= kImageLimit) return false;
    DWORD count = 0;
    DWORD at = kFirstRecord;
    while (at < length) {
        if (length - at < sizeof(TagRecordHeader)) return false;
        WORD size = ReadU16(image + at);
        // The lower bound makes the walk advance, as a size of 0 would loop forever; the upper one
        // keeps at from passing length.
        if (size < sizeof(TagRecordHeader) || size > length - at) return false;
        at += size;
        ++count;
    }
    return count == ReadU16(image + 2);
}

// Can be called again: with a root already present it registers the types and leaves the root
// alone.
ErrorCode CreateSettingsStore() {
    static const TypeDescriptor kTypes[] = {
        {kSettingsRootType, 12, 0, kKindPackedList, 0, "BinarySettingsRoot", nullptr},
        {kTagBlockType, 5, 1, kKindArray, 0, "TaggedRecordBlock", nullptr},
    };
    // Refuses to go on when the root's type code is already described with another storage kind or
    // fixed size.
    const TypeDescriptor* have = GetTypeDescriptor(kSettingsRootType);
    if (have && have->typeCode != 0 &&
        (have->typeCode != kSettingsRootType || have->storageKind != kKindPackedList || have->fixedSize != 12))
        return Fail(kErrSettingsType, 20);
    ErrorCode e = RegisterBlockTypes(kTypes, 2);
    if (e) return Fail(kErrSettingsType, 21);
    if (g.root) return kErrNone;
    e = CreateBlock(nullptr, &g.root, kSettingsRootType, kNoId, kNoIndex);
    return e ? Fail(e, 22) : kErrNone;
}

ErrorCode OpenSettingsStorage(DWORD mode, bool create) {
    // A storage open for writing also serves a reader. The reverse does not hold: a read-only
    // storage is closed and reopened when writing is asked for.
    if (g.storage && (g.mode == mode || (HasWriteAccess(g.mode) && !HasWriteAccess(mode)))) return kErrNone;
    CloseSettingsStorage();
    char path[MAX_PATH];
    if (GetIniFilePath(path, MAX_PATH) != kErrNone || !path[0]) return Fail(kErrSettingsFileOpen, 30);
    char name[32] = {};
    if (LoadResString(0, kIdsSettingsBinFile, name, sizeof name) <= 0) return Fail(kErrSettingsFileOpen, 31);
    // The file lies beside the ini file: the path stays and the name from the resources replaces
    // the last part.
    if (SetFileNamePart(path, MAX_PATH, name) != kErrNone) return Fail(kErrSettingsFileOpen, 32);
    OLECHAR wide[MAX_PATH];
    int i = 0;
    for (; path[i]; ++i) wide[i] = static_cast<OLECHAR>(static_cast<BYTE>(path[i]));
    wide[i] = 0;
    HRESULT hr = StgOpenStorage(wide, nullptr, mode, nullptr, 0, &g.storage);
    // A new file is made only when none was found, so one that fails to open for another reason is
    // not overwritten.
    if (hr == STG_E_FILENOTFOUND && create) hr = StgCreateDocfile(wide, mode | STGM_CREATE, 0, &g.storage);
    if (FAILED(hr)) {
        g.storage = nullptr;
        // A missing file is returned without a report, since LoadTag takes it to mean that nothing
        // has been saved yet.
        return hr == STG_E_FILENOTFOUND ? kErrSettingsFileOpen : Fail(kErrSettingsFileOpen, 33);
    }
    STATSTG stat{};
    if (FAILED(g.storage->Stat(&stat, STATFLAG_NONAME))) {
        CloseSettingsStorage();
        return Fail(kErrSettingsFileQuery, 34);
    }
    g.mode = mode;
    return kErrNone;
}

// Harmless when nothing is open. It neither commits nor changes the user count or the loaded
// blocks.
void CloseSettingsStorage() {
    if (g.storage) g.storage->Release();
    g.storage = nullptr;
    g.mode = 0;
}

// Puts the given storage in place of the settings file and takes a reference of its own; null just
// closes. mode must tell how the storage was opened, because OpenSettingsStorage decides by it
// whether to keep it. With no users counted, the next load from the storage or flush that writes
// closes it.
void AttachSettingsStorage(IStorage* storage, DWORD mode) {
    CloseSettingsStorage();
    if (!storage) return;
    storage->AddRef();
    g.storage = storage;
    g.mode = mode;
}

// Counts a user only on success, so a failed call needs no ReleaseSettingsFile.
ErrorCode AddRefSettingsFile(DWORD mode, bool create) {
    ErrorCode e = OpenSettingsStorage(mode, create);
    if (e) return e;
    ++g.users;
    return kErrNone;
}

void ReleaseSettingsFile() {
    if (g.users && --g.users == 0) CloseSettingsStorage();
}

// Looks for the tag in the selected block, then among the loaded blocks, then in the file; if all
// fail, create decides between a new empty block and kErrNoSuchTag. On success g.selected is the
// tag's block.
ErrorCode LoadTag(WORD tag, bool create) {
    if (tag == 0) return Fail(kErrNoSuchTag, 40);
    if (!g.root) return Fail(kErrTagDamaged, 41);
    if (g.selected && Head(g.selected)->tag == tag) return kErrNone;
    if (BlockRef* loaded = OpenTagBlock(tag)) {
        Select(loaded);
        return kErrNone;
    }
    BlockRef* block = nullptr;
    ErrorCode e = kErrNone;
    if (OpenSettingsStorage(kReadMode, false) == kErrNone) {
        OLECHAR name[32];
        StreamName(tag, "", name);
        IStream* stream = nullptr;
        if (SUCCEEDED(g.storage->OpenStream(name, nullptr, kReadMode, 0, &stream))) {
            TagStreamHeader header{};
            DWORD size = 0;
            // A stream whose header is refused counts as absent, so no block is made from it.
            if (ReadTagStream(stream, &header, &size)) {
                e = CreateTagBlock(tag, &block);
                // The result is not used: a stream with damaged records leaves an empty block,
                // which is selected like any other. It is not dirty, so the stream stays until the
                // tag is changed.
                if (!e) FillTagBlock(stream, header, size, block);
            }
            stream->Release();
        }
        CloseIfUnused();
    }
    if (e) return e;
    if (!block) {
        if (!create) return Fail(kErrNoSuchTag, 42);
        e = CreateTagBlock(tag, &block);
        if (e) return e;
    }
    Select(block);
    return kErrNone;
}

// The pointer leads into the block itself. Adding, resizing or deleting records can move the data,
// so fetch it again after such a call.
BYTE* FirstTaggedRecord(WORD tag, WORD* size, WORD* id) {
    if (size) *size = 0;
    if (LoadTag(tag, false)) return nullptr;
    Head(g.selected)->current = StreamHead(g.selected)->count ? kFirstRecord : 0;
    return RecordOut(g.selected, size, id);
}

BYTE* NextTaggedRecord(WORD tag, WORD* size, WORD* id) {
    if (size) *size = 0;
    if (LoadTag(tag, false)) return nullptr;
    WORD current = Head(g.selected)->current;
    WORD recordSize = CurrentRecordSize(g.selected);
    // With no current record this returns null rather than starting over, so calls after the last
    // record keep returning null.
    if (!current || !recordSize) {
        Head(g.selected)->current = 0;
        return nullptr;
    }
    // With a 40-byte image and a 20-byte record at 20, next is 40, the end: current becomes 0 and
    // RecordOut returns null.
    DWORD next = current + recordSize;
    Head(g.selected)->current = next < ImageLength(g.selected) ? static_cast<WORD>(next) : 0;
    return RecordOut(g.selected, size, id);
}

// A hit leaves the record current, ready for ResizeGlobalRecord. A miss leaves none current, so a
// following AddTaggedRecord inserts at the front.
BYTE* FindTaggedRecord(WORD tag, WORD id, WORD* size) {
    WORD at = 0;
    for (BYTE* data = FirstTaggedRecord(tag, size, &at); data; data = NextTaggedRecord(tag, size, &at))
        if (at == id) return data;
    return nullptr;
}

BYTE* CurrentTaggedRecord(WORD tag, WORD* size, WORD* id) {
    if (size) *size = 0;
    if (LoadTag(tag, false)) return nullptr;
    return RecordOut(g.selected, size, id);
}

// Makes room for a record and gives it the next id; the caller fills in the data through the
// pointer returned. The tag is created if it does not exist.
ErrorCode AddTaggedRecord(WORD tag, WORD dataSize, BYTE** data, WORD* id) {
    if (data) *data = nullptr;
    if (dataSize == 0 || dataSize > kLargestTagRecord) return Fail(kErrTagRecordSize, 50);
    ErrorCode e = LoadTag(tag, true);
    if (e) return e;
    BlockRef* r = g.selected;
    DWORD recordSize = sizeof(TagRecordHeader) + dataSize;
    // Keeps the image below the size ReadTagStream accepts. The next id wraps to 0 after 65535,
    // and from then on adding is refused.
    if (ImageLength(r) + recordSize >= kImageLimit || StreamHead(r)->nextId == 0) {
        Head(r)->current = 0;
        return Fail(kErrTagTooLarge, 51);
    }
    WORD current = Head(r)->current;
    WORD currentSize = CurrentRecordSize(r);
    // The new record goes right behind the current one: with 12 bytes at offset 32 it starts at 44
    // and later records move up. As it becomes current itself, repeated adds keep their order.
    WORD position = current && currentSize ? static_cast<WORD>(current + currentSize) : kFirstRecord;
    e = InsertElementSlots(r, position, static_cast<WORD>(recordSize));
    if (e) {
        Head(r)->current = 0;
        return Fail(e, 52);
    }
    // Taken after the insertion, so that it is worked out from the block's address as it is now.
    TagStreamHeader* head = StreamHead(r);
    WriteU16(Image(r) + position, static_cast<WORD>(recordSize));
    WriteU16(Image(r) + position + 2, head->nextId);
    if (id) *id = head->nextId;
    ++head->count;
    ++head->nextId;
    Head(r)->current = position;
    Head(r)->dirty = 1;
    if (data) *data = Image(r) + position + sizeof(TagRecordHeader);
    return kErrNone;
}

// Works on the tag's current record, so First, Next, Find or Add must have set one. newSize counts
// the data alone, and 0 deletes the record.
ErrorCode ResizeGlobalRecord(WORD tag, WORD newSize, BYTE** data) {
    if (data) *data = nullptr;
    ErrorCode e = LoadTag(tag, false);
    if (e) return e;
    BlockRef* r = g.selected;
    WORD current = Head(r)->current;
    if (!current) return Fail(kErrNoCurrentRecord, 60);
    WORD recordSize = CurrentRecordSize(r);
    if (recordSize < sizeof(TagRecordHeader) || current + recordSize > ImageLength(r)) return Fail(kErrTagDamaged, 61);
    if (newSize == 0) {
        if (StreamHead(r)->count == 0) return Fail(kErrTagDamaged, 62);
        e = DeleteElements(r, current, recordSize);
        if (e) return Fail(e, 63);
        // The next id is not lowered, so a deleted record's id is not given out again straight
        // away.
        --StreamHead(r)->count;
        // A walk with NextTaggedRecord ends here; it has to start again from the first record.
        Head(r)->current = 0;
        Head(r)->dirty = 1;
        return kErrNone;
    }
    DWORD want = sizeof(TagRecordHeader) + static_cast<DWORD>(newSize);
    // Bytes are added or cut at the record's end, so the data at its start stays. From 20 to 26
    // bytes, 6 slots go in at current + 20; from 20 to 14, 6 bytes are removed at current + 14.
    if (want > recordSize) {
        DWORD grow = want - recordSize;
        if (ImageLength(r) + grow >= kImageLimit) return Fail(kErrTagTooLarge, 64);
        e = InsertElementSlots(r, static_cast<WORD>(current + recordSize), static_cast<WORD>(grow));
    } else if (want < recordSize) {
        e = DeleteElements(r, static_cast<WORD>(current + want), static_cast<WORD>(recordSize - want));
    }
    if (e) return Fail(e, 65);
    WriteU16(Image(r) + current, static_cast<WORD>(want));
    Head(r)->dirty = 1;
    if (data) *data = Image(r) + current + sizeof(TagRecordHeader);
    return kErrNone;
}

// For callers that changed data in place through a record pointer; without it the flush would pass
// the tag by.
ErrorCode MarkTagDirty(WORD tag) {
    ErrorCode e = LoadTag(tag, false);
    if (e) return e;
    Head(g.selected)->dirty = 1;
    return kErrNone;
}

// Goes on after a failure so that other tags still get written, and returns the first error. The
// storage is opened at the first dirty block, so a flush with nothing to write does not touch the
// file.
ErrorCode FlushTaggedRecords() {
    if (!g.root) return kErrNone;
    ErrorCode first = kErrNone;
    bool opened = false;
    BlockRef* r = nullptr;
    if (OpenBlockStep(g.root, &r, 0, kStepFirst) != 0) return kErrNone;
    for (;;) {
        bool deleted = false;
        if (r->type == kTagBlockType) {
            bool valid = r->size >= sizeof(TagBlockHeader) + sizeof(TagStreamHeader) &&
                         IsValidTagImage(Image(r), ImageLength(r));
            if (!valid) {
                // r is a separate reference, so the blocks are compared, not the pointers; the
                // selection must not outlive its block.
                if (g.selected && SameBlock(g.selected, r)) ReleaseBlock(&g.selected, nullptr, 0);
                DeleteBlock(r);
                deleted = true;
                if (!first) first = Fail(kErrTagDamaged, 70);
            } else if (Head(r)->dirty) {
                ErrorCode e = opened ? kErrNone : OpenSettingsStorage(kWriteMode, true);
                opened = opened || e == kErrNone;
                if (!e) e = WriteTagStream(r);
                // A block whose write failed stays dirty: its old stream is whole.
                if (!e) Head(r)->dirty = 0;
                if (e && !first) first = e;
            }
        }
        // A deleted child leaves the reference on the next one.
        WORD step = deleted ? SeekBlockByIndex(r, r->index, kSeekAbsolute) : StepBlockRef(r, kStepNext);
        if (step != 0) break;
    }
    ReleaseBlock(&r, nullptr, 0);
    if (opened) {
        if (FAILED(g.storage->Commit(STGC_DEFAULT)) && !first) first = Fail(kErrTagShortWrite, 71);
        CloseIfUnused();
    }
    return first;
}

// The blocks are dropped even if the flush fails, and its error is not passed on; a caller who
// needs it calls FlushTaggedRecords first. Afterwards CreateSettingsStore must run again before a
// tag can be loaded.
void CloseTaggedRecords() {
    FlushTaggedRecords();
    if (g.selected) ReleaseBlock(&g.selected, nullptr, 0);
    if (g.root) {
        DeleteBlock(g.root);
        ReleaseBlock(&g.root, nullptr, 0);
    }
    // With the count at 0, a late ReleaseSettingsFile does nothing.
    g.users = 0;
    CloseSettingsStorage();
}
