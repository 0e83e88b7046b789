/*
 * Answers automation calls on a document's fonts and palette. One class, DocumentPartObject,
 * stands for all four object kinds; it keeps a document reference and a key and looks the rest up
 * anew on each call. Font data comes from walking the font table, channel values travel in the
 * palette request's record, and the palette count is read from the colour table. A call enters
 * through a row of the member tables near the end, reaches a thunk, and leaves its error with the
 * object. Objects are handed out through GetPartObject, which prefers a live one with the same
 * document and key.
 */
#include "automation/documents/font_color_objects.h"

#include <cstring>
#include <iterator>
#include <new>
#include <string>

#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/road/request_context.h"
#include "automation/road/request_records.h"
#include "core/store/object_store.h"
#include "document/commands/document_settings.h"
#include "document/documents/document_record.h"
#include "platform/kernel/locale.h"
#include "platform/oleaut/variant.h"
#include "shell/actions/action_queue.h"

namespace {

constexpr WORD kStoreEnd = 1;  // the store's answer past the last entry
// The fixed part of an entry is two bytes of attributes, one of character set and one of pitch and
// family, so the name starts at byte 4.
constexpr DWORD kFontNameAt = 4;

// The document's font table, null when the object or its document is gone.
BlockRef* FontTableOf(DocumentPartObject* o) {
    if (o->IsRetired()) return nullptr;
    DocumentRecord* d = DocumentOfRef(o->Document());
    return d ? d->fontTable : nullptr;
}

struct FontEntry {
    WORD id = 0;
    WORD attributes = 0;
    BYTE charSet = 0, pitchAndFamily = 0;
    std::string name;
};

// A block shorter than 4 bytes gives its id with zeros and an empty name. The copy owns its text,
// so it outlives the walk's hold on the block.
FontEntry EntryOf(const BlockRef* b) {
    FontEntry f;
    f.id = b->id;
    if (b->size >= kFontNameAt) {
        std::memcpy(&f.attributes, b->address, 2);
        f.charSet = b->address[2];
        f.pitchAndFamily = b->address[3];
        const char* name = reinterpret_cast<const char*>(b->address + kFontNameAt);
        // The length is bounded by the block as well as by the terminator: a block of 10 bytes
        // yields at most 6 characters, even when no zero byte follows.
        f.name.assign(name, strnlen(name, b->size - kFontNameAt));
    }
    return f;
}

// The entries in table order until the visitor answers true (with the
// 1-based position): false at the end.
template <typename Visit>
bool WalkFonts(BlockRef* table, Visit visit) {
    // One child reference is opened on the first entry and moved along. After the visitor answers
    // true the loop still steps once more before it tests stopped, so child no longer stands on
    // the matched entry; a visitor must take what it needs from the FontEntry it is given.
    BlockRef* child = nullptr;
    bool stopped = false;
    WORD position = 0;
    for (WORD e = OpenBlockStep(table, &child, 0, kStepFirst); e == 0 && !stopped; e = StepBlockRef(child, kStepNext))
        stopped = visit(EntryOf(child), ++position);
    if (child) ReleaseBlock(&child, nullptr, 0);
    // A full walk ends on a nonzero store answer, which is no failure here, so the error trace is
    // cleared. Another store error also just ends the walk and looks like the end of the table.
    ClearErrorTrace();
    return stopped;
}

bool FindFont(BlockRef* table, WORD id, FontEntry* out, WORD* position) {
    // When no entry has the id, out and position keep what the caller put in them.
    return WalkFonts(table, [&](const FontEntry& f, WORD at) {
        if (f.id != id) return false;
        *out = f;
        *position = at;
        return true;
    });
}

// The palette's entry count, as the document's colour table holds it.
WORD PaletteCount(DocumentPartObject* o) {
    if (o->IsRetired()) return 0;
    DocumentRecord* d = DocumentOfRef(o->Document());
    BlockRef* table = d ? d->colourTable : nullptr;
    // The count is the word at offset 2, so a table under 4 bytes cannot hold it and counts as
    // empty.
    if (!table || !table->address || table->size < 4) return 0;
    WORD count = 0;
    std::memcpy(&count, table->address + 2, 2);
    return count;
}

}  // namespace

