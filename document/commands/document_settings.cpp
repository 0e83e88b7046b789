/*
 * Runs three document-wide commands (summary properties, protection, colour palette), each a
 * single function that branches on the action's phase. The do phase keeps the earlier state in the
 * action's undo unit through CommandUndoRecord, and undo looks it up there by size. Colours live
 * in the document's colour table block, the protection flags in single bytes of the root block,
 * and the password as a text listed under the root. The services for lock bits and menu items may
 * be absent, so each use of them is preceded by a test.
 */
#include "document/commands/document_settings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "core/base/service_tables.h"
#include "core/docinfo/summary_info.h"
#include "core/store/object_store.h"
#include "core/text/resource_loaders.h"
#include "document/commands/command_records.h"
#include "document/commands/commands_services.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"
#include "document/documents/owned_texts.h"
#include "document/open/open_services.h"
#include "model/shapes/shape_protection.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/commands/command_table.h"
#include "shell/actions/undo.h"

namespace {

constexpr SHORT kLine = 28100;
// The reported position is 28100 plus the source line, and the sum must stay below 32768 to fit
// the SHORT.
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

const DocumentSettingsServices* g_settings = nullptr;

constexpr WORD kNoticeColourTable = 2100;
constexpr WORD kNoticeSheetRedraw = 2106;
constexpr DWORD kRedrawHandles = 0x1000;
constexpr WORD kLockSelectionHandles = 0x8000;
constexpr WORD kStateTextReplaced = 0x8000;
constexpr WORD kPropertiesChangedEvent = 0x2002;
constexpr DWORD kDescribeFlagProtect = 1;
constexpr UINT kPaletteNameBase = 940;
constexpr DWORD kPaletteResourceHeader = 8;

// The state word lies at byte 6 of the caller's state record; a null record is ignored.
void SetState(void* parameter, WORD state) {
    if (parameter) std::memcpy(static_cast<BYTE*>(parameter) + 6, &state, 2);
}

void Describe(void* parameter, WORD size) {
    if (parameter) static_cast<CommandProperties*>(parameter)->parameterSize = size;
}

// Sheets are told of the new colours first, then the control bars are refreshed; either step is
// skipped when its service is missing.
void NotifyColourTable(DocumentRecord* d) {
    if (const DocumentSheetServices* s = DocumentSheets(); s && s->NotifyChange)
        s->NotifyChange(kNoticeColourTable, d->root, kColourTableType, 0, 0);
    if (const DocumentShellServices* s = DocumentShell(); s && s->RefreshControlBars) s->RefreshControlBars();
}

// ---- colour tables ----------------------------------------------------------------

bool ReadDocumentColours(DocumentRecord* d, ColourTableRecord* out) {
    // Cleared first, so a document without a readable table gives the caller an empty one along
    // with false.
    std::memset(out, 0, sizeof *out);
    BlockRef* t = d ? d->colourTable : nullptr;
    if (!t || !t->address || t->size < 4) return false;
    std::memcpy(&out->version, t->address, 2);
    std::memcpy(&out->count, t->address + 2, 2);
    // The count is held to the least of three limits: the stored count, the entries the block has
    // room for, and 24. A block of 52 bytes that claims 24 colours yields (52 - 4) / 4 = 12, so
    // the copy never reads past the block or writes past the record.
    DWORD stored = (t->size - 4) / 4;
    out->count = static_cast<WORD>(std::min<DWORD>({out->count, stored, kPaletteColours}));
    std::memcpy(out->colours, t->address + 4, out->count * 4u);
    return true;
}

// The block is made exactly as long as the table needs, 100 bytes for 24 colours. The table's
// count must not exceed 24, because the copy trusts it; callers pass counts already limited. The
// block's address is taken from the ref only after the resize, so a block that moved is still
// written in the right place.
ErrorCode WriteDocumentColours(DocumentRecord* d, const ColourTableRecord* table) {
    BlockRef* t = d->colourTable;
    const DWORD size = 4 + table->count * 4u;
    if (t->size != size) {
        if (ErrorCode err = ResizeBlock(t, size)) return err;
    }
    std::memcpy(t->address, &table->version, 2);
    std::memcpy(t->address + 2, &table->count, 2);
    std::memcpy(t->address + 4, table->colours, table->count * 4u);
    MarkDocumentDirty(d);
    return 0;
}

// ---- protection ---------------------------------------------------------------------

struct ProtectState {
    BYTE flags[4];  // styles, shapes, master shapes, backgrounds
};

// Any nonzero byte counts as protected. The root's length is not tested here or in
// WriteProtection; both rely on the size test in ProtectDocumentCommand.
void ReadProtection(DocumentRecord* d, ProtectParams* out) {
    BYTE* r = d->root->address;
    out->protectStyles = r[kRootProtectStyles] != 0;
    out->protectShapes = r[kRootProtectShapes] != 0;
    out->protectMasterShapes = r[kRootProtectMasterShapes] != 0;
    out->protectBackgrounds = r[kRootProtectBackgrounds] != 0;
}

void WriteProtection(DocumentRecord* d, const ProtectParams* p) {
    BYTE* r = d->root->address;
    r[kRootProtectStyles] = p->protectStyles ? 1 : 0;
    r[kRootProtectShapes] = p->protectShapes ? 1 : 0;
    r[kRootProtectMasterShapes] = p->protectMasterShapes ? 1 : 0;
    r[kRootProtectBackgrounds] = p->protectBackgrounds ? 1 : 0;
    MarkDocumentDirty(d);
}

// True when at least one protection goes from on to off, whatever the others do. Turning styles on
// while turning shapes off therefore counts as lowering; turning styles on alone does not.
bool Lowers(const ProtectParams* from, const ProtectParams* to) {
    return (from->protectStyles && !to->protectStyles) || (from->protectShapes && !to->protectShapes) ||
           (from->protectMasterShapes && !to->protectMasterShapes) ||
           (from->protectBackgrounds && !to->protectBackgrounds);
}

// The typed text of the record, within its field.
void TypedPassword(const ProtectParams* p, char out[kPasswordBytes + 1]) {
    // The field may be filled to its last byte without a terminator, so the copy has one byte more
    // to end the text.
    std::memcpy(out, p->password, kPasswordBytes);
    out[kPasswordBytes] = 0;
}

// A shape whose selection handles depend on protection is drawn again.
ErrorCode RedrawIfLocked(void* document, BlockRef* shape) {
    // The service pointer is used untested here because RedrawLockedShapes has already checked it.
    if (g_settings->GetShapeLockBits(shape) & kLockSelectionHandles)
        if (const DocumentSheetServices* s = DocumentSheets(); s && s->NotifyChange)
            s->NotifyChange(kNoticeSheetRedraw, static_cast<DocumentRecord*>(document)->root, shape->type, shape->id,
                            kRedrawHandles);
    return 0;
}

// Visits the sheets below a block, each one before its own children. Blocks of other types are
// skipped together with what lies below them. Depth 32 is still walked and anything deeper is left
// out, which bounds the recursion.
ErrorCode RedrawLockedBelow(void* document, BlockRef* at, int depth) {
    if (depth > 32) return 0;
    BlockRef* m = nullptr;
    for (WORD e = OpenBlockStep(at, &m, 0, kStepFirst); !e; e = StepBlockRef(m, kStepNext)) {
        if (m->type < kFirstSheetType || m->type > kLastSheetType) continue;
        RedrawIfLocked(document, m);
        RedrawLockedBelow(document, m, depth + 1);
    }
    // One ref is moved along all the siblings, so a single release after the loop is enough.
    if (m) ReleaseBlock(&m, nullptr, 0);
    return 0;
}

void RedrawLockedShapes(DocumentRecord* d) {
    if (!g_settings || !g_settings->GetShapeLockBits) return;
    ForEachPageShape(d->root, false, &RedrawIfLocked, d);
    // The masters' shapes.
    ForEachDocumentSheet(
        d->root, kSheetsMasters,
        [](void* c, BlockRef* master, int undo) -> ErrorCode { return undo ? 0 : RedrawLockedBelow(c, master, 0); }, d);
}

// Serves both do and redo. All checks come before the first write, so a wrong password leaves the
// document and the undo unit untouched. Redo goes through the same password check again, against
// the password that undo put back.
ErrorCode ApplyProtection(ActionContext* context, DocumentRecord* d, const ProtectParams* p) {
    char stored[kPasswordBytes] = {};
    ErrorCode err = ReadListString(d->root, kPasswordTextType, stored, sizeof stored);
    if (err) return err;
    ProtectParams present{};
    present.size = sizeof present;
    ReadProtection(d, &present);
    char typed[kPasswordBytes + 1];
    TypedPassword(p, typed);
    // With a password, protection is lowered and the password taken off only
    // for the exact password.
    const bool locked = stored[0] != 0;
    // With shapes protected under a password, adding protection for styles needs no password;
    // clearing the shapes flag or asking for a password change does.
    if (locked && (Lowers(&present, p) || p->changePassword) && std::strcmp(typed, stored) != 0)
        return Fail(kErrWrongPassword, __LINE__);
    auto* undo = reinterpret_cast<ProtectParams*>(CommandUndoRecord(context, sizeof(ProtectParams), true));
    // Filled only in the do phase. On redo the record already holds the state from before the
    // command and is left alone. It carries the earlier flags, the earlier password and whether
    // this command changes the password, which is all undo needs.
    if (context->phase == kPhaseDo && undo) {
        *undo = present;
        undo->changePassword = p->changePassword;
        std::memcpy(undo->password, stored, sizeof stored);
    }
    WriteProtection(d, p);
    if (p->changePassword) {
        // Typed against a stored password, the change takes it off; otherwise it sets the typed one.
        err = WriteListString(d->root, kPasswordTextType, locked ? "" : typed, nullptr);
        // The flags are already written at this point, so they are put back when the password
        // cannot be stored; otherwise a failed command would leave half its change behind.
        if (err) {
            WriteProtection(d, &present);
            return err;
        }
    }
    if (p->protectShapes) RedrawLockedShapes(d);
    return 0;
}

}  // namespace

