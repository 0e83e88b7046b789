/*
 * Prepares a document store for writing and asks the user about its format where needed.
 * SaveDocument picks the version, runs the window list and OLE hooks and calls PrepareSaveCopy,
 * which recounts name and font use from one usage record per sheet. For an older version
 * PrepareSaveCopy then converts a copy, or the document itself when the caller takes no copy.
 * FinishDocumentSave clears the dirty mark, so it belongs after a successful write. Calls to other
 * parts go through service tables whose slots may be empty.
 */
#include "document/store/save_versions.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "core/base/app_control_block.h"
#include "core/base/service_tables.h"
#include "core/docinfo/summary_info.h"
#include "core/names/name_lists.h"
#include "core/names/user_names.h"
#include "core/store/object_store.h"
#include "core/text/text_helpers.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/printers/font_table.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "platform/kernel/locale.h"
#include "platform/kernel/modules.h"

namespace {

// Fail adds __LINE__ to this base, so the reported numbers stay apart from those of the save-place
// code, which start at 14000, only while this source is shorter than the gap.
constexpr SHORT kLine = 11900;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

// The pointer is kept, not a copy of the table, so a registered table must outlive its use. It is
// null until registration, and H() passes that null on to its callers.
const DocumentSaveServices* g_services = nullptr;

constexpr WORD kUsageNamesChild = 0;
constexpr WORD kUsageFontsChild = 1;
constexpr WORD kIdArrayType = 11;
// Name ids from here up stay out of the usage records, both when a record is written and when a
// stored one is read.
constexpr WORD kFirstUnrecordedName = 8192;
constexpr WORD kBeforeSaveParent = 60;
constexpr WORD kNoticeSheetRedraw = 2106;
constexpr WORD kNoticeDocumentRenamed = 2115;
constexpr WORD kNoticePageList = 2126;
constexpr DWORD kSheetFlagWordOffset = 16;
constexpr WORD kFileNameChars = 31;
constexpr WORD kSheetWalkConvert = 0x803F;

// Sections and rows the conversion meets.
constexpr WORD kSectionProperties = 1;
constexpr WORD kRowPageProperties = 10;
constexpr WORD kRowShapeSize = 1;
constexpr WORD kRowTypePageProperties = 146;
constexpr WORD kRowTypeSplineStart = 165;
constexpr WORD kRowTypePageLayout = 183;
constexpr WORD kRowTypeOldPolyline = 170;
constexpr WORD kRowTypeLine = 162;
constexpr WORD kNotedSections[] = {242, 243, 240, 241};
constexpr WORD kPageSheetType = 70;
constexpr DWORD kPageOldGridOffset = 40;  // two f64 of the page block's fixed part

// Nulls the caller's own pointer, so a second Release of the same variable does nothing; the error
// paths rely on that.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

const DocumentSaveServices* H() { return g_services; }

bool IsSheetType(WORD type) { return type >= kFirstSheetType && type <= kLastSheetType; }

// The file-name part of a path.
const char* FileNamePart(const char* path) {
    // For C:\docs\plan.dat the result moves past the colon and each backslash and ends at
    // plan.dat. A path without separators comes back whole, and one that ends in a separator gives
    // an empty string.
    const char* part = path;
    for (const char* c = path; *c; c = NextChar(c))
        if (*c == '\\' || *c == '/' || *c == ':') part = c + 1;
    return part;
}

int AnswerOkCancel(UINT id) {
    const DocumentShellServices* s = DocumentShell();
    // Without the shell the question takes its default answer, OK.
    return s && s->AskOkCancel ? s->AskOkCancel(id) : 1;
}

// Leaves an empty string when there is no shell to load from, and ends the buffer at its last byte
// whatever the loader wrote. The size must be at least 1.
void LoadText(UINT id, char* buffer, int size) {
    buffer[0] = 0;
    const DocumentShellServices* s = DocumentShell();
    if (s && s->LoadString) s->LoadString(id, buffer, size);
    buffer[size - 1] = 0;
}

// Expands the first %s and the first %d of a program text.
std::string Expand(const char* format, const char* s, int d) {
    // The format is copied by hand and not given to printf, so other percent signs are plain text.
    // "%s (%d)" with "plan" and 3 gives "plan (3)"; a second %s would stay as it is.
    std::string out;
    bool sDone = false, dDone = false;
    for (const char* c = format; *c; ++c) {
        if (c[0] == '%' && c[1] == 's' && !sDone) {
            out += s ? s : "";
            sDone = true;
            ++c;
        } else if (c[0] == '%' && c[1] == 'd' && !dDone) {
            out += std::to_string(d);
            dDone = true;
            ++c;
        } else {
            out += *c;
        }
    }
    return out;
}

// ---- usage records ----------------------------------------------------------

void SortUnique(std::vector<WORD>* ids) {
    // unique drops only equal neighbours, so the sort has to come first: 7, 3, 7 becomes 3, 7.
    // ReadIds also counts on the ascending order when it stops at the first id too large.
    std::sort(ids->begin(), ids->end());
    ids->erase(std::unique(ids->begin(), ids->end()), ids->end());
}

ErrorCode WriteIds(BlockRef* record, WORD child, const std::vector<WORD>& ids) {
    BlockRef* list = nullptr;
    ErrorCode err = CreateBlock(record, &list, kIdArrayType, child, kNoIndex);
    // The size is in bytes, two for each id. An empty list still leaves its child block in the
    // record, without data.
    if (!err && !ids.empty()) err = ResizeBlock(list, static_cast<DWORD>(ids.size() * 2));
    if (!err && !ids.empty()) std::memcpy(list->address, ids.data(), ids.size() * 2);
    Release(list);
    return err;
}

// Asks with room for 256 ids first and again only when the count is larger: for 300 ids the second
// call gets room for exactly 300. So get must report the full count even when it writes fewer, and
// must bear being called twice.
template <class Get>
ErrorCode CollectIds(Get get, std::vector<WORD>* out) {
    out->assign(256, 0);
    DWORD count = 0;
    ErrorCode err = get(out->data(), static_cast<DWORD>(out->size()), &count);
    if (!err && count > out->size()) {
        out->assign(count, 0);
        err = get(out->data(), count, &count);
    }
    // The second call may report yet another count, so the result is cut to what the buffer holds;
    // after an error it is empty.
    out->resize(err ? 0 : std::min<size_t>(count, out->size()));
    return err;
}

// Goes down through the sheets below the given one, not that sheet itself. The store is handed on
// unchanged because each notice names it together with the child's type and id.
void QueueRedraws(BlockRef* sheet, BlockRef* store) {
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->NotifyChange) return;
    BlockRef* c = nullptr;
    WORD e = OpenBlockStep(sheet, &c, 0, kStepFirst);
    while (!e) {
        if (IsSheetType(c->type)) {
            WORD flags = 0;
            // A sheet that is not loaded or is too short keeps flags 0 and gets no notice, but its
            // children are still visited.
            if (c->address && c->size >= kSheetFlagWordOffset + 2) std::memcpy(&flags, c->address + kSheetFlagWordOffset, 2);
            if (flags & 0x0004) s->NotifyChange(kNoticeSheetRedraw, store, c->type, c->id, 0);
            QueueRedraws(c, store);
        }
        e = StepBlockRef(c, kStepNext);
    }
    Release(c);
}

