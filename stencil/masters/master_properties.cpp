/*
 * Carries the properties of masters between their blocks, one dialog record and the undo data.
 * Filling merges the selected masters into the record; applying writes back just the touched
 * fields and gathers the old values on the way. Those values live in a struct or, encoded as
 * bytes, in an entry of the undo log, where the icon has an entry of its own. Encoder, decoder and
 * undo must agree on the byte offsets and on the values that mean "unchanged".
 */
#include "stencil/masters/master_properties.h"

#include <algorithm>
#include <cstring>

#include "core/base/app_control_block.h"
#include "core/store/object_store.h"
#include "document/document_table.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/masters.h"
#include "model/structure/change_notices.h"
#include "platform/kernel/strings.h"
#include "shell/actions/undo.h"
#include "stencil/icons/icon_editor_window.h"
#include "stencil/icons/icon_image.h"
#include "stencil/icons/icon_undo.h"
#include "stencil/icons/master_icons.h"
#include "stencil/masters/master_stamps.h"
#include "stencil/views/stencil_window.h"

namespace {

// Fail adds this to __LINE__ and casts the sum to SHORT, so the sum has to stay at or below 32767.
constexpr SHORT kLine = 8400;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// Null is accepted, so the cleanup after a failed step can pass blocks that were never opened.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// The state word also holds a base value such as constant or ambiguous, so the bit is masked out,
// not compared for equality.
bool Touched(WORD state) { return (state & kFieldTouched) != 0; }

// A failed lookup gives an empty string and leaves no trace, so callers cannot tell it from an
// empty name.
std::string NameOf(BlockRef* master) {
    char name[33] = {};
    if (GetMasterDisplayName(master, name, sizeof name) != 0) name[0] = 0;
    ClearErrorTrace();
    return name;
}

void CopyText(char* out, size_t size, const char* text) { lstrcpynA(out, text, int(size)); }

}  // namespace

void IconSizePixels(WORD iconSize, WORD* width, WORD* height) {
    if (iconSize < kIconNormal || iconSize > kIconDouble) iconSize = kIconNormal;
    *width = IsWideIcon(iconSize) ? 64 : 32;
    *height = IsTallIcon(iconSize) ? 64 : 32;
}

// The work is done on an unpacked copy with one byte per pixel: the icon is converted into a
// scratch block, the overlap of old and new size is copied into a white image, and that image is
// converted back into the icon's block. Each step runs only while e is 0, and both blocks are
// released on either outcome.
ErrorCode ResizeMasterIcon(BlockRef* master, WORD width, WORD height) {
    // 0xFFF8 is the largest multiple of 8 a WORD holds; a width of 65529 would round up to 65536
    // and become 0.
    if (!width || !height || width > 0xFFF8) return Fail(kErrDamagedIcon, __LINE__);
    width = WORD((width + 7) & ~7);
    height = WORD((height + 7) & ~7);
    BlockRef *icon = nullptr, *scratch = nullptr;
    ErrorCode e = OpenMasterIcon(master, &icon);
    // The old form is read before the icon is overwritten, because it decides the form the icon is
    // written back in.
    IconHeader old{};
    if (!e && icon->size >= kIconHeaderBytes) std::memcpy(&old, icon->address, sizeof old);
    if (!e) e = CreateBlock(nullptr, &scratch, kIconCopyType, kNoId, kNoIndex);
    if (!e) e = ConvertIconImage(scratch, kIconEditing, icon);
    if (!e) {
        IconHeader h;
        std::memcpy(&h, scratch->address, sizeof h);
        const DWORD pixels = DWORD(width) * height;
        std::vector<BYTE> image(kIconHeaderBytes + pixels, kIconWhite);  // new room is white
        // The pixel count is a WORD and is capped at 65535; 64 x 32 stores 2048.
        const IconHeader nh{kIconEditing, height, width, 0, WORD(std::min<DWORD>(pixels, 0xFFFF)), {}};
        std::memcpy(image.data(), &nh, sizeof nh);
        const BYTE* from = scratch->address + kIconHeaderBytes;
        // Growing 32 x 32 to 64 x 32 copies 32 columns of 32 rows; shrinking drops pixels at the
        // right and bottom. Old and new rows differ in length, hence the copy row by row.
        const WORD rows = std::min(h.height, height), cols = std::min(h.width, width);
        for (WORD y = 0; y < rows; ++y)
            std::memcpy(image.data() + kIconHeaderBytes + DWORD(y) * width, from + DWORD(y) * h.width, cols);
        e = ConvertIconImage(icon, old.form <= kIconEditing ? old.form : WORD(kIconPacked), image.data(),
                             DWORD(image.size()));
    }
    if (!e) {
        NotifyChange(kNoticeMasterIconChanged, master, kMasterType, master->id, 0);
        NotifyChange(kNoticeMasterIconResized, master, kMasterType, master->id, 0);  // its editors reload
    }
    Release(scratch);
    Release(icon);
    return e;
}