// Only the pointer is kept, so the table must live as long as these commands can run.
void RegisterDocumentSettingsServices(const DocumentSettingsServices* services) { g_settings = services; }
PLEXA_SERVICE_TABLE(DocumentSettingsServices, g_settings);

// The output is written only after every check has passed, so on an error the caller's table is
// unchanged.
ErrorCode LoadColorPaletteResource(WORD paletteId, ColourTableRecord* out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    if (paletteId != kDefaultPalette && paletteId != kChartPalette) return Fail(kErrPaletteNotFound, __LINE__);
    DWORD size = 0;
    HGLOBAL data = FindResData(0, paletteId, &size);
    if (!data) return Fail(kErrPaletteNotFound, __LINE__);
    const BYTE* bytes = LockResData(data);
    if (!bytes) return Fail(kErrPaletteNotLocked, __LINE__);
    if (size < kPaletteResourceHeader) return Fail(kErrPaletteNotLoaded, __LINE__);
    WORD version, count;
    std::memcpy(&version, bytes, 2);
    std::memcpy(&count, bytes + 2, 2);
    // Each colour takes 8 bytes after the 8-byte header, so 24 colours need a resource of at least
    // 200 bytes. Both tests must precede the copy, which relies on the count.
    if (count > kPaletteColours || size < kPaletteResourceHeader + count * 8u) return Fail(kErrPaletteNotLoaded, __LINE__);
    out->version = version;
    out->count = count;
    // The resource gives each of the four components two bytes, and only the first of each pair is
    // kept. For colour 2 the second component is read at 8 + 16 + 2 = 26 and stored at index 9.
    for (WORD i = 0; i < count; ++i)
        for (int c = 0; c < 4; ++c) out->colours[i * 4 + c] = bytes[kPaletteResourceHeader + i * 8 + c * 2];
    return 0;
}