// Fills the record as packed bytes: object count at 0, name count at 2, font count at 4, and for a
// page the drawing size type at 6 and two doubles at 7 and 15. The record must therefore hold at
// least 23 bytes for a page, and the unaligned fields are written with memcpy.
ErrorCode ComputeSheetUsage(BlockRef* sheet, BlockRef* record) {
    std::vector<WORD> names, fonts;
    ErrorCode err = 0;
    if (H() && H()->GetSheetNameIds)
        err = CollectIds([&](WORD* ids, DWORD max, DWORD* n) { return H()->GetSheetNameIds(sheet, ids, max, n); },
                         &names);
    // Dropped before the count is taken, so that the count field and the child list agree.
    names.erase(std::remove_if(names.begin(), names.end(), [](WORD id) { return id >= kFirstUnrecordedName; }),
                names.end());
    const DocumentSheetServices* s = DocumentSheets();
    if (!err && s && s->GetSheetFontIds)
        err = CollectIds([&](WORD* ids, DWORD max, DWORD* n) { return s->GetSheetFontIds(sheet, ids, max, n); }, &fonts);
    SortUnique(&names);
    SortUnique(&fonts);
    if (!err) err = WriteIds(record, kUsageNamesChild, names);
    if (!err) err = WriteIds(record, kUsageFontsChild, fonts);
    if (err) return err;
    BYTE* r = record->address;
    WORD objects = H() && H()->CountSheetObjects ? H()->CountSheetObjects(sheet) : 0;
    std::memcpy(r, &objects, 2);
    // Different 16-bit ids can number 65536, one more than the field holds; without the cap the
    // cast would turn that into 0.
    WORD n = static_cast<WORD>(std::min<size_t>(names.size(), 0xFFFF));
    WORD f = static_cast<WORD>(std::min<size_t>(fonts.size(), 0xFFFF));
    std::memcpy(r + 2, &n, 2);
    std::memcpy(r + 4, &f, 2);
    PageSizeCells cells{};
    if (sheet->type == kPageType && s && s->ReadPageSize && s->ReadPageSize(sheet, &cells) == 0 &&
        cells.drawingScale != 0) {
        // Brings the page size from drawing units to paper units: a width of 408 with page scale 1
        // and drawing scale 48 gives 8.5. The test above keeps a zero scale out of the division.
        double ratio = cells.pageScale / cells.drawingScale;
        double w = cells.pageWidth * ratio, h = cells.pageHeight * ratio;
        r[6] = cells.drawingSizeType;
        std::memcpy(r + 7, &w, 8);
        std::memcpy(r + 15, &h, 8);
    }
    QueueRedraws(sheet, sheet->root);
    return 0;
}

// What one usage pass shares with PrepareSaveCopy. total sums the 16-bit object counts in 32 bits;
// fonts is set only when the font table is ready, and names only when the use counts were reset,
// since the purge of unused names goes by those counts.
struct PassContext {
    DocumentRecord* document;
    DWORD total;
    bool fonts;
    bool names;
};