// ---- The objects ----

DocumentPartObject::DocumentPartObject(DWORD objectType, DWORD document, WORD key, IUnknown* outer)
    : DocumentContentObject(outer,
                            objectType == kObjectTypeFont    ? &kFontTable
                            : objectType == kObjectTypeFonts ? &kFontsTable
                            : objectType == kObjectTypeColor ? &kColorTable
                                                             : &kColorsTable,
                            objectType == kObjectTypeFont    ? &IID_PlexaFont
                            : objectType == kObjectTypeFonts ? &IID_PlexaFonts
                            : objectType == kObjectTypeColor ? &IID_PlexaColor
                                                             : &IID_PlexaColors,
                            objectType),
      document_(document),
      key_(key) {
    // Without a session there is nothing left to refuse, and the lookups are skipped.
    if (GetSessionId() == kNoSession) return;
    FontEntry entry;
    WORD position = 0;
    // A constructor cannot return an error, so a font id the table lacks is signalled by closing
    // the session. The two collection types are not checked and can exist over a document without
    // a table.
    if (objectType == kObjectTypeFont) {
        BlockRef* table = FontTableOf(this);
        if (!table || !FindFont(table, key, &entry, &position)) CloseSession();
    }
    // A colour outside the palette, or outside the request's record, is none.
    if (objectType == kObjectTypeColor && (key >= PaletteCount(this) || key >= kPaletteRecordEntries)) CloseSession();
}

void DocumentPartObject::DocumentClosing(DWORD document) {
    DocumentContentObject::DocumentClosing(document);
    // A zero document never matches, and the closing of another document leaves this object's
    // flags alone.
    if (document && document == document_) SetStateFlags(GetStateFlags() | kObjectDocumentClosed);
}

namespace {

struct PartKey {
    DWORD document;
    WORD key;
};
// The type is not compared: font 3 and colour 3 of one document would both match. The search must
// therefore be limited by object type, which also makes the downcast valid.
bool SamePart(AutomationObject* object, const void* key) {
    const auto* k = static_cast<const PartKey*>(key);
    const auto* o = static_cast<DocumentPartObject*>(object);
    return o->Document() == k->document && o->Key() == k->key;
}

WORD GetPartObject(DWORD type, DWORD document, WORD key, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    const PartKey k{document, key};
    WORD e = 0;
    // A true answer means the search has settled the call, and e then carries its outcome, which
    // may be an error. Only a false answer leads to a new object.
    if (ReuseLiveObject(type, outer, &SamePart, &k, iid, out, &e)) return e;
    // A failed allocation gives a null pointer here instead of an exception, and PublishNewObject
    // receives it as it is.
    return PublishNewObject(new (std::nothrow) DocumentPartObject(type, document, key, outer), iid, out);
}

}  // namespace

WORD GetFontObject(DWORD document, WORD id, REFIID iid, IUnknown* outer, void** out) {
    return GetPartObject(kObjectTypeFont, document, id, iid, outer, out);
}
WORD GetColorObject(DWORD document, WORD index, REFIID iid, IUnknown* outer, void** out) {
    return GetPartObject(kObjectTypeColor, document, index, iid, outer, out);
}
WORD GetFontsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    return GetPartObject(kObjectTypeFonts, reference.document, 0, iid, outer, out);
}
WORD GetColorsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out) {
    return GetPartObject(kObjectTypeColors, reference.document, 0, iid, outer, out);
}

// Only the two collections go into the factory table; single fonts and colours are made by direct
// calls to GetFontObject and GetColorObject.
void InstallFontColorObjectFactories() {
    ModelFactories().MakeFonts = &GetFontsObject;
    ModelFactories().MakeColors = &GetColorsObject;
}

// ---- The members ----