void NextPaletteChoice(WORD* paletteId, char* name, int size) {
    if (!paletteId) return;
    *paletteId = *paletteId == 0 ? kDefaultPalette : *paletteId == kDefaultPalette ? kChartPalette : 0;
    // The string id is the palette id less 940, so palette 950 takes string 10 and 951 takes
    // string 11. When the choice returns to 0 the name buffer is not touched, so the caller has to
    // supply that text.
    if (*paletteId && name && size > 0) LoadResString(0, *paletteId - kPaletteNameBase, name, size);
}

// Version and count must agree before any colours are compared. Only the first three bytes of a
// colour are compared, so tables that differ just in the flags byte still match.
WORD MatchBuiltinPalette(const ColourTableRecord* table) {
    for (WORD id : {kDefaultPalette, kChartPalette}) {
        ColourTableRecord builtin{};
        if (LoadColorPaletteResource(id, &builtin)) continue;
        if (builtin.version != table->version || builtin.count != table->count) continue;
        bool same = true;
        for (WORD i = 0; same && i < table->count; ++i)
            same = std::memcmp(builtin.colours + i * 4, table->colours + i * 4, 3) == 0;
        if (same) return id;
    }
    // A palette that failed to load has already reported an error; here that only means no match,
    // so the trace is cleared before answering 0.
    ClearErrorTrace();
    return 0;
}