// The ids a stored record lists in a child: no more than its count field
// says (offset 2 for names, 4 for fonts), and for names only those a record
// can hold (below 8192), whatever the child's length claims.
ErrorCode ReadIds(BlockRef* record, WORD child, std::vector<WORD>* out) {
    out->clear();
    WORD count = 0;
    // Six bytes cover both count fields. A shorter or unloaded record leaves count at 0, and the
    // list then reads as empty.
    if (record->address && record->size >= 6) std::memcpy(&count, record->address + (child == kUsageNamesChild ? 2 : 4), 2);
    BlockRef* list = nullptr;
    ErrorCode err = OpenBlockById(record, &list, child, 0);
    // The value 1 means that no such block exists, here and in the other lookups; it is an answer
    // and not a failure.
    if (err == 1) return 0;
    if (err) return err;
    // The test on i + 1 leaves out an odd last byte: a child of 5 bytes gives the ids at 0 and 2
    // only.
    for (DWORD i = 0; list->address && i + 1 < list->size && out->size() < count; i += 2) {
        WORD id;
        std::memcpy(&id, list->address + i, 2);
        if (child == kUsageNamesChild && id >= kFirstUnrecordedName) break;  // sorted: none below follow
        out->push_back(id);
    }
    Release(list);
    return 0;
}

ErrorCode UsageOfSheet(PassContext* pass, BlockRef* sheet) {
    BlockRef* record = nullptr;
    ErrorCode err = GetSheetUsageRecord(sheet, &record);
    if (err) return err;
    WORD objects = 0;
    if (record->address && record->size >= 2) std::memcpy(&objects, record->address, 2);
    pass->total += objects;
    std::vector<WORD> ids;
    err = ReadIds(record, kUsageNamesChild, &ids);
    // A record made by ComputeSheetUsage lists an id once however often the sheet mentions it, so
    // the use count is a count of sheets. ReadIds clears the list first, so an early failure adds
    // nothing.
    for (WORD id : ids) AdjustNameUseCount(pass->document, id, 1);
    if (!err && pass->fonts) {
        err = ReadIds(record, kUsageFontsChild, &ids);
        for (WORD id : ids) KeepFontEntry(pass->document->fontTable, id);
    }
    ReleaseSheetUsageRecord(&record);
    return err;
}

// The usage pass: the walk only gathers the sheets (a reference on each, in
// walk order), and their records are made after it, so that no list changes
// under the walk's steps.
ErrorCode UsagePass(PassContext* pass) {
    std::vector<BlockRef*> sheets;
    ErrorCode err = ForEachDocumentSheet(
        pass->document->root, kEverySheet,
        [](void* c, BlockRef* sheet, int undo) -> ErrorCode {
            if (undo) return 0;
            BlockRef* kept = nullptr;
            ErrorCode e = DuplicateBlockRef(sheet, &kept);
            if (!e) static_cast<std::vector<BlockRef*>*>(c)->push_back(kept);
            return e;
        },
        &sheets);
    // After an error the loop still runs to its end, because each gathered reference has to be
    // released.
    for (BlockRef*& sheet : sheets) {
        if (!err) err = UsageOfSheet(pass, sheet);
        Release(sheet);
    }
    return err;
}

// ---- previous-version copies -------------------------------------------------

ErrorCode RetypeNameList(BlockRef* owner) {
    // Calling this again for the same owner does no harm: once the list is retyped the lookup
    // finds nothing and the answer is 0. The conversion relies on that, as it can reach an owner
    // by more than one way.
    BlockRef* list = nullptr;
    ErrorCode err = OpenBlockByType(owner, &list, kNameListType, 0);
    if (err == 1) return 0;
    if (!err) err = ChangeBlockType(list, kOldNameListType);
    Release(list);
    return err;
}

// Deletes every child of the type.
ErrorCode DeleteChildrenOfType(BlockRef* owner, WORD type) {
    // Looks for the first match afresh on each turn, since the block found before is gone.
    // Returning on a failed delete also keeps the loop from meeting the same block forever.
    for (;;) {
        BlockRef* c = nullptr;
        ErrorCode err = OpenBlockByType(owner, &c, type, 0);
        if (err == 1) return 0;
        if (!err) err = DeleteBlock(c);
        Release(c);
        if (err) return err;
    }
}

ErrorCode RemoveOldFormatParts(DocumentRecord* d, DWORD version) {
    ErrorCode first = 0;
    // Keeps the first error but lets the remaining removals run.
    auto note = [&](ErrorCode e) {
        if (e && !first) first = e;
    };
    BlockRef* lists[] = {d->root, d->masterList, d->pageList};
    // Both version tests are upper bounds, so a version at or below both goes through both blocks.
    if (version <= kFormatTwo) {
        for (BlockRef* l : lists)
            if (l) note(DeleteChildrenOfType(l, kUsageListType));
        note(DeleteChildrenOfType(d->root, 61));
    }
    if (version <= kFormatThree) {
        for (WORD t : {WORD(37), WORD(65), WORD(202), WORD(46)}) note(DeleteChildrenOfType(d->root, t));
        for (BlockRef* l : lists)
            if (l) note(RetypeNameList(l));
    }
    return first;
}