// The clear comes first: it is what leaves the texts empty and match by name off. No state has the
// touched bit, so the record applies nothing until a field is marked.
void DefaultMasterProperties(MasterPropertiesRecord* r) {
    std::memset(r, 0, sizeof *r);
    r->size = kMasterPropertiesSize;
    r->nameState = r->iconUpdateState = r->matchByNameState = r->iconSizeState = r->alignState = r->promptState =
        kFieldConstant;
    r->iconUpdate = LONG(rsvd_appcb.NewMasterAutoUpdate);
    r->iconSize = rsvd_appcb.NewMasterIconSize;
    r->align = rsvd_appcb.NewMasterAlign;
    r->masterId = 0xFFFF;
}

// r->size doubles as the mark for the first master: it is 0 after the clear and set once that
// master has filled the record. An empty selection therefore succeeds with an all-zero record.
ErrorCode FillMasterProperties(BlockRef* masterList, const MasterSelection* selection, MasterPropertiesRecord* r) {
    std::memset(r, 0, sizeof *r);
    if (!masterList || !selection) return Fail(kErrNullRef, __LINE__);
    for (const MasterSelectionItem& item : selection->items) {
        BlockRef* master = nullptr;
        if (ErrorCode e = OpenBlockById(masterList, &master, item.masterId, 0)) return Fail(e, __LINE__);
        const MasterRecord* m = MasterRecordOf(master);
        if (!m) {
            Release(master);
            return Fail(kErrNullRef, __LINE__);
        }
        // A stored 0 counts as normal, so it does not show as mixed beside a master that stores
        // the normal size.
        const WORD iconSize = m->iconSize ? m->iconSize : WORD(kIconNormal);
        if (r->size == 0) {
            r->size = kMasterPropertiesSize;
            r->nameState = r->iconUpdateState = r->matchByNameState = r->iconSizeState = r->alignState =
                r->promptState = kFieldConstant;
            CopyText(r->name, sizeof r->name, NameOf(master).c_str());
            r->iconUpdate = m->iconUpdate;
            r->matchByName = m->matchByName;
            r->iconSize = iconSize;
            r->align = m->nameAlign;
            GetMasterPrompt(master, r->prompt, sizeof r->prompt);
            r->masterId = 0xFFFF;
        } else {
            // The texts are not compared: two masters with the same prompt still show it as mixed.
            // The values stay those of the first master, just the states change.
            r->nameState = r->promptState = kFieldAmbiguous;
            if (LONG(m->iconUpdate) != r->iconUpdate) r->iconUpdateState = kFieldAmbiguous;
            if (LONG(m->matchByName) != r->matchByName) r->matchByNameState = kFieldAmbiguous;
            if (iconSize != r->iconSize) r->iconSizeState = kFieldAmbiguous;
            if (m->nameAlign != r->align) r->alignState = kFieldAmbiguous;
        }
        Release(master);
    }
    return 0;
}