WORD ColorPaletteCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, sizeof(ColorPaletteParams));
        return 0;
    }
    if (context->phase == kPhaseEnable) return 0;
    DocumentRecord* d = context->document;
    if (!d || !d->colourTable) return Fail(kErrNullRef, __LINE__);
    auto* p = static_cast<ColorPaletteParams*>(parameter);
    if (context->phase == kPhaseOperand) {
        if (!p) return Fail(kErrNullPointer, __LINE__);
        p->size = sizeof *p;
        p->table = 0;  // the table is the record's own, at offset 8
        ReadDocumentColours(d, &p->colours);
        p->palette = MatchBuiltinPalette(&p->colours);
        return 0;
    }
    if (context->phase == kPhaseDo) {
        if (!p || p->size < sizeof *p) return Fail(kErrNullPointer, __LINE__);
        ColourTableRecord present;
        if (!ReadDocumentColours(d, &present)) return Fail(kErrNullRef, __LINE__);
        // The earlier colours are saved before the test for a difference, so that undo finds its
        // record even when the command turns out to change nothing. If the record cannot be made
        // the change still goes ahead, and a later undo reports an error.
        if (BYTE* undo = CommandUndoRecord(context, sizeof(ColourTableRecord), true))
            std::memcpy(undo, &present, sizeof present);
        // Starts from the present table, so the document's version and count stay as they are and
        // only colours present in both tables are replaced. With 24 colours in the document and 10
        // in the parameters, the last 14 are kept.
        ColourTableRecord next = present;
        bool differs = false;
        for (WORD i = 0; i < present.count && i < p->colours.count; ++i) {
            if (std::memcmp(next.colours + i * 4, p->colours.colours + i * 4, 4) != 0) differs = true;
            std::memcpy(next.colours + i * 4, p->colours.colours + i * 4, 4);
        }
        if (!differs) return 0;
        if (ErrorCode err = WriteDocumentColours(d, &next)) return err;
        NotifyColourTable(d);
        return 0;
    }
    // Undo and redo are the same exchange between record and document. After a change from A to B
    // the record holds A; undo writes A and keeps B, then redo writes B and keeps A. The present
    // colours must be read before the write, and the record is updated only once the write has
    // succeeded.
    if (context->phase == kPhaseUndo || context->phase == kPhaseRedo) {
        BYTE* undo = CommandUndoRecord(context, sizeof(ColourTableRecord), false);
        if (!undo) return Fail(kErrNullRef, __LINE__);
        ColourTableRecord saved, present;
        std::memcpy(&saved, undo, sizeof saved);
        ReadDocumentColours(d, &present);
        saved.count = std::min<WORD>(saved.count, kPaletteColours);
        if (ErrorCode err = WriteDocumentColours(d, &saved)) return err;
        std::memcpy(undo, &present, sizeof present);
        NotifyColourTable(d);
    }
    return 0;
}