// State of one sheet's row walk. noted gathers the sections to create afterwards; width, height
// and tolerance are worked out before the walk and used only for splines.
struct RowContext {
    DWORD version;
    std::vector<WORD> noted;
    double width, height;
    double tolerance;
};

ErrorCode ConvertRow(void* c, BlockRef* sheet, SheetRowPlace* place) {
    auto* ctx = static_cast<RowContext*>(c);
    const DocumentSaveServices* h = H();
    // Sections are only noted here, each once; ConvertSheetForOldFormat creates them after the
    // walk, so the walk does not meet sections added under it.
    for (WORD s : kNotedSections)
        if (place->section == s && std::find(ctx->noted.begin(), ctx->noted.end(), s) == ctx->noted.end())
            ctx->noted.push_back(s);
    ErrorCode err = 0;
    // An empty slot skips this rewrite, while a missing service that a case below needs for
    // reading, deleting or retyping ends the walk with kErrNoSuchOperation.
    if ((place->firstFlags & 1) && h->RewriteRowFormulas)
        err = h->RewriteRowFormulas(sheet, place->section, place->row, ctx->version);
    if (err) return err;
    const WORD type = place->rowType;
    const WORD sec = place->section, row = place->row;
    // Cell values come as doubles and are cut toward zero, so 2.9 reads as 2.
    auto readInt = [&](WORD cell, long* out) {
        double v = 0;
        ErrorCode e = h->ReadCell ? h->ReadCell(sheet, sec, row, cell, &v) : Fail(kErrNoSuchOperation, __LINE__);
        *out = static_cast<long>(v);
        return e;
    };
    if (type == kRowTypePageProperties) {
        long size = 0, scale = 0;
        err = readInt(6, &size);
        if (!err) err = readInt(7, &scale);
        // A cell is written only when the older format needs another value: size type 7 becomes 3,
        // while 2 maps to itself and the cell is left alone.
        if (!err && OldFormatDrawingSizeType(static_cast<BYTE>(size)) != size)
            err = h->WriteCellInteger(sheet, sec, row, 6, OldFormatDrawingSizeType(static_cast<BYTE>(size)));
        if (!err && OldFormatDrawingScaleType(static_cast<BYTE>(scale)) != scale)
            err = h->WriteCellInteger(sheet, sec, row, 7, OldFormatDrawingScaleType(static_cast<BYTE>(scale)));
        return err;
    }
    if (type == kRowTypeSplineStart) {
        if (!h->ConvertSplineRowsToArcs) return Fail(kErrNoSuchOperation, __LINE__);
        // at goes in as the row before the spline row and comes back as the place where the walk
        // goes on; place is changed only when the conversion succeeds.
        WORD at = static_cast<WORD>(row - 1);
        err = h->ConvertSplineRowsToArcs(sheet, sec, &at, ctx->tolerance, ctx->width, ctx->height);
        if (!err) place->row = at;
        return err;
    }
    // Type 170 is missing from these ranges because it is retyped to a line row below; 181 matches
    // no case and stays as it is.
    if ((type >= 167 && type <= 169) || (type >= 171 && type <= 180) || type == 182) {
        err = h->DeleteRow ? h->DeleteRow(sheet, sec, row) : Fail(kErrNoSuchOperation, __LINE__);
        if (!err) place->row = static_cast<WORD>(row - 1);  // the walk goes on with the row that moved up
        return err;
    }
    if (type == kRowTypeOldPolyline)
        return h->SetRowType ? h->SetRowType(sheet, sec, row, kRowTypeLine) : Fail(kErrNoSuchOperation, __LINE__);
    if (type == kRowTypePageLayout) {
        // The page's own sheet: the type-70 sheet of a type-21 page.
        BlockRef* page = sheet->parent;
        // Only the page's own sheet has its values corrected and stored in the page block. For
        // other sheets just the two formulas are copied before the row goes.
        const bool pageSheet = page && page->type == kPageType && sheet->type == kPageSheetType;
        if (pageSheet) {
            long c0 = 0, c6 = 0;
            err = readInt(0, &c0);
            if (!err) err = readInt(6, &c6);
            // Cell 0 keeps 8, 16 or 32 and otherwise becomes 16; cell 6 keeps 2, 4 or 8 and
            // otherwise becomes 4. A 0 in both cells thus ends as 16 and 4.
            if (!err && c0 != 32 && c0 != 8 && c0 != 16) err = h->WriteCellInteger(sheet, sec, row, 0, 16);
            if (!err && c6 != 8 && c6 != 2 && c6 != 4) err = h->WriteCellInteger(sheet, sec, row, 6, 4);
            // Cells 4 and 5 go into the page block, where the older format keeps them.
            double values[2] = {0, 0};
            for (int i = 0; i < 2 && !err; ++i)
                err = h->ReadCell ? h->ReadCell(sheet, sec, row, static_cast<WORD>(4 + i), &values[i])
                                  : Fail(kErrNoSuchOperation, __LINE__);
            // The page block is longer in that format; the part before stays.
            if (!err && page->size < kPageOldGridOffset + 16) err = ResizeBlock(page, kPageOldGridOffset + 16);
            if (!err) {
                // The two doubles take bytes 40 to 55 of the page block, which is why the block
                // must be at least 56 bytes long before this.
                std::memcpy(page->address + kPageOldGridOffset, &values[0], 8);
                std::memcpy(page->address + kPageOldGridOffset + 8, &values[1], 8);
                // The bytes were written straight into the block, so it has to be marked as
                // modified by hand.
                SetBlockFlags(page, kFlagModified);
            }
        }
        // Both formulas must be copied before DeleteRow, which takes their source away. On a page
        // sheet they are copied after the corrections above, so the page properties row gets the
        // corrected cells.
        if (!err && h->CopyCellFormula) err = h->CopyCellFormula(sheet, sec, row, 0, kSectionProperties, kRowPageProperties, 9);
        if (!err && h->CopyCellFormula) err = h->CopyCellFormula(sheet, sec, row, 6, kSectionProperties, kRowPageProperties, 8);
        if (!err) err = h->DeleteRow ? h->DeleteRow(sheet, sec, row) : Fail(kErrNoSuchOperation, __LINE__);
        if (!err) place->row = static_cast<WORD>(row - 1);
        return err;
    }
    return 0;
}