// Old values gather in a local record that is moved to *undo at the very end. The record fields
// and texts are written before the icon step, which reads the new icon update, and the stamp and
// notice come last, when the master holds its new state.
ErrorCode ApplyMasterProperties(BlockRef* master, const MasterPropertiesRecord* r, MasterPropertiesUndo* undo,
                                UndoLog* log) {
    MasterRecord* m = MasterRecordOf(master);
    if (!m || !r) return Fail(kErrNullRef, __LINE__);
    MasterPropertiesUndo saved;
    saved.masterId = master->id;
    bool applied = false, newIcon = false, newSize = false;
    std::string oldName;
    if (Touched(r->nameState)) {
        // Read before SetObjectName replaces it, as the renaming of the instances further down
        // needs both names.
        oldName = NameOf(master);
        saved.nameSaved = true;
        saved.oldName = oldName;
        // One byte longer than the field and zeroed, so a name that fills the whole field still
        // ends with a zero.
        char name[sizeof r->name + 1] = {};
        std::memcpy(name, r->name, sizeof r->name);
        if (ErrorCode e = SetObjectName(master, name, true, nullptr)) return e;
        applied = true;
    }
    if (Touched(r->alignState)) {
        saved.oldAlign = m->nameAlign;
        m->nameAlign = r->align;
        applied = true;
    }
    if (Touched(r->iconUpdateState)) {
        saved.oldIconUpdate = m->iconUpdate;
        m->iconUpdate = WORD(r->iconUpdate);
        // Switching the update on asks for a redraw at once; switching it off leaves the icon as
        // it is.
        newIcon = r->iconUpdate != 0;
        applied = true;
    }
    if (Touched(r->matchByNameState)) {
        saved.oldMatchByName = m->matchByName;
        m->matchByName = WORD(r->matchByName);
        applied = true;
    }
    if (Touched(r->iconSizeState)) {
        // Saved as normal instead of 0, because 0 means "unchanged" in the undo record.
        saved.oldIconSize = m->iconSize ? m->iconSize : WORD(kIconNormal);
        if (r->iconSize != m->iconSize) newSize = true;
        applied = true;
    }
    if (Touched(r->promptState)) {
        saved.promptSaved = true;
        char old[256] = {};
        GetMasterPrompt(master, old, sizeof old);
        saved.oldPrompt = old;
        char prompt[sizeof r->prompt + 1] = {};
        std::memcpy(prompt, r->prompt, sizeof r->prompt);
        if (ErrorCode e = SetMasterPrompt(master, prompt)) return e;
        applied = true;
    }
    if (newIcon || newSize) {
        // The old icon must be saved before the resize and redraw overwrite it.
        if (ErrorCode e = log ? RecordIconUndo(master, log) : SaveMasterIconBytes(master, &saved.oldIcon)) return e;
        if (newSize) {
            m->iconSize = r->iconSize;
            WORD w, h;
            IconSizePixels(r->iconSize, &w, &h);
            if (ErrorCode e = ResizeMasterIcon(master, w, h)) return e;
        }
        // Taken from the master and not from r, so that a change of size alone also redraws an
        // icon whose update was already on.
        if (MasterRecordOf(master)->iconUpdate)
            if (ErrorCode e = UpdateMasterIcon(master)) return e;
    }
    if (saved.nameSaved) {
        char name[sizeof r->name + 1] = {};
        std::memcpy(name, r->name, sizeof r->name);
        RenameMasterInstances(master, oldName.c_str(), name, 1, nullptr);
    }
    // A touched field counts as applied even when its new value equals the old one.
    if (applied) {
        StampMaster(master);
        NotifyChange(kNoticeMasterProperties, master, kMasterType, master->id, 0);
    }
    if (undo) *undo = std::move(saved);
    return 0;
}