// A password that cannot be read counts as no match. At most 32 characters are compared.
bool DocumentPasswordMatches(DocumentRecord* document, const char* typed) {
    if (!document || !document->root || !typed) return false;
    char stored[kPasswordBytes] = {};
    if (ReadListString(document->root, kPasswordTextType, stored, sizeof stored)) return false;
    const bool match = stored[0] != 0 && std::strncmp(typed, stored, kPasswordBytes) == 0;
    std::memset(stored, 0, sizeof stored);
    return match;
}

WORD ProtectDocumentCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, sizeof(ProtectParams));
        if (parameter) static_cast<CommandProperties*>(parameter)->flags |= kDescribeFlagProtect;
        return 0;
    }
    // Handled ahead of the document test, so the kept passwords are cleared even when the context
    // has no document.
    if (context->phase == kPhaseRelease || context->phase == kPhaseReleaseRedo) {
        // The previous password and the typed one go with the record.
        ClearCommandUndoRecords(context);
        if (parameter) std::memset(static_cast<ProtectParams*>(parameter)->password, 0, kPasswordBytes);
        return 0;
    }
    DocumentRecord* d = context->document;
    // The size must exceed the offset, not just equal it, for the backgrounds byte to lie inside
    // the block.
    if (!d || !d->root || d->root->size <= kRootProtectBackgrounds) return Fail(kErrNullRef, __LINE__);
    char stored[kPasswordBytes] = {};
    if (context->phase == kPhaseEnable) {
        ReadListString(d->root, kPasswordTextType, stored, sizeof stored);
        // The password decides the item, not the flags: a document protected without a password
        // still shows the protect item with command 1083, and one with a password shows the
        // unprotect item with 1351.
        const UINT id = stored[0] ? kIdsUnprotectItem : kIdsProtectItem;
        std::memset(stored, 0, sizeof stored);
        char text[64];
        if (LoadResString(0, id, text, sizeof text) <= 0) return Fail(kErrNoItemText, __LINE__);
        if (const DocumentCommandServices* c = DocumentCommands(); c && c->SetItemText) c->SetItemText(parameter, text);
        if (g_settings && g_settings->SetItemCommand)
            g_settings->SetItemCommand(parameter, id == kIdsUnprotectItem ? kCmdUnprotectDialog : kCmdProtectDialog);
        SetState(parameter, kStateTextReplaced | kStateEnabled);
        return 0;
    }
    auto* p = static_cast<ProtectParams*>(parameter);
    if (!p) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseOperand) {
        // Only whether a password exists: it is never handed out.
        ReadListString(d->root, kPasswordTextType, stored, sizeof stored);
        // Clearing the whole record also leaves the password field empty and changePassword off,
        // so parameters handed back as they are ask for no password change.
        std::memset(p, 0, sizeof *p);
        p->size = sizeof *p;
        p->noPassword = stored[0] == 0;
        std::memset(stored, 0, sizeof stored);
        ReadProtection(d, p);
        return 0;
    }
    if (p->size < sizeof *p) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDo || context->phase == kPhaseRedo) return ApplyProtection(context, d, p);
    if (context->phase == kPhaseUndo) {
        auto* undo = reinterpret_cast<ProtectParams*>(CommandUndoRecord(context, sizeof(ProtectParams), false));
        if (!undo) return Fail(kErrNullRef, __LINE__);
        WriteProtection(d, undo);
        // The password is written back only if the command changed it. No password is asked for on
        // undo, since the record itself holds the earlier one.
        if (undo->changePassword) {
            char previous[kPasswordBytes + 1];
            TypedPassword(undo, previous);
            ErrorCode err = WriteListString(d->root, kPasswordTextType, previous, nullptr);
            std::memset(previous, 0, sizeof previous);
            if (err) return err;
        }
    }
    return 0;
}