namespace {

// The argument count has no name, so a thunk cannot test it: reading args[0] rests on the member's
// row declaring one parameter.
#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

// The pointer goes back to AutomationObject first and then down to the part, because a void
// pointer must be turned back into the type it was made from.
DocumentPartObject* Part(void* object) {
    return static_cast<DocumentPartObject*>(static_cast<AutomationObject*>(object));
}


// ---- Font ----

// The font's entry: 1201 without a table, the store's end code when the
// entry is gone.
WORD ReadFont(DocumentPartObject* o, FontEntry* entry, WORD* position) {
    BlockRef* table = FontTableOf(o);
    if (!table) return kErrAutoException;
    return FindFont(table, o->Key(), entry, position) ? WORD{0} : kStoreEnd;
}

// The table rows pick the field: 0 is the position in the table, 1 the attributes, 2 the character
// set, 3 the pitch and family. On an error the value is 0.
template <int kField>
MEMBER(GetFontField) {
    (void)args;
    DocumentPartObject* o = Part(object);
    FontEntry f;
    WORD position = 0;
    const WORD e = ReadFont(o, &f, &position);
    o->EndMember(e);
    if (e) return ResultI2(result, 0);
    switch (kField) {
    case 0: return ResultI2(result, position);
    // Only bits 4 to 7 of the attributes are shown to the client: 0x1234 comes out as 0x0030.
    case 1: return ResultI2(result, f.attributes & 0x00F0);
    case 2: return ResultI2(result, f.charSet);
    default: return ResultI2(result, f.pitchAndFamily);
    }
}
MEMBER(GetFontName) {
    (void)args;
    DocumentPartObject* o = Part(object);
    FontEntry f;
    WORD position = 0;
    const WORD e = ReadFont(o, &f, &position);
    ResultText(o, result, e ? nullptr : f.name.c_str());
    return EndWith(o, e);
}
MEMBER(GetFontId) {
    (void)args;
    RunDeferredActions();
    // The id is the object's own key, so this answers without reading the table, even when the
    // font has since gone from it.
    return ResultI2(result, Part(object)->Key());
}

// ---- Fonts ----

MEMBER(GetFontCount) {
    (void)args;
    DocumentPartObject* o = Part(object);
    BlockRef* table = FontTableOf(o);
    WORD count = 0;
    // The visitor counts and answers false, which keeps the walk going to the end. An empty table
    // gives 0 without an error; a missing one gives 0 with kErrAutoException.
    if (table) WalkFonts(table, [&](const FontEntry&, WORD) { return ++count, false; });
    o->EndMember(table ? WORD{0} : kErrAutoException);
    return ResultI2(result, count);
}

HRESULT FontResult(DocumentPartObject* o, WORD id, VARIANT* result) {
    IDispatch* made = nullptr;
    const WORD e = GetFontObject(o->Document(), id, IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    o->EndMember(e);
    return ResultDispatch(result, e ? nullptr : made);
}

MEMBER(GetFontItem) {
    DocumentPartObject* o = Part(object);
    BlockRef* table = FontTableOf(o);
    if (!table) {
        o->EndMember(kErrAutoException);
        return ResultDispatch(result, nullptr);
    }
    const VARIANT& v = ArgumentValue(args[0]);
    WORD id = 0;
    bool found = false;
    BSTR text = nullptr;
    // An argument taken as text is matched as a name only: the position branch is not tried when
    // no font has that name. Empty text finds nothing.
    if (ArgumentString(v, &text)) {
        std::string name;
        if (AnsiOf(text, &name) && !name.empty())
            found = WalkFonts(table, [&](const FontEntry& f, WORD) {
                // If two entries share a name, the first in table order wins, since the walk stops
                // there.
                if (lstrcmpiA(f.name.c_str(), name.c_str()) != 0) return false;
                id = f.id;
                return true;
            });
    } else if (const WORD position = ArgumentPosition(v)) {
        // Positions start at 1 and a position of 0 never gets here. The match is turned into an
        // id, which the Font object keeps: if the second entry has id 7, Item(2) makes the object
        // for id 7, and it stays with that font if the order changes.
        found = WalkFonts(table, [&](const FontEntry& f, WORD at) {
            if (at != position) return false;
            id = f.id;
            return true;
        });
    }
    if (!found) {
        o->EndMember(kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    return FontResult(o, id, result);
}

// An id outside 0 to 65535 gives nothing, and no error.
MEMBER(GetFontFromId) {
    DocumentPartObject* o = Part(object);
    const LONG id = args[0].lVal;
    // The test must come before the cast to WORD, which would turn 65536 into 0 and fetch another
    // font.
    if (id < 0 || id > 0xFFFF) {
        RunDeferredActions();
        return ResultDispatch(result, nullptr);
    }
    return FontResult(o, static_cast<WORD>(id), result);
}

// ---- Color ----

// The palette request's record (kind 1): the error raised.
WORD ReadPalette(DocumentPartObject* o, ColorPaletteParams* record) {
    RunDeferredActions();
    // The record starts as zeros, so nothing left over on the stack is sent or read back.
    std::memset(record, 0, sizeof *record);
    return o->SendRequest(kReqColorPalette, kKindRead, record, sizeof *record);
}

// Entries are 4 bytes apart, so index 5 starts at byte 20. The index must be below
// kPaletteRecordEntries, a bound the constructor checks for colour keys.
const BYTE* EntryAt(const ColorPaletteParams& record, WORD index) { return record.colours.colours + 4 * index; }

// kByte 0 to 3 picks red, green, blue or flags, and -1 the whole entry. A failed read raises its
// error and gives 0.
template <int kByte>
MEMBER(GetChannel) {
    (void)args;
    DocumentPartObject* o = Part(object);
    ColorPaletteParams record;
    const WORD e = ReadPalette(o, &record);
    o->RaiseError(e);
    const BYTE* entry = EntryAt(record, o->Key());
    if (kByte < 0) {
        DWORD whole = 0;
        // The bytes are copied in memory order, so red lands in the low byte: red 0x12, green
        // 0x34, blue 0x56 and flags 0 read as 0x00563412.
        std::memcpy(&whole, entry, 4);
        return ResultI4(result, e ? 0 : static_cast<LONG>(whole));
    }
    return ResultI2(result, e ? 0 : entry[kByte]);
}

// The entry's bytes where the mask is set; every other byte and entry as read.
WORD WritePaletteEntry(DocumentPartObject* o, const BYTE bytes[4], const BYTE mask[4]) {
    ColorPaletteParams record;
    // The request carries the whole palette record, so the current one must be read before a byte
    // is changed. If the read fails, nothing is sent.
    if (WORD e = ReadPalette(o, &record)) return e;
    BYTE* entry = record.colours.colours + 4 * o->Key();
    for (int i = 0; i < 4; ++i)
        if (mask[i]) entry[i] = bytes[i];
    return o->SendRequest(kReqColorPalette, kKindRun, &record, sizeof record);
}

template <int kByte>
MEMBER(PutChannel) {
    (void)result;
    DocumentPartObject* o = Part(object);
    BYTE bytes[4] = {}, mask[4] = {};
    if (kByte < 0) {
        const DWORD whole = static_cast<DWORD>(args[0].lVal);
        std::memcpy(bytes, &whole, 4);
        std::memset(mask, 1, 4);
    } else {
        // Only the low byte is kept: 300 is stored as 44, and -1 as 255.
        bytes[kByte] = static_cast<BYTE>(args[0].iVal & 0xFF);
        mask[kByte] = 1;
    }
    return EndWith(o, WritePaletteEntry(o, bytes, mask));
}

MEMBER(GetColorIndex) {
    (void)args;
    RunDeferredActions();
    return ResultI2(result, Part(object)->Key());
}

// ---- Colors ----

MEMBER(GetColorCount) {
    (void)args;
    return ResultI2(result, PaletteCount(Part(object)));
}
MEMBER(GetColorItem) {
    DocumentPartObject* o = Part(object);
    RunDeferredActions();
    IDispatch* made = nullptr;
    // Palette positions start at 0, unlike font positions. A negative index is refused before the
    // cast, which would make 65535 out of -1.
    const SHORT index = args[0].iVal;
    const WORD e = index < 0 ? kErrAutoCannotCreate
                             : GetColorObject(o->Document(), static_cast<WORD>(index), IID_IDispatch, nullptr,
                                              reinterpret_cast<void**>(&made));
    o->RaiseError(e);
    return ResultDispatch(result, e ? nullptr : made);
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kPut = INVOKE_PROPERTYPUT;
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kObjectId[] = {{"ObjectID", VT_I4, PARAMFLAG_FIN}};
const MemberParam kRgb[] = {{"RGBVal", VT_I2, PARAMFLAG_FIN}};
const MemberParam kFlags[] = {{"fColorFlags", VT_I2, PARAMFLAG_FIN}};
const MemberParam kEntry[] = {{"ColPalEntry", VT_I4, PARAMFLAG_FIN}};
const MemberParam kIndex[] = {{"Index", VT_I2, PARAMFLAG_FIN}};

// Each macro fills two fields of a row, the parameter list and its length, so that the length
// cannot drift from the array.
#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// The second column is the dispatch id. Id 0 is the default member in Automation, here the name;
// the collections use it for Item and Color for PaletteEntry.
const MemberEntry kFontMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Index", 3, kGet, NONE, VT_I2, &GetFontField<0>},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetFontName},
    {"ID", 4, kGet, NONE, VT_I2, &GetFontId},
    {"Attributes", 5, kGet, NONE, VT_I2, &GetFontField<1>},
    {"CharSet", 6, kGet, NONE, VT_I2, &GetFontField<2>},
    {"PitchAndFamily", 7, kGet, NONE, VT_I2, &GetFontField<3>},
    {"ObjectType", 8, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeFont>},
    {"Stat", 9, kGet, NONE, VT_I2, &GetStat},
};
static_assert(std::size(kFontMembers) == 10);

const MemberEntry kFontsMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Count", 3, kGet, NONE, VT_I2, &GetFontCount},
    {"Item", 0, kGet, PARAMS(kNameOrIndex), VT_DISPATCH, &GetFontItem},
    {"ItemFromID", 4, kGet, PARAMS(kObjectId), VT_DISPATCH, &GetFontFromId},
    {"ObjectType", 5, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeFonts>},
    {"Stat", 6, kGet, NONE, VT_I2, &GetStat},
};
static_assert(std::size(kFontsMembers) == 7);

// A property that can be written has two rows with the same id, told apart by kGet and kPut.
const MemberEntry kColorMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Index", 3, kGet, NONE, VT_I2, &GetColorIndex},
    {"Red", 4, kGet, NONE, VT_I2, &GetChannel<0>},
    {"Red", 4, kPut, PARAMS(kRgb), VT_VOID, &PutChannel<0>},
    {"Green", 5, kGet, NONE, VT_I2, &GetChannel<1>},
    {"Green", 5, kPut, PARAMS(kRgb), VT_VOID, &PutChannel<1>},
    {"Blue", 6, kGet, NONE, VT_I2, &GetChannel<2>},
    {"Blue", 6, kPut, PARAMS(kRgb), VT_VOID, &PutChannel<2>},
    {"Flags", 7, kGet, NONE, VT_I2, &GetChannel<3>},
    {"Flags", 7, kPut, PARAMS(kFlags), VT_VOID, &PutChannel<3>},
    {"PaletteEntry", 0, kGet, NONE, VT_I4, &GetChannel<-1>},
    {"PaletteEntry", 0, kPut, PARAMS(kEntry), VT_VOID, &PutChannel<-1>},
    {"ObjectType", 8, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeColor>},
    {"Stat", 9, kGet, NONE, VT_I2, &GetStat},
};
static_assert(std::size(kColorMembers) == 15);

const MemberEntry kColorsMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"Document", 2, kGet, NONE, VT_DISPATCH, &GetDocument},
    {"Count", 3, kGet, NONE, VT_I2, &GetColorCount},
    {"Item", 0, kGet, PARAMS(kIndex), VT_DISPATCH, &GetColorItem},
    {"ObjectType", 4, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeColors>},
    {"Stat", 5, kGet, NONE, VT_I2, &GetStat},
};
static_assert(std::size(kColorsMembers) == 6);

#undef NONE
#undef PARAMS

}  // namespace

// The extern declarations in the header give these tables external linkage; a const at namespace
// scope would otherwise be local to its source file.
const InterfaceTable kFontTable = MemberTable(&IID_PlexaFont, "IPlexaFont", kFontMembers);
const InterfaceTable kFontsTable = MemberTable(&IID_PlexaFonts, "IPlexaFonts", kFontsMembers);
const InterfaceTable kColorTable = MemberTable(&IID_PlexaColor, "IPlexaColor", kColorMembers);
const InterfaceTable kColorsTable = MemberTable(&IID_PlexaColors, "IPlexaColors", kColorsMembers);