ErrorCode UndoMasterProperties(BlockRef* masterList, const MasterPropertiesUndo* u) {
    BlockRef* master = nullptr;
    if (ErrorCode e = OpenBlockById(masterList, &master, u->masterId, 0)) return Fail(e, __LINE__);
    MasterRecord* m = MasterRecordOf(master);
    ErrorCode e = m ? 0 : Fail(kErrNullRef, __LINE__);
    // Set by the four record fields alone; it decides whether the notice goes out.
    bool written = false;
    if (!e && u->nameSaved) {
        e = SetObjectName(master, u->oldName.c_str(), true, nullptr);
        if (!e) RenameMasterInstances(master, nullptr, nullptr, 0, nullptr);
    }
    if (!e) {
        if (u->oldAlign) m->nameAlign = u->oldAlign, written = true;
        if (u->oldIconSize) m->iconSize = u->oldIconSize, written = true;
        // 0 is a real value for these two, such as update off, so 65535 marks them as unchanged.
        if (u->oldIconUpdate != 0xFFFF) m->iconUpdate = WORD(u->oldIconUpdate), written = true;
        if (u->oldMatchByName != 0xFFFF) m->matchByName = WORD(u->oldMatchByName), written = true;
    }
    if (!e && u->promptSaved) e = SetMasterPrompt(master, u->oldPrompt.c_str());
    if (!e && !u->oldIcon.empty()) e = RestoreMasterIconBytes(master, u->oldIcon);
    if (!e && written) NotifyChange(kNoticeMasterProperties, master, kMasterType, master->id, 0);
    Release(master);
    return e;
}

namespace {

// The low byte goes first, whatever the processor's order: 0x0150 becomes 50 01.
void PutWord(std::vector<BYTE>& b, size_t at, WORD v) {
    b[at] = BYTE(v);
    b[at + 1] = BYTE(v >> 8);
}
void PutLong(std::vector<BYTE>& b, size_t at, DWORD v) {
    PutWord(b, at, WORD(v));
    PutWord(b, at + 2, WORD(v >> 16));
}
WORD GetWord(const BYTE* p) { return WORD(p[0] | (p[1] << 8)); }
// The high word is widened before the shift, which keeps its top bit out of a signed int.
DWORD GetLong(const BYTE* p) { return DWORD(GetWord(p)) | (DWORD(GetWord(p + 2)) << 16); }

// Without their zeros. With both texts at full length an entry has 22 + 33 + 256 = 311 bytes, so
// WORD offsets suffice.
constexpr size_t kNameCut = 32, kPromptCut = 255;

// The text at the offset, which must end with its zero inside the entry.
bool TextAt(const BYTE* bytes, size_t size, SHORT offset, std::string* out) {
    // A negative offset already fails the first test, so the cast to size_t sees none. Offset 4
    // would point into the fixed fields and is refused.
    if (offset < SHORT(kMasterUndoHeader) || size_t(offset) >= size) return false;
    const BYTE* p = bytes + offset;
    const void* end = std::memchr(p, 0, size - size_t(offset));
    if (!end) return false;
    out->assign(reinterpret_cast<const char*>(p), static_cast<const BYTE*>(end) - p);
    return true;
}

WORD ReplayMasterPropertiesEntry(UndoLog* log, ObjectCursorPair* pair, void*) {
    WORD size = 0;
    const BYTE* bytes = CurrentUndoEntryBytes(log, &size);
    MasterPropertiesUndo u;
    BlockRef* list = pair ? ObjectOfHandle(pair->object) : nullptr;
    // The object may be a master or the list itself; the undo looks the master up by id and needs
    // the list.
    if (list && list->type == kMasterType) list = list->parent;
    if (!bytes || !list || !DecodeMasterPropertiesUndo(bytes, size, &u)) return Fail(kErrNullRef, __LINE__);
    return UndoMasterProperties(list, &u);
}

}  // namespace

std::vector<BYTE> EncodeMasterPropertiesUndo(const MasterPropertiesUndo& u) {
    std::vector<BYTE> b(kMasterUndoHeader, 0);
    b[0] = b[1] = 0xFF;  // the entry's own object: the master list
    PutWord(b, 4, u.masterId);
    // Reads back as -1, no text, unless text() below puts an offset here.
    PutWord(b, 6, 0xFFFF);
    PutLong(b, 8, u.oldIconUpdate);
    PutLong(b, 12, u.oldMatchByName);
    PutWord(b, 16, u.oldIconSize);
    PutWord(b, 18, u.oldAlign);
    PutWord(b, 20, 0xFFFF);
    auto text = [&](size_t field, bool saved, const std::string& t, size_t cut) {
        if (!saved) return;
        // The current end is where the text will start, so it is noted before the insertion: "Box"
        // gets 22, a prompt after it 26.
        PutWord(b, field, WORD(b.size()));
        const size_t n = std::min(t.size(), cut);
        b.insert(b.end(), t.begin(), t.begin() + ptrdiff_t(n));
        b.push_back(0);
    };
    text(6, u.nameSaved, u.oldName, kNameCut);
    text(20, u.promptSaved, u.oldPrompt, kPromptCut);
    return b;
}

