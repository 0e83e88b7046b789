/*
 * Turns a text field's three code bytes into the text shown for it. FormatTextField takes 32 off
 * each byte and picks a formatter by category; the formatter appends to a BoundedText over the
 * caller's buffer, and the case conversion then works on that buffer in place. The formatters
 * report an ErrorCode, but FormatTextField turns an error into an empty string and still returns
 * 0. Object and page fields read blocks of the store and release each block they open. The shared
 * state is g_objects, which RegisterFieldObjectServices must set before the kind of a foreign
 * object can be named.
 */
#include "fields/field_text.h"

#include <cstdio>
#include <cstring>

#include "core/base/service_tables.h"
#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "core/text/resource_loaders.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "formula/recalc/cell_values_read.h"
#include "formula/values/value_coerce.h"
#include "model/structure/sheet_names.h"
#include "sheet/section_map.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "fields/document_dates.h"
#include "text/text_bounds.h"
#include "text/units.h"
#include "text/value_format.h"

namespace {

constexpr SHORT kLine = 27900;  // trace lines of this file: kLine + line

constexpr UINT kIdsGroup = 5071;
constexpr UINT kIdsShape = 5094;
constexpr UINT kIdsGuide = 5095;
constexpr UINT kIdsLinkedObject = 5096;
constexpr UINT kIdsEmbeddedObject = 5097;
constexpr UINT kIdsMetafile = 5098;
constexpr UINT kIdsBitmap = 5099;
constexpr UINT kIdsNoMaster = 5100;
constexpr UINT kIdsNoBackground = 5101;
constexpr UINT kIdsNotOnPage = 5102;

// The shape texts Data1, Data2 and Data3: blocks of these types under the sheet.
constexpr WORD kDataTextTypes[3] = {16, 17, 18};
// The transform row: width, height and angle cells.
constexpr WORD kTransformRow = 1;
// Indexed by the geometry field's code, which FormatTextField limits to 0 to 2 before the lookup:
// code 2 reads cell 6.
constexpr BYTE kGeometryCells[3] = {2, 3, 6};

const FieldObjectServices* g_objects = nullptr;

// Callers pass __LINE__ themselves; taken in here it would give the same trace number for every
// refusal.
ErrorCode BadField(SHORT line) { return ReportError(kErrBadField, nullptr, kLine + line); }

void LoadText(UINT id, BoundedText* out) {
    char text[kFieldTextSize];
    LoadResString(0, id, text, sizeof text);
    out->Append(text);
}

bool IsAngleOrPlainUnit(BYTE tag) { return tag == kUnitPercent || tag == kUnitDateTime || (tag >= 80 && tag <= 85); }

// A cell value as text in a field's number format: a string as it is, a
// number in the format's unit (angles, percentages and dates keep their own
// unit where the format names the drawing unit).
ErrorCode CellText(SheetCursor* cursor, BYTE section, WORD row, BYTE cell, BYTE format, BoundedText* out) {
    ValueRecord v;
    // Initialised before the read, because FreeValue below also runs when the read has failed.
    InitValue(&v);
    ErrorCode e = ReadCellValue(cursor, section, row, cell, &v);
    if (!e) {
        if (v.tag == kTagString) {
            out->Append(ValueStringText(&v) ? ValueStringText(&v) : "");
        } else {
            // Noted before CoerceValue is handed the value, since the unit below depends on what
            // the cell held.
            BYTE tag = v.tag;
            CoercedValue n{};
            if (CoerceValue(&v, 'B', &n) == 0) {
                FieldNumberFormatRecord f = FieldNumberFormat(format);
                // With a format in the drawing unit, a cell tagged 83 is shown in unit 83; if the
                // format names another unit, that one wins whatever the tag.
                BYTE unit = f.unit == kUnitDefaultDrawing && IsAngleOrPlainUnit(tag) ? tag : f.unit;
                char text[kValueTextMax];
                FormatValueWithUnits(n.number, unit, text, f.digits, f.flags);
                out->Append(text);
            } else {
                e = kErrBadField;
            }
        }
    }
    FreeValue(&v);
    return e;
}

// The field's code is the row in the fields section, and cell 0 of it holds the value. Formats 20
// to 36 go to the date formatter; 19 or 37 go through CellText. Within the date range, a value
// that does not coerce to a number leaves the text empty without an error.
ErrorCode FormatCellField(SheetCursor* cursor, BYTE code, BYTE format, BoundedText* out) {
    if (format >= 20 && format <= 36) {
        ValueRecord v;
        InitValue(&v);
        ErrorCode e = ReadCellValue(cursor, kSectionFields, code, 0, &v);
        CoercedValue n{};
        if (!e && CoerceValue(&v, 'B', &n) == 0) {
            char text[kFieldTextSize];
            FormatDateTimeField(n.number, format, text, sizeof text);
            out->Append(text);
        }
        FreeValue(&v);
        return e;
    }
    return CellText(cursor, kSectionFields, code, 0, format, out);
}

ErrorCode FormatDocInfoField(BlockRef* store, BYTE code, BoundedText* out) {
    if (code > 6) return BadField(__LINE__);
    DocumentRecord* document = DocumentOfObject(store);
    DocumentPropertiesRecord record{};
    record.size = sizeof record;
    // Codes 2 and 3 pick the folder and the file name in DocumentInfoFieldText, so the path is
    // requested for those two alone.
    record.pathRequest = code == 2 || code == 3;
    ErrorCode e = document ? GetDocumentProperties(document, &record) : kErrNoFieldDocument;
    if (e) return e;
    // Writes at the output's current position through a BoundedText of its own, so out's position
    // does not move: append nothing through out after this call.
    DocumentInfoFieldText(record, code, out->at, static_cast<size_t>(out->limit - out->at) + 1);
    return 0;
}

// A text block of the sheet (Data1 to Data3), cut to the output.
bool AppendSheetText(BlockRef* store, WORD sheet, WORD type, BoundedText* out) {
    BlockRef* sheetBlock = nullptr;
    if (OpenBlockById(store, &sheetBlock, sheet, 0)) return false;
    BlockRef* text = nullptr;
    // Found means that the block exists, not that it holds text. An empty text of the shape's own
    // therefore still keeps FormatObjectInfoField from falling back to the master's.
    bool found = OpenBlockByType(sheetBlock, &text, type, 0) == 0;
    if (found) {
        const char* bytes = reinterpret_cast<const char*>(GetBlockPayload(text));
        DWORD length = bytes ? GetStringLength(text) : 0;
        // Stops at the first zero byte but never reads past the block's length, so a text without
        // a terminator is handled too. A null payload counts as length 0.
        out->Append(bytes, strnlen(bytes ? bytes : "", length));
        ReleaseBlock(&text, nullptr, 0);
    }
    ReleaseBlock(&sheetBlock, nullptr, 0);
    return found;
}

// Copies the sheet's record out, so the caller can use it after the block is released. The type,
// size and address are checked before the copy; on false, record and type are left as they were.
bool ReadSheet(BlockRef* store, WORD sheet, SheetRecord* record, WORD* type) {
    BlockRef* b = nullptr;
    if (!store || OpenBlockById(store, &b, sheet, 0)) return false;
    bool ok = IsSheetBlockType(b->type) && b->size >= sizeof(SheetRecord) && b->address;
    if (ok) {
        std::memcpy(record, b->address, sizeof *record);
        *type = b->type;
    }
    ReleaseBlock(&b, nullptr, 0);
    return ok;
}

ErrorCode FormatObjectInfoField(BlockRef* store, WORD sheet, BYTE code, BoundedText* out) {
    SheetRecord record{};
    WORD type = 0;
    if (code > 6) return BadField(__LINE__);
    // The sheet is read for each code, so a missing sheet is an error even for code 3, which
    // prints nothing but the id.
    if (!ReadSheet(store, sheet, &record, &type)) return kErrNullRef;
    switch (code) {
    case 0:
    case 1:
    case 2:
        // The shape's own text, else its master's.
        if (!AppendSheetText(store, sheet, kDataTextTypes[code], out) && record.masterId != 0xFFFF) {
            BlockRef* master = nullptr;
            BlockRef* list = MasterListOfObject(store);
            // The master is opened from the list and then serves as the store for the second
            // lookup: masterSheet is an id inside the master, not in the shape's store.
            if (list && OpenBlockById(list, &master, record.masterId, 0) == 0) {
                AppendSheetText(master, record.masterSheet, kDataTextTypes[code], out);
                ReleaseBlock(&master, nullptr, 0);
            }
        }
        // A text found in neither place is no error; the field is just blank.
        return 0;
    case 3: out->Format("%d", sheet); return 0;
    case 4: {
        BlockRef* list = MasterListOfObject(store);
        BlockRef* master = nullptr;
        // The order matters: the list is tested before it is searched, and past this test the
        // master is open and must be released.
        if (record.masterId == 0xFFFF || !list || OpenBlockById(list, &master, record.masterId, 0)) {
            LoadText(kIdsNoMaster, out);
            return 0;
        }
        char name[kFieldTextSize];
        ErrorCode e = GetObjectName(master, name, sizeof name);
        ReleaseBlock(&master, nullptr, 0);
        if (!e) out->Append(name);
        return e;
    }
    case 5: {
        char name[kFieldTextSize];
        ErrorCode e = GetSheetName(store, sheet, kNoSheetId, name, sizeof name, false, kNameStyleInstance);
        if (!e) out->Append(name);
        return e;
    }
    // Code 6, the last one the range check lets through: the kind of object, named from a string
    // resource.
    default: {
        if (type == kSheetGroup) {
            LoadText(kIdsGroup, out);
        } else if (type == kSheetGuide) {
            LoadText(kIdsGuide, out);
        } else if (type == kSheetForeign) {
            BYTE kind = 0;
            bool linked = false;
            // The services may be unregistered or lack this entry; the field then fails and
            // FormatTextField shows it empty.
            if (!g_objects || !g_objects->ForeignObjectKind || !g_objects->ForeignObjectKind(store, sheet, &kind, &linked))
                return kErrNoSuchOperation;
            // The linked flag counts only for kinds other than 0 and 1: kind 2 gives the linked or
            // the embedded text, while kind 1 is a bitmap either way.
            LoadText(kind == 0 ? kIdsMetafile : kind == 1 ? kIdsBitmap : linked ? kIdsLinkedObject : kIdsEmbeddedObject,
                     out);
        } else {
            LoadText(kIdsShape, out);
        }
        return 0;
    }
    }
}

ErrorCode FormatPageInfoField(BlockRef* store, BlockRef* displayedPage, BYTE code, BoundedText* out) {
    if (code > 3) return BadField(__LINE__);
    // The page being displayed comes first, then the store if it is itself a page. For any other
    // store, such as a master, page stays null and each case below has to allow for that.
    BlockRef* page = displayedPage ? displayedPage : store && store->type == kPageType ? store : nullptr;
    DocumentRecord* document = DocumentOfObject(page ? page : store);
    char name[kFieldTextSize];
    switch (code) {
    case 0: {
        WORD background = page ? BackgroundPageOf(page) : 0xFFFF;
        BlockRef* b = nullptr;
        // 0xFFFF means no background. It is tested first, so the object is opened only for a real
        // id; an id that cannot be opened gives the same text as none.
        if (background == 0xFFFF || OpenDocumentObject(document, kPartPage, background, &b)) {
            LoadText(kIdsNoBackground, out);
            return 0;
        }
        ErrorCode e = GetObjectName(b, name, sizeof name);
        ReleaseBlock(&b, nullptr, 0);
        if (!e) out->Append(name);
        return e;
    }
    case 1: {
        if (!page) return 0;
        ErrorCode e = GetObjectName(page, name, sizeof name);
        if (!e) out->Append(name);
        return e;
    }
    case 2:
        if (!document) return kErrNoFieldDocument;
        // The pages of the order, as the Page Number field numbers them.
        out->Format("%u", static_cast<unsigned>(CountForegroundPages(document)));
        return 0;
    // Code 3. The index counts from zero, so the page with index 0 prints "1".
    default:
        // A background page has no place among the pages: like a master, "0".
        if (!page || page->index == kNoIndex) LoadText(kIdsNotOnPage, out);
        else out->Format("%u", static_cast<unsigned>(page->index) + 1);
        return 0;
    }
}

}  // namespace