struct ConvertWalk {
    DWORD version;
};

ErrorCode ConvertElement(void* c, BlockRef* element, int undo) {
    if (undo) return 0;
    DWORD version = static_cast<ConvertWalk*>(c)->version;
    // RetypeNameList searches the children of what it is given, so when the walk hands over a name
    // list itself, its parent is passed instead.
    ErrorCode err = element->type == kNameListType && element->parent ? RetypeNameList(element->parent)
                                                                       : RetypeNameList(element);
    if (err) return err;
    BlockRef* m = nullptr;
    WORD e = OpenBlockStep(element, &m, 0, kStepFirst);
    while (!e) {
        if (IsSheetType(m->type)) {
            // Converts the sheets directly below the element; the first failure ends the loop and,
            // through the returned error, the walk.
            err = ConvertSheetForOldFormat(m, version);
            if (err) break;
        }
        e = StepBlockRef(m, kStepNext);
    }
    Release(m);
    return err;
}

// Once a document has been made, dropping it is enough and store is left alone; the bare store is
// deleted only when no document came of it. With both null nothing happens.
void DiscardCopy(DocumentRecord*& copy, BlockRef*& store) {
    if (copy) {
        copy->LastWindowClosed();
        copy->Release();
        copy = nullptr;
    } else if (store) {
        DeleteBlock(store);
        Release(store);
    }
}

}  // namespace