// Decodes into a local, so *out changes only when the whole entry is valid.
bool DecodeMasterPropertiesUndo(const BYTE* bytes, size_t size, MasterPropertiesUndo* out) {
    if (!bytes || size < kMasterUndoHeader) return false;
    MasterPropertiesUndo u;
    u.masterId = GetWord(bytes + 4);
    const SHORT name = SHORT(GetWord(bytes + 6)), prompt = SHORT(GetWord(bytes + 20));
    u.oldIconUpdate = GetLong(bytes + 8);
    u.oldMatchByName = GetLong(bytes + 12);
    u.oldIconSize = GetWord(bytes + 16);
    u.oldAlign = GetWord(bytes + 18);
    // The assignment inside the test is meant: the flag takes the result of TextAt. An offset of
    // -1 skips the call and leaves the flag false.
    if (name != -1 && !(u.nameSaved = TextAt(bytes, size, name, &u.oldName))) return false;
    if (prompt != -1 && !(u.promptSaved = TextAt(bytes, size, prompt, &u.oldPrompt))) return false;
    *out = std::move(u);
    return true;
}

ErrorCode AppendMasterPropertiesUndo(UndoLog* log, const MasterPropertiesUndo& u) {
    if (!log) return 0;
    const std::vector<BYTE> b = EncodeMasterPropertiesUndo(u);
    if (ErrorCode e = AppendUndoEntry(log, kUndoMasterProperties, WORD(b.size()))) return Fail(e, __LINE__);
    BYTE* at = CurrentUndoEntryBytes(log);
    if (!at) return Fail(kErrNullRef, __LINE__);
    std::memcpy(at, b.data(), b.size());
    return 0;
}

// Goes from the newest entry to the oldest and stops at the first entry of another kind. A failing
// entry does not end the walk; it is cut off with the rest and the first error is returned. With 5
// entries and mark 3, entries 4 and 3 are undone and 2 are dropped.
ErrorCode UndoMasterPropertiesEntries(UndoLog* log, int mark, BlockRef* masterList) {
    if (!log || !masterList) return 0;
    if (mark < 0) mark = 0;
    ErrorCode first = 0;
    int cut = int(log->entries.size());
    for (int i = cut - 1; i >= mark; --i) {
        const WORD kind = log->entries[size_t(i)].kind;
        if (kind != kUndoMasterProperties && kind != kUndoMasterIcon) break;
        const std::vector<BYTE>& b = log->entries[size_t(i)].bytes;
        ErrorCode e = 0;
        if (kind == kUndoMasterIcon) {
            BlockRef* master = nullptr;
            // The icon replay gets the log but no index, so the current entry must be set first.
            log->current = i;
            // A master that can no longer be opened is passed over without an error.
            if (OpenBlockById(masterList, &master, IconUndoMasterId(b.data(), WORD(b.size())), 0) == 0)
                e = ReplayIconUndoEntry(log, master);
            if (master) ReleaseBlock(&master, nullptr, 0);
            ClearErrorTrace();
        } else {
            MasterPropertiesUndo u;
            e = DecodeMasterPropertiesUndo(b.data(), b.size(), &u) ? UndoMasterProperties(masterList, &u)
                                                                   : Fail(kErrNullRef, __LINE__);
        }
        if (e && !first) first = e;
        cut = i;
    }
    DropUndoEntries(log, DWORD(log->entries.size() - size_t(cut)));
    return first;
}

void RegisterMasterPropertiesUndo() { SetUndoEntryHandler(kUndoMasterProperties, ReplayMasterPropertiesEntry); }