// Keeps the pointer and not a copy, so the table must stay alive as long as fields are formatted.
void RegisterFieldObjectServices(const FieldObjectServices* services) { g_objects = services; }
PLEXA_SERVICE_TABLE(FieldObjectServices, g_objects);

ErrorCode DocumentInfoFieldText(const DocumentPropertiesRecord& record, BYTE code, char* out, size_t size) {
    BoundedText text(out, size);
    if (code > 6) return kErrBadField;
    // The field's code is the index here and in sizes below; the two lists must keep the same
    // order, or a length limit would apply to the wrong member.
    const char* fields[7] = {record.author, record.comments, record.folder, record.fileName,
                             record.keywords, record.subject, record.title};
    const size_t sizes[7] = {sizeof record.author,   sizeof record.comments, sizeof record.folder,
                             sizeof record.fileName, sizeof record.keywords, sizeof record.subject,
                             sizeof record.title};
    char user[64] = {};
    const char* field = fields[code];
    // Bounded by the member's own size, so a member filled to its last byte without a terminator
    // is not overrun.
    size_t length = strnlen(field, sizes[code]);
    if (code == 0 && length == 0) {  // no creator: the user's name
        GetCurrentUserName(user);
        field = user;
        length = strnlen(user, sizeof user);
    }
    text.Append(field, length);
    return 0;
}