void RegisterDocumentSaveServices(const DocumentSaveServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(DocumentSaveServices, g_services);

// The counterpart of GetSheetUsageRecord, which leaves the list open for as long as the record is
// out. ReleaseBlock hands that list back here so that it can be released too; a plain release of
// the record asks for no list.
void ReleaseSheetUsageRecord(BlockRef** record) {
    if (!record || !*record) return;
    BlockRef* list = nullptr;
    ReleaseBlock(record, &list, 0);
    Release(list);
}
const DocumentSaveServices* DocumentSaveHooks() { return g_services; }

// The first usable answer wins: the version asked for, then the one stored in the file, then the
// program's setting. A request of 0 for a file stored as kFormatThree gives kFormatThree. Values
// other than the three writable versions are passed over, so kFormatFirst never comes out.
DWORD ChooseSaveVersion(DWORD requested, BlockRef* root) {
    auto kept = [](DWORD v) { return v == kFormatCurrent || v == kFormatThree || v == kFormatTwo; };
    if (kept(requested)) return requested;
    // The stored version is asked for only when the root belongs to a file store; otherwise 0
    // stands for none.
    DWORD stored = root && FileStoreRootOf(root) ? GetSaveVersion(root) : 0;
    if (kept(stored)) return stored;
    switch (rsvd_appcb.FormatToDisk) {
        case 2: return kFormatTwo;
        case 3: return kFormatThree;
        default: return kFormatCurrent;
    }
}

// A missing pool, id or text gives an empty string and 0, so the caller cannot tell an absent text
// from an empty one.
ErrorCode GetDocumentText(DocumentRecord* document, WORD id, char* buffer, DWORD size) {
    if (!buffer || !size) return 0;
    buffer[0] = 0;
    if (!document || !document->textPool || id == 0xFFFF) return 0;
    BlockRef* t = nullptr;
    ErrorCode err = OpenBlockById(document->textPool, &t, id, 0);
    if (err == 1) return 0;
    if (err) return err;
    // SetDocumentText stores the bytes without a terminator, so a terminated copy is made before
    // the length is measured.
    std::string text(t->address ? reinterpret_cast<const char*>(t->address) : "", t->address ? t->size : 0);
    int n = FitBytesToChars(text.c_str(), static_cast<int>(std::min<DWORD>(size, 0x7FFFFFFF)));
    std::memcpy(buffer, text.data(), static_cast<size_t>(n));
    buffer[n] = 0;
    Release(t);
    return 0;
}

// id goes in and out, with 0xFFFF for no text yet. The caller must keep the value that comes back,
// because a new block can bring a new id.
ErrorCode SetDocumentText(DocumentRecord* document, const char* text, WORD* id) {
    if (!document || !document->root || !text || !id) return Fail(kErrNullPointer, __LINE__);
    if (!document->textPool) {
        ErrorCode err = CreateBlock(document->root, &document->textPool, kTextPoolType, kNoId, kNoIndex);
        if (err) {
            *id = 0xFFFF;
            return err;
        }
    }
    BlockRef* t = nullptr;
    // The 1 stands for "not found", so a text without an id and an id whose block cannot be opened
    // both lead to a new block.
    ErrorCode err = *id != 0xFFFF ? OpenBlockById(document->textPool, &t, *id, 0) : 1;
    const bool made = err != 0;
    if (made) err = CreateBlock(document->textPool, &t, kTextPoolTextType, kNoId, kNoIndex);
    const DWORD n = static_cast<DWORD>(std::strlen(text));
    if (!err) err = ResizeBlock(t, n);
    if (!err && n) std::memcpy(t->address, text, n);
    if (err) {
        // Only a block made in this call is deleted again; a text that existed before keeps its
        // block and its id.
        if (made && t) DeleteBlock(t);
        Release(t);
        if (made) *id = 0xFFFF;
        return err;
    }
    *id = t->id;
    Release(t);
    return 0;
}

int GetLastSaveFormat(DocumentRecord* document, DWORD* version) {
    *version = 0;
    switch (document ? document->saveFormat : 0) {
        case 2: *version = kFormatTwo; return 0;
        case 3: *version = kFormatThree; return 0;
        case 4: *version = kFormatCurrent; return 0;
        default: return -1;
    }
}

void SetLastSaveFormat(DocumentRecord* document, DWORD version) {
    if (!document) return;
    // A version with no code here is stored as 0, which GetLastSaveFormat answers with -1 and
    // version 0.
    document->saveFormat = version == kFormatTwo ? 2 : version == kFormatThree ? 3 : version == kFormatCurrent ? 4 : 0;
}

int AskSaveFormat(BlockRef* root, bool useLoadVersion) {
    DWORD version = useLoadVersion ? GetLoadVersion(root) : GetSaveVersion(root);
    // A file of the first format has no older choice to offer: the question is only whether to go
    // on in the current format.
    if (version == kFormatFirst)
        return AnswerOkCancel(kIdsFirstFormatQuestion) == 1 ? kFormatAnswerCurrent : kFormatAnswerCancel;
    char format[400], button[64];
    LoadText(kIdsSaveOptionsText, format, sizeof format);
    LoadText(version == kFormatTwo ? kIdsFormatTwoButton : kIdsFormatThreeButton, button, sizeof button);
    // The array starts as zeros and takes at most 31 bytes of the name, so a longer name is cut to
    // fit the question.
    char name[kFileNameChars + 1] = {};
    const char* file = FileNamePart(StoreFileName(root));
    int n = FitBytesToChars(file, sizeof name);
    std::memcpy(name, file, static_cast<size_t>(n));
    std::string text = Expand(format, name, version == kFormatTwo ? 2 : 3);
    // Without the dialog the question takes its default button, the current format.
    if (!H() || !H()->RunSaveOptionsDialog) return kFormatAnswerCurrent;
    int answer = H()->RunSaveOptionsDialog(text.c_str(), button);
    // An answer other than the two formats, such as a closed dialog, counts as cancel.
    return answer == kFormatAnswerCurrent || answer == kFormatAnswerOlder ? answer : kFormatAnswerCancel;
}

int PreviousVersionPrompt(DocumentRecord* document) {
    if (!document || !document->root) return kAnswerCancel;
    int answer = AskSaveFormat(document->root, true);
    if (answer == kFormatAnswerCancel) return kAnswerCancel;
    document->oldFormat = answer == kFormatAnswerOlder ? 1 : 0;
    return kAnswerYes;
}

int AskFormatAgain(DocumentRecord* document) {
    if (!document || !document->root) return kAnswerCancel;
    // Without a stored source name this stays empty, differs from a real file name below, and no
    // question is asked.
    char source[MAX_PATH] = {};
    GetDocumentText(document, document->sourceNameText, source, sizeof source);
    // A document saved under another name since: its file's format is the
    // one ChooseSaveVersion gives, and the save goes ahead without a question.
    if (lstrcmpiA(FileNamePart(StoreFileName(document->root)), FileNamePart(source)) != 0) {
        document->oldFormat = 0;
        return kAnswerYes;
    }
    int answer = AskSaveFormat(document->root, false);
    if (answer == kFormatAnswerCancel) return kAnswerCancel;
    document->oldFormat = answer == kFormatAnswerCurrent ? 1 : 0;
    return kAnswerYes;
}

ErrorCode GetSheetUsageRecord(BlockRef* sheet, BlockRef** out) {
    *out = nullptr;
    if (!sheet || !sheet->parent) return Fail(kErrNullRef, __LINE__);
    BlockRef* list = nullptr;
    // The records lie in a list beside the sheet, under the same parent, and each has the id of
    // its sheet. The list is made when first needed.
    ErrorCode err = OpenBlockByType(sheet->parent, &list, kUsageListType, 0);
    if (err == 1) err = CreateBlock(sheet->parent, &list, kUsageListType, kNoId, kNoIndex);
    if (err) return err;
    BlockRef* record = nullptr;
    err = OpenBlockById(list, &record, sheet->id, 0);
    if (err == 0 && !sheet->address) {  // a sheet not loaded has not changed since its record was made
        *out = record;
        return 0;
    }
    if (err == 0) {
        // A loaded sheet may have changed, so its old record is thrown away and computed anew
        // rather than compared.
        err = DeleteBlock(record);
        Release(record);
        if (err) {
            Release(list);
            return err;
        }
    } else if (err != 1) {
        Release(list);
        return err;
    }
    err = 0;
    BlockRef* loaded = nullptr;
    BlockRef* subject = sheet;
    // A sheet that is not loaded and has no record is opened just for the computation; that
    // reference is released below.
    if (!sheet->address) {
        err = OpenBlockById(sheet->parent, &loaded, sheet->id, 0);
        subject = loaded;
    }
    if (!err) err = CreateBlock(list, &record, kUsageRecordType, sheet->id, kNoIndex);
    if (!err) err = ComputeSheetUsage(subject, record);
    // A half-filled record must not stay in the list: a later call for the unloaded sheet would
    // take it as valid.
    if (err && record) {
        DeleteBlock(record);
        Release(record);
    }
    Release(loaded);
    // When a record is returned the list stays referenced, and ReleaseSheetUsageRecord gives it
    // back.
    if (!record) Release(list);
    *out = record;
    return err;
}

// Size type 6 becomes 2, and 5 and 7 become 3. The results map to themselves, so converting twice
// changes nothing more.
BYTE OldFormatDrawingSizeType(BYTE sizeType) {
    if (sizeType == 6) return 2;
    if (sizeType == 5 || sizeType == 7) return 3;
    return sizeType;
}

// Scale types 4 and 5 become 3, and the others stay.
BYTE OldFormatDrawingScaleType(BYTE scaleType) { return scaleType == 4 || scaleType == 5 ? 3 : scaleType; }

ErrorCode ConvertSheetForOldFormat(BlockRef* sheet, DWORD version) {
    const DocumentSaveServices* h = H();
    if (!h || !h->ForEachSheetRow) return Fail(kErrNoSuchOperation, __LINE__);
    ErrorCode err = RetypeNameList(sheet);
    if (!err) err = DeleteChildrenOfType(sheet, kObjectGuidType);
    if (err) return err;
    RowContext ctx{version, {}, 0, 0, 0.001};
    if (h->ReadCell) {
        // The results are not checked: width and height start at 0, and a sheet without these
        // cells is still converted.
        h->ReadCell(sheet, kSectionProperties, kRowShapeSize, 2, &ctx.width);
        h->ReadCell(sheet, kSectionProperties, kRowShapeSize, 3, &ctx.height);
    }
    double drawing = 0, page = 0;
    // The tolerance grows with the drawing scale: 48 drawing units to 1 page unit give 0.144.
    // Without a usable scale it stays at 0.001.
    if (h->GetDrawingScale && h->GetDrawingScale(sheet, &drawing, &page) == 0 && page > 0 && drawing > 0)
        ctx.tolerance = 0.003 * drawing / page;
    err = h->ForEachSheetRow(sheet, &ConvertRow, &ctx);
    if (err) return err;
    for (WORD s : ctx.noted) {
        err = h->CreateSection ? h->CreateSection(sheet, s, 1) : Fail(kErrNoSuchOperation, __LINE__);
        if (err) return err;
    }
    return 0;
}

// Recounts usage on the document itself for each version, then makes and converts the copy for an
// older one. On failure copy is null and a copy already begun is discarded.
ErrorCode PrepareSaveCopy(DocumentRecord* document, void* /*reserved*/, DWORD version, DocumentRecord** copy) {
    if (copy) *copy = nullptr;
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    PassContext pass{document, 0, false, false};
    if (document->fontTable && EnsureFontTableReady(document) == 0) {
        pass.fonts = true;
        ClearFontEntryFlags(document->fontTable, 0, kFontNotUsed);
    }
    // The counts are reset before the pass because the pass only adds to them; otherwise they
    // would grow from save to save.
    pass.names = SetAllNameUseCounts(document, 0) == 0;
    ErrorCode err = UsagePass(&pass);
    // The counting may have stopped halfway, so each name is given a count of 1; a name still in
    // use would otherwise look unused.
    if (err) {
        KeepFontEntry(document->fontTable, 0xFFFF);
        SetAllNameUseCounts(document, 1);
        return err;
    }
    if (document->root->size > kRootHasObjects) document->root->address[kRootHasObjects] = pass.total ? 1 : 0;
    if (pass.names) PurgeUnusedUserNames(document);
    if (const DocumentShellServices* s = DocumentShell(); s && s->RefreshControlBars) s->RefreshControlBars();

    // The current format needs no copy: copy stays null, and the caller writes the document
    // itself.
    if (version == kFormatCurrent) return SetSaveVersion(document->root, version);

    DocumentRecord* target = document;
    DocumentRecord* made = nullptr;
    BlockRef* store = nullptr;
    // Without a place for a copy, target remains the document, and the conversion below changes it
    // directly.
    if (copy) {
        err = H() && H()->CopyDocumentStore ? H()->CopyDocumentStore(document->root, &store)
                                            : Fail(kErrNoSuchOperation, __LINE__);
        if (!err) err = CreateDocumentObject(&store, document->oleServer, 1, false, &made);
        if (err) {
            DiscardCopy(made, store);
            return err;
        }
        target = made;
    }
    // The steps before the sheets do not stop the copy.
    SetSaveVersion(target->root, version);
    NumberUserNames(target, 0);
    RemoveOldFormatParts(target, version);
    if (H() && H()->WriteStoredPropertyTexts) {
        // The properties are read from the original document and written into the target's store;
        // size has to be set before the call.
        DocumentPropertiesRecord properties{};
        properties.size = sizeof properties;
        if (GetDocumentProperties(document, &properties) == 0) H()->WriteStoredPropertyTexts(target->root, &properties);
    }
    if (H() && H()->ConvertWindowList) H()->ConvertWindowList(target->root, version);
    ConvertWalk walk{version};
    err = ForEachDocumentSheet(target->root, kSheetWalkConvert, &ConvertElement, &walk);
    // When the document itself was converted, made and store are null and DiscardCopy has nothing
    // to do.
    if (err) {
        DiscardCopy(made, store);
        return err;
    }
    if (copy) *copy = made;
    return 0;
}

// The hooks and PrepareSave run before PrepareSaveCopy, so what they put into the store is there
// when a copy is taken. Their errors end the save before any copy exists.
ErrorCode SaveDocument(DocumentRecord* document, DWORD windowListChoice, const char* path, WORD mode,
                       bool storeWindowList, DWORD requestedVersion, DocumentRecord** copy) {
    if (copy) *copy = nullptr;
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    const DWORD version = ChooseSaveVersion(requestedVersion, document->root);
    char program[MAX_PATH] = {};
    // The program's own path only stands in as the name shown in the message about a failed copy.
    if (!path) GetModuleFileNameA(0, program, sizeof program);
    const char* name = path ? path : program;
    const DocumentSaveServices* h = H();
    ErrorCode err = 0;
    if (storeWindowList && h && h->StoreWindowList) {
        // A save in place passes no path on, even when the caller gave one.
        err = h->StoreWindowList(document, windowListChoice, mode == kSaveInPlace ? nullptr : path);
        if (err == 1) err = 0;  // the document keeps no list
        if (err) return err;
    }
    if (h && h->SaveOleObjects) {
        err = h->SaveOleObjects(document, mode != kSaveCopy);
        if (err) return err;
    }
    err = document->PrepareSave();
    if (err) return err;
    // Saving a copy leaves out BeforeSave and also passes false to SaveOleObjects above.
    if (mode != kSaveCopy) document->BeforeSave();
    err = PrepareSaveCopy(document, nullptr, version, copy);
    if (err && version != kFormatCurrent) {
        const DocumentShellServices* s = DocumentShell();
        if (s && s->AskUser) s->AskUser(kIdsNoOldFormatCopy, name, false);
        return Fail(kErrNoOldFormatCopy, __LINE__);
    }
    if (path) DeleteChildrenOfType(document->root, kBeforeSaveParent);
    if (const DocumentShellServices* s = DocumentShell(); s && s->StampDocumentDates) {
        // The copy was taken before this point, so a stamp on the document alone would not reach
        // it; both get one.
        if (copy && *copy) s->StampDocumentDates(*copy, 2);
        s->StampDocumentDates(document, 2);
    }
    return 0;
}

ErrorCode FinishDocumentSave(DocumentRecord* document, WORD mode, const char* path, DWORD oleServer) {
    if (!document || !document->root) return Fail(kErrNullRef, __LINE__);
    if (document->root->size >= kRootLoadedFromFile + 2) {
        WORD one = 1;
        std::memcpy(document->root->address + kRootLoadedFromFile, &one, 2);
    }
    // A copy saved from an embedded document leaves its dirty mark, its server and the recent file
    // list alone. A copy of any other document clears the mark like a normal save.
    const bool embeddedCopy = mode == kSaveCopy && document->embedded;
    if (path && *path && mode != kSaveInPlace && !embeddedCopy && H() && H()->UpdateRecentFileList)
        H()->UpdateRecentFileList(path);
    if (!embeddedCopy) {
        document->dirty = 0;
        document->oleServer = oleServer;
    }
    // Only this mode gives the document a new name, so only here are the rename hook and the two
    // notices sent.
    if (mode == kSaveAs) {
        if (H() && H()->DocumentRenamed) H()->DocumentRenamed(document);
        if (const DocumentSheetServices* s = DocumentSheets(); s && s->NotifyChange) {
            s->NotifyChange(kNoticeDocumentRenamed, document->root, kDocumentRootType, 0, 0);
            s->NotifyChange(kNoticePageList, document->root, 0, 0, 0);
        }
    }
    return 0;
}