WORD DocumentPropertiesCommand(ActionContext* context, void* parameter) {
    if (!context) return Fail(kErrNullPointer, __LINE__);
    if (context->phase == kPhaseDescribe) {
        Describe(parameter, sizeof(DocumentPropertiesRecord));
        return 0;
    }
    if (context->phase == kPhaseEnable) return 0;
    DocumentRecord* d = context->document;
    auto* p = static_cast<DocumentPropertiesRecord*>(parameter);
    if (!d || !p) return Fail(kErrNullRef, __LINE__);
    if (context->phase == kPhaseOperand) return GetDocumentProperties(d, p);
    const OpenDocumentServices* open = OpenServices();
    auto fire = [&] {
        if (open && open->FireDocumentEvents) open->FireDocumentEvents(d, kPropertiesChangedEvent);
    };
    // The saved properties: two entries of the unit (an entry holds at most 1000 bytes).
    constexpr WORD kFirstPart = 1000;
    constexpr WORD kSecondPart = sizeof(DocumentPropertiesRecord) - kFirstPart;
    // CommandUndoRecord tells records apart by size alone. Were both parts equally long, the
    // second request would return the first entry and overwrite its bytes.
    static_assert(kSecondPart != kFirstPart);
    DocumentPropertiesRecord saved{};
    // Succeeds only when both parts are there, so a half-made record counts as none.
    auto load = [&]() -> bool {
        BYTE* a = CommandUndoRecord(context, kFirstPart, false);
        BYTE* b = CommandUndoRecord(context, kSecondPart, false);
        if (!a || !b) return false;
        std::memcpy(&saved, a, kFirstPart);
        std::memcpy(reinterpret_cast<BYTE*>(&saved) + kFirstPart, b, kSecondPart);
        return true;
    };
    if (context->phase == kPhaseUndo) {
        if (!load()) return Fail(kErrNullRef, __LINE__);
        ErrorCode err = SetDocumentProperties(d, &saved);
        fire();
        return err;
    }
    if (context->phase != kPhaseDo && context->phase != kPhaseRedo) return 0;
    if (p->size < sizeof *p) return Fail(kErrNullPointer, __LINE__);
    // On redo the parts are normally there already and are kept; reading the document again is
    // needed only when nothing was saved. The saved copy also serves the rollback below, even if
    // no undo entry could be made.
    if (!load()) {
        saved.size = sizeof saved;
        if (ErrorCode err = GetDocumentProperties(d, &saved)) return err;
        BYTE* a = CommandUndoRecord(context, kFirstPart, true);
        BYTE* b = CommandUndoRecord(context, kSecondPart, true);
        if (a && b) {
            std::memcpy(a, &saved, kFirstPart);
            std::memcpy(b, reinterpret_cast<BYTE*>(&saved) + kFirstPart, kSecondPart);
        }
    }
    ErrorCode err = SetDocumentProperties(d, p);
    // Puts the earlier properties back in case some were already set, and returns the first error,
    // not that of the rollback. No event is fired for a change that did not hold.
    if (err) {
        SetDocumentProperties(d, &saved);
        return err;
    }
    fire();
    return 0;
}

void RegisterDocumentSettingsCommands() {
    static const CommandTableRecord kRecords[] = {
        {kCmdDocumentProperties, &DocumentPropertiesCommand},
        {kCmdProtectDocument, &ProtectDocumentCommand},
        {kCmdColorPalette, &ColorPaletteCommand},
    };
    // The 3 is the number of records above and has to grow with them.
    RegisterCommandTable(kRecords, 3);
}

// Opens a cursor on the shape's parent and seeks the shape by its id. The cursor is released
// whether or not the seek succeeds, and a failed seek gives 0.
WORD ShapeLockBitsOfSheet(BlockRef* shape) {
    if (!shape || !shape->parent) return 0;
    SheetCursor c;
    InitSheetCursor(&c, shape->parent, 0);
    const WORD bits = SeekSheet(&c, shape->id) == 0 ? GetShapeLockBits(&c) : 0;
    ReleaseSheetCursor(&c);
    return bits;
}

// Can be called for any store: a missing document or root, or a root too short to hold the flag,
// is answered as not protected.
bool DocumentProtectsShapes(BlockRef* store) {
    DocumentRecord* document = DocumentOfObject(store);
    const BlockRef* root = document ? document->root : nullptr;
    return root && root->address && root->size > kRootProtectShapes && root->address[kRootProtectShapes] != 0;
}
