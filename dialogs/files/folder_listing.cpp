/*
 * Lists the files of a folder pattern and caches the lists, with the files' summary texts, as
 * tagged records in the settings. GetFolderListing looks for a cached record, compares it with a
 * quick scan of the folder, and on a difference scans again with summaries and stores the result.
 * ListingBytes and ParseListing are the two sides of the record format and have to change
 * together. The settings' current record is shared state: FindCachedRecord leaves it on the match,
 * and StoreListing replaces it there.
 */
#include "dialogs/files/folder_listing.h"

#include <cctype>
#include <cstring>

#include "core/base/errors.h"
#include "core/files/file_services.h"
#include "core/settings/binary_settings.h"
#include "dialogs/files/open_dialog.h"
#include "platform/kernel/paths.h"

namespace {

constexpr size_t kStampBytes = 12;
constexpr WORD kGrowStep = 533;

// Low byte first, whatever the machine: 0x1234 is written as 34 12, the order in which
// Reader::Word joins them.
void PutWord(std::vector<BYTE>& b, WORD w) {
    b.push_back(static_cast<BYTE>(w & 0xFF));
    b.push_back(static_cast<BYTE>(w >> 8));
}
void PutLong(std::vector<BYTE>& b, LONG v) {
    const DWORD d = static_cast<DWORD>(v);
    PutWord(b, static_cast<WORD>(d & 0xFFFF));
    PutWord(b, static_cast<WORD>(d >> 16));
}
void PutText(std::vector<BYTE>& b, const std::string& s) {
    b.insert(b.end(), s.begin(), s.end());
    b.push_back(0);
}

// Reads within the record only.
struct Reader {
    const BYTE* p;
    size_t left;
    bool ok = true;
    WORD Word() {
        if (left < 2) return ok = false, 0;
        const WORD w = static_cast<WORD>(p[0] | (p[1] << 8));
        p += 2, left -= 2;
        return w;
    }
    LONG Long() {
        // The two declarators are evaluated in order, so the low word is read first, as PutLong
        // writes it.
        const DWORD lo = Word(), hi = Word();
        return static_cast<LONG>(lo | (hi << 16));
    }
    BYTE Byte() {
        if (left < 1) return ok = false, 0;
        const BYTE b = *p++;
        --left;
        return b;
    }
    std::string Text() {
        // The search for the NUL stops at the end of the record, so a text without one fails
        // instead of running on.
        const void* end = left ? std::memchr(p, 0, left) : nullptr;
        if (!end) return ok = false, std::string();
        const size_t n = static_cast<const BYTE*>(end) - p;
        std::string s(reinterpret_cast<const char*>(p), n);
        p += n + 1, left -= n + 1;
        return s;
    }
};

std::string Lowered(std::string s) {
    // tolower is undefined for negative values, hence the cast for bytes above 0x7F.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

std::string FolderOf(const std::string& pattern) {
    const size_t slash = pattern.find_last_of("\\/");
    // Keeps the slash, so that a name can be appended directly; a pattern without one gives an
    // empty folder.
    return slash == std::string::npos ? std::string() : pattern.substr(0, slash + 1);
}

// A file a search found: its entry (under its lowered name) and the name
// it has in the folder.
struct Found {
    ListedFile file;
    std::string name;
};

// The files of a search with their sizes and times, in the order it gives
// them: the folder's listing answers, no file is opened.
std::vector<Found> Search(const std::string& pattern) {
    std::vector<Found> files;
    char name[MAX_PATH] = {};
    FindFirstFileName(pattern.c_str(), name);
    while (name[0]) {
        Found f;
        f.name = name;
        f.file.name = Lowered(name);
        // Reads the details of the file found last, so it has to come before FindNextFileName
        // moves on.
        GetFoundFileStat(&f.file.size, &f.file.modified, &f.file.changed);
        files.push_back(std::move(f));
        FindNextFileName(name);
    }
    EndFileSearch();
    ClearErrorTrace();
    return files;
}

// The cached record of the kind and pattern made current; damaged records
// met on the way are dropped.
bool FindCachedRecord(BYTE kind, const std::string& pattern, FolderListing* out) {
    if (LoadTag(kListingTag, true) != 0) {
        ClearErrorTrace();
        return false;
    }
    WORD size = 0, id = 0;
    for (BYTE* data = FirstTaggedRecord(kListingTag, &size, &id); data;) {
        FolderListing l;
        if (!ParseListing(data, size, &l)) {
            BYTE* gone = nullptr;
            ResizeGlobalRecord(kListingTag, 0, &gone);
            // After the removal the loop asks for the current record and not the next, so that the
            // one following the dropped record is not passed over.
            data = CurrentTaggedRecord(kListingTag, &size, &id);
            continue;
        }
        if (l.kind == kind && strcasecmp(l.pattern.c_str(), pattern.c_str()) == 0) {
            *out = std::move(l);
            return true;
        }
        data = NextTaggedRecord(kListingTag, &size, &id);
    }
    return false;
}

void StoreListing(const FolderListing& listing, bool replaceCurrent) {
    std::vector<BYTE> bytes = ListingBytes(listing);
    // A listing too large for a record is replaced by an empty stale one. Kind and pattern let it
    // be found again, and the stale mark forces a new scan each time.
    if (bytes.size() > kLargestTagRecord) {
        FolderListing empty;
        empty.kind = listing.kind;
        empty.stale = true;
        empty.pattern = listing.pattern;
        bytes = ListingBytes(empty);
    }
    // The record grows in whole steps.
    const size_t rounded = (bytes.size() + kGrowStep - 1) / kGrowStep * kGrowStep;
    const WORD size = static_cast<WORD>(std::min<size_t>(rounded, kLargestTagRecord));
    BYTE* data = nullptr;
    WORD id = 0;
    const ErrorCode e = replaceCurrent ? ResizeGlobalRecord(kListingTag, size, &data)
                                       : AddTaggedRecord(kListingTag, size, &data, &id);
    if (!e && data) {
        std::memset(data, 0, size);
        std::memcpy(data, bytes.data(), bytes.size());
        MarkTagDirty(kListingTag);
    }
    ClearErrorTrace();
}

}  // namespace

// The order is kind, stale mark, pattern, count and then the files. With no files and a pattern of
// 10 characters that makes 1 + 1 + 11 + 2 = 15 bytes.
std::vector<BYTE> ListingBytes(const FolderListing& l) {
    std::vector<BYTE> b;
    b.push_back(l.kind);
    b.push_back(l.stale ? 1 : 0);
    PutText(b, l.pattern);
    PutWord(b, static_cast<WORD>(l.files.size()));
    for (const ListedFile& f : l.files) {
        PutLong(b, f.size);
        PutLong(b, f.modified);
        PutLong(b, f.changed);
        PutText(b, f.name);
        PutText(b, f.longName);
        PutText(b, f.description);
    }
    return b;
}

// Fills out only when the whole record has been read, so on failure the caller's listing is
// unchanged. The result holds copies and does not depend on data afterwards.
bool ParseListing(const BYTE* data, size_t size, FolderListing* out) {
    if (!data) return false;
    Reader r{data, size};
    FolderListing l;
    l.kind = r.Byte();
    l.stale = r.Byte() != 0;
    l.pattern = r.Text();
    const WORD count = r.Word();
    if (!r.ok || (l.kind != kListingStencils && l.kind != kListingTemplates) || l.pattern.empty()) return false;
    // Each file needs its stamp and three ends at least.
    if (count > r.left / (kStampBytes + 3)) return false;
    l.files.resize(count);
    for (ListedFile& f : l.files) {
        f.size = r.Long();
        f.modified = r.Long();
        f.changed = r.Long();
        f.name = r.Text();
        f.longName = r.Text();
        f.description = r.Text();
        if (!r.ok || f.name.empty()) return false;
    }
    *out = std::move(l);
    return true;
}

FolderListing ScanFolder(BYTE kind, const std::string& pattern, bool summaries) {
    FolderListing l;
    l.kind = kind;
    l.pattern = pattern;
    const std::string folder = FolderOf(pattern);
    for (Found& found : Search(pattern)) {
        const std::string path = folder + found.name;  // as the folder has it: no lookup without case
        // Such a path would not fit a file buffer with its NUL. Scans with and without summaries
        // both skip it, so their lists still compare equal.
        if (path.size() >= kFileBufferChars) continue;
        ListedFile& f = found.file;
        if (summaries) {
            std::string subject;
            // One unreadable summary marks the whole listing stale, so the next request scans
            // again.
            if (!ReadFileSummaryTexts(path.c_str(), &f.longName, &subject, &f.description)) l.stale = true;
        }
        l.files.push_back(std::move(f));
    }
    ClearErrorTrace();
    return l;
}

bool IsListingCurrent(const FolderListing& listing) {
    if (listing.stale) return false;
    // Files on a removable drive are scanned anew each time, without the comparison.
    if (GetPathDriveType(listing.pattern.c_str()) == DRIVE_REMOVABLE) return false;
    const FolderListing now = ScanFolder(listing.kind, listing.pattern, false);
    if (now.files.size() != listing.files.size()) return false;
    // Compares place by place, so the same files in another order count as a change. The summary
    // texts are left out, because the quick scan does not read them.
    for (size_t i = 0; i < now.files.size(); ++i) {
        const ListedFile &a = now.files[i], &b = listing.files[i];
        if (a.name != b.name || a.size != b.size || a.modified != b.modified || a.changed != b.changed) return false;
    }
    return true;
}

FolderListing GetFolderListing(BYTE kind, const std::string& pattern) {
    FolderListing cached;
    const bool found = FindCachedRecord(kind, pattern, &cached);
    if (found && IsListingCurrent(cached)) return cached;
    FolderListing fresh = ScanFolder(kind, pattern, true);
    // When a record was found it is still the current one and is overwritten, otherwise one is
    // added. Nothing between the search and this call may move the current record.
    StoreListing(fresh, found);
    return fresh;
}

void DropFolderListings() {
    if (LoadTag(kListingTag, true) != 0) {
        ClearErrorTrace();
        return;
    }
    WORD size = 0, id = 0;
    // Starts again from the first record after each removal. If one cannot be removed the loop has
    // to end, or it would meet the same record forever.
    while (FirstTaggedRecord(kListingTag, &size, &id)) {
        BYTE* gone = nullptr;
        if (ResizeGlobalRecord(kListingTag, 0, &gone) != 0) break;
    }
    MarkTagDirty(kListingTag);
    ClearErrorTrace();
}