// Each path returns 0; a field that cannot be formatted shows as an empty string. displayedPage
// matters to the page fields alone.
ErrorCode FormatTextField(SheetCursor* shape, BYTE categoryByte, BYTE codeByte, BYTE formatByte, char* out,
                          size_t size, BlockRef* displayedPage) {
    if (size > kFieldTextSize) size = kFieldTextSize;
    BoundedText text(out, size);
    // Bytes below 32 are refused before the subtraction, which would wrap in a BYTE: 31 would
    // become 255.
    if (!shape || categoryByte < 32 || codeByte < 32 || formatByte < 32) {
        if (size) out[0] = 0;
        return 0;
    }
    const BYTE category = categoryByte - 32, code = codeByte - 32, format = formatByte - 32;
    BlockRef* store = shape->store;
    ErrorCode e = 0;
    // Cleared for dates and geometry, where the format byte has already been used as a date or
    // number format and must not be applied again as a case conversion.
    bool convert = true;
    switch (category) {
    case kFieldCustomFormula: e = FormatCellField(shape, code, format, &text); break;
    case kFieldDateTime: {
        char date[kFieldTextSize];
        FormatDateTimeField(GetDocumentDate(store, code), format, date, sizeof date);
        text.Append(date);
        convert = false;
        break;
    }
    case kFieldDocumentInfo: e = FormatDocInfoField(store, code, &text); break;
    case kFieldGeometry:
        e = code < 3 ? CellText(shape, kSectionSingleRows, kTransformRow, kGeometryCells[code], format, &text)
                     : BadField(__LINE__);
        convert = false;
        break;
    case kFieldObjectInfo: e = FormatObjectInfoField(store, shape->sheet, code, &text); break;
    case kFieldPageInfo: e = FormatPageInfoField(store, displayedPage, code, &text); break;
    // This category has no text to give: both outcomes are errors, differing only in the code
    // reported.
    case kFieldNotes:
        e = ReportError(DocumentOfObject(store) ? kErrBadField : kErrNoFieldDocument, nullptr, kLine + __LINE__);
        break;
    default: e = BadField(__LINE__); break;
    }
    // Also discards whatever a formatter had appended before it failed.
    if (e) {
        if (size) out[0] = 0;
        return 0;
    }
    if (convert) ConvertFieldCase(out, format);
    return 0;
}
