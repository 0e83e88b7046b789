#include "formula/debugdlg/sheet_debug_dialog.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "core/base/service_tables.h"
#include "core/settings/settings.h"
#include "core/settings/settings_table.h"
#include "core/store/block_types.h"
#include "core/text/resource_loaders.h"
#include "formula/compile/compiler.h"
#include "formula/compile/formula_text.h"
#include "formula/compile/short_circuit.h"
#include "formula/eval/cell_inheritance.h"
#include "formula/eval/interpreter.h"
#include "formula/recalc/recalc_loop.h"
#include "formula/recalc/store_formula.h"
#include "formula/recalc/store_value.h"
#include "platform/kernel/profile.h"
#include "platform/kernel/strings.h"
#include "sheet/cell_parts.h"
#include "sheet/row_types.h"

namespace {

const SheetDebugDialogServices* g_dialogs = nullptr;
// Where the dialog stood when it was last closed: it reopens there.
CellRef g_lastPosition = kEmptyCellRef;

constexpr WORD kNumberFormat = 14;
constexpr BYTE kTextUnit = 65;
constexpr WORD kTextFlags = 6;

void ErrorText(ErrorCode code, char* out, int size) {
    if (LoadErrorMessage(code, out, size) <= 0) std::snprintf(out, static_cast<size_t>(size), "Error %u", code);
}

// The cursor as far down the wanted position as the sheets allow.
void Place(SheetDebugState* s, const CellRef& want) {
    SheetCursor& c = s->cursor;
    if (SeekSheetCell(&c, want.sheet, want.section, want.row, want.cell) == 0) return;
    if (SeekSheet(&c, want.sheet) != 0) return;
    if (want.section == kNoSection || SeekSection(&c, want.section) != 0) return;
    if (want.row == kNoRow || SeekRow(&c, want.row) != 0) return;
    if (want.cell != kNoCell) SeekCell(&c, want.cell);
}

CellRef Wanted(const SheetDebugState* s) { return CursorCellRef(&s->cursor); }

// Places the cursor; a level that could not be reached keeps its number.
void PlaceKeeping(SheetDebugState* s, const CellRef& want) {
    Place(s, want);
    s->cursor.sheet = want.sheet;
    s->cursor.section = want.section;
    s->cursor.row = want.row;
    s->cursor.cell = want.cell;
    s->hasCompiled = false;
}

bool OnCell(const SheetDebugState* s) {
    const SheetCursor& c = s->cursor;
    return IsBoundRef(c.sheetRef) && IsBoundRef(c.sectionRef) && IsBoundRef(c.rowRef) && c.cell != kNoCell &&
           c.rowType != kNoBlockType;
}

// The cell's formula with inheritance: its length, 0 when it has none.
DWORD ReadFormula(SheetDebugState* s, BYTE* out, DWORD size, DWORD* sources) {
    if (!OnCell(s)) return 0;
    SheetCursor& c = s->cursor;
    DWORD length = 0;
    WORD rowType = 0;
    *sources = 0;
    if (GetCellFormulaInherited(&c, c.section, c.row, c.cell, out, size, 0, sources, &rowType, &length) != 0) return 0;
    return length;
}

void FormatId(DWORD value, bool hex, char* out, int size) {
    std::snprintf(out, static_cast<size_t>(size), hex ? "0x%X" : "%u", value);
}

void FormatType(WORD type, bool names, bool hex, char* out, int size) {
    if (type == kNoBlockType) {
        lstrcpynA(out, "INVAL", size);
        return;
    }
    const TypeDescriptor* d = GetTypeDescriptor(type);
    if (names && d && d->name) {
        lstrcpynA(out, d->name, size);
        return;
    }
    FormatId(type, hex, out, size);
}

void Refresh(HWND dialog, SheetDebugState* s) {
    char text[1200];
    for (int field = kDbgSheet; field <= kDbgCellType; ++field) {
        DebugFieldText(s, field, text, sizeof text);
        g_dialogs->SetItemText(dialog, field, text);
    }
    DebugFormulaText(s, text, sizeof text);
    g_dialogs->SetItemText(dialog, kDbgFormula, text);
    DebugValueText(s, text, sizeof text);
    g_dialogs->SetItemText(dialog, kDbgResult, text);
}

bool Shift() { return g_dialogs->IsShiftDown && g_dialogs->IsShiftDown(); }
bool Control() { return g_dialogs->IsControlDown && g_dialogs->IsControlDown(); }

void ReadOptions(HWND dialog, SheetDebugState* s) {
    s->base16 = g_dialogs->IsChecked(dialog, kDbgBase16);
    s->tagValues = g_dialogs->IsChecked(dialog, kDbgTagValues);
    s->showLocal = g_dialogs->IsChecked(dialog, kDbgShowLocal);
}

void CompileField(HWND dialog, SheetDebugState* s) {
    char text[1024], error[256];
    g_dialogs->GetItemText(dialog, kDbgFormula, text, sizeof text);
    if (DebugCompile(s, text, error, sizeof error) == 0)
        Refresh(dialog, s);
    else
        g_dialogs->SetItemText(dialog, kDbgResult, error);
}

}  // namespace

void RegisterSheetDebugDialogServices(const SheetDebugDialogServices* services) { g_dialogs = services; }
PLEXA_SERVICE_TABLE(SheetDebugDialogServices, g_dialogs);

bool ParseDebugNumber(const char* text, long* out) {
    if (!text) return false;
    while (*text == ' ') ++text;
    const char* p = text;
    int base = 10;
    bool negative = false;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (*p == '-') {
        negative = true;
        ++p;
    }
    if (!*p) return false;
    long value = 0;
    for (; *p && *p != ' '; ++p) {
        int digit;
        if (*p >= '0' && *p <= '9') digit = *p - '0';
        else if (base == 16 && *p >= 'a' && *p <= 'f') digit = *p - 'a' + 10;
        else if (base == 16 && *p >= 'A' && *p <= 'F') digit = *p - 'A' + 10;
        else return false;
        value = value * base + digit;
        if (value > 0xFFFFFF) return false;
    }
    *out = negative ? -value : value;
    return true;
}

void InitSheetDebugState(SheetDebugState* state, BlockRef* store, UndoLog* undoLog, DocumentRecord* document) {
    std::memset(state, 0, sizeof *state);
    InitSheetCursor(&state->cursor, store, 0);
    state->store = store;
    state->document = document;
    state->undoLog = undoLog;
}

bool DebugSelectSheetSet(SheetDebugState* s, int set, WORD key) {
    if (!g_dialogs || !g_dialogs->SheetSetStore) return false;
    BlockRef* store = g_dialogs->SheetSetStore(s->document, set, key);
    if (!store) return false;
    CellRef at = Wanted(s);
    ReleaseSheetCursor(&s->cursor);
    InitSheetCursor(&s->cursor, store, 0);
    s->store = store;
    PlaceKeeping(s, at);
    return true;
}

void FreeSheetDebugState(SheetDebugState* state) { ReleaseSheetCursor(&state->cursor); }

bool DebugMoveField(SheetDebugState* s, int field, const char* text) {
    long v = 0;
    if (field < kDbgSheet || field > kDbgCell || !ParseDebugNumber(text, &v)) return false;
    CellRef want = Wanted(s);
    switch (field) {
    case kDbgSheet: want.sheet = static_cast<WORD>(v); break;
    case kDbgSection: want.section = static_cast<BYTE>(v); break;
    case kDbgRow: want.row = static_cast<WORD>(v); break;
    default: want.cell = static_cast<BYTE>(v); break;
    }
    PlaceKeeping(s, want);
    return true;
}

void DebugFieldText(SheetDebugState* s, int field, char* out, int size) {
    const SheetCursor& c = s->cursor;
    bool sheetOk = IsBoundRef(c.sheetRef), sectionOk = sheetOk && IsBoundRef(c.sectionRef);
    bool rowOk = sectionOk && IsBoundRef(c.rowRef);
    switch (field) {
    case kDbgSheet:
        if (c.sheet == kNoSheetId) return (void)lstrcpynA(out, "INVAL", size);
        if (!sheetOk) return (void)lstrcpynA(out, "INV_ID", size);
        return FormatId(c.sheet, s->base16, out, size);
    case kDbgSection:
        if (c.section == kNoSection) return (void)lstrcpynA(out, "INVAL", size);
        if (!sectionOk) return (void)lstrcpynA(out, "INV_IX", size);
        return FormatId(c.section, s->base16, out, size);
    case kDbgRow:
        if (c.row == kNoRow) return (void)lstrcpynA(out, "INVAL", size);
        if (!rowOk) return (void)lstrcpynA(out, "INV_IX", size);
        return FormatId(c.row, s->base16, out, size);
    case kDbgCell: {
        if (c.cell == kNoCell) return (void)lstrcpynA(out, "INVAL", size);
        WORD offset = 0, word = 0;
        if (!rowOk || GetCellDescriptor(c.rowType, c.cell, &offset, &word) != 0)
            return (void)lstrcpynA(out, "INV_IX", size);
        return FormatId(c.cell, s->base16, out, size);
    }
    case kDbgSheetTag: return FormatType(sheetOk ? c.sheetType : kNoBlockType, s->tagValues, s->base16, out, size);
    case kDbgSectionTag:
        return FormatType(sectionOk ? c.sectionType : kNoBlockType, s->tagValues, s->base16, out, size);
    case kDbgRowTag: return FormatType(rowOk ? c.rowType : kNoBlockType, s->tagValues, s->base16, out, size);
    case kDbgCellType: {
        WORD offset = 0, word = 0;
        if (!OnCell(s) || GetCellDescriptor(c.rowType, c.cell, &offset, &word) != 0)
            return (void)lstrcpynA(out, "INVAL", size);
        return FormatId(word, true, out, size);
    }
    default: out[0] = 0;
    }
}

void DebugFormulaText(SheetDebugState* s, char* out, int size) {
    out[0] = 0;
    BYTE formula[1024];
    DWORD sources = 0;
    if (!ReadFormula(s, formula, sizeof formula, &sources)) return;
    WORD flags = kTextFlags | (s->showLocal ? kTextLocalNames : 0);
    if (FormulaToText(formula, out, static_cast<WORD>(size), kNumberFormat, kTextUnit, flags, s->store,
                      s->cursor.sheet) != 0)
        return;
    struct Tag {
        DWORD bit;
        const char* text;
    } tags[] = {{kInheritMaster, " (MASTER)"}, {kInheritLineStyle, " (LSTYLE)"}, {kInheritFillStyle, " (FSTYLE)"},
                {kInheritTextStyle, " (TSTYLE)"}};
    for (const Tag& t : tags)
        if (sources & t.bit) std::strncat(out, t.text, static_cast<size_t>(size) - std::strlen(out) - 1);
    // An inherited formula over the cell's own entry: a value of its own
    // stands over it; a formula of its own was passed over by the walk (a
    // style that does not include the cell's group).
    if (!(sources & kInheritSelf)) {
        const char* tag = GetCellPart(&s->cursor, kPartValue, false)     ? " (OVERRIDE)"
                          : GetCellPart(&s->cursor, kPartFormula, false) ? " (IGNORED)"
                                                                         : nullptr;
        if (tag) std::strncat(out, tag, static_cast<size_t>(size) - std::strlen(out) - 1);
    }
}

void DebugValueText(SheetDebugState* s, char* out, int size) {
    out[0] = 0;
    if (!OnCell(s)) return;
    SheetCursor& c = s->cursor;
    BYTE formula[1024];
    DWORD sources = 0;
    DWORD length = ReadFormula(s, formula, sizeof formula, &sources);
    ValueRecord v;
    InitValue(&v);
    const char* tail;
    if (length == 0 || GetCellPart(&c, kPartValue, false)) {
        SeekSheetCell(&c, c.sheet, c.section, c.row, c.cell);
        ReadStoredCellValue(&c, &v);
        tail = " (LVCV)  ";
    } else {
        ErrorCode e = EvaluateFormula(formula, sources ? sources : kInheritSelf, nullptr, s->store, c.sheet, &v, nullptr);
        if (e) {
            FreeValue(&v);
            ErrorText(e, out, size);
            return;
        }
        tail = IsRecalcOff() ? " (RECALC IS OFF)" : " (SCRATCH CALC)";
    }
    if (s->base16 && IsNumberTag(v.tag) && v.number == static_cast<double>(static_cast<long>(v.number)))
        std::snprintf(out, static_cast<size_t>(size), "0x%lX", static_cast<long>(v.number));
    else
        TokenToText(&v, out, size, kNumberFormat, kTextUnit, kTextFlags, false);
    FreeValue(&v);
    std::strncat(out, tail, static_cast<size_t>(size) - std::strlen(out) - 1);
}

ErrorCode DebugCompile(SheetDebugState* s, const char* text, char* errorOut, int size) {
    lstrcpynA(s->formulaText, text ? text : "", sizeof s->formulaText);
    WORD at = 0, second = 0;
    ErrorCode e = CompileFormula(s->formulaText, s->compiled, sizeof s->compiled, s->store, s->cursor.sheet, &at, &second);
    s->hasCompiled = e == 0;
    if (e && errorOut) ErrorText(e, errorOut, size);
    return e;
}

ErrorCode DebugWrite(SheetDebugState* s, char* errorOut, int size) {
    ErrorCode e = s->hasCompiled && OnCell(s) ? kErrNone : kErrNoActiveCell;
    SheetCursor& c = s->cursor;
    if (!e) e = SeekSheetCell(&c, c.sheet, c.section, c.row, c.cell);
    if (!e) e = StoreCellFormulaLocal(&c, s->compiled, s->undoLog);
    if (!e && !IsRecalcOff()) {
        bool changed = false;
        e = QueueSheetForRecalc(s->store, c.sheet);
        if (!e) e = Recalculate(&changed, 0);
    }
    if (g_dialogs && g_dialogs->DeliverChanges) g_dialogs->DeliverChanges();
    if (e) {
        if (errorOut) ErrorText(e, errorOut, size);
        if (g_dialogs && g_dialogs->Beep) g_dialogs->Beep();
    }
    return e;
}

void DebugCheckCodeWord(const char* text) {
    char word[kDebugCodeWordChars + 1] = {};
    char ini[MAX_PATH] = {};
    char section[32] = {};
    if (GetIniFilePath(ini, MAX_PATH) == kErrNone && LoadResString(0, kIdsSectionApplication, section, sizeof section) > 0)
        GetPrivateProfileStringA(section, kDebugCodeWordKey, "", word, sizeof word, ini);
    char typed[kDebugCodeWordChars + 1] = {};
    lstrcpynA(typed, text ? text : "", sizeof typed);
    // An empty code word never matches.
    bool match = word[0] && std::strcmp(word, typed) == 0;
    SetFormulaDebugLevel(match ? 65535 : 0);
}

void DebugTokenListing(SheetDebugState* s, char* out, int size) {
    out[0] = 0;
    if (s->hasCompiled) TokenListText(s->compiled, out, size);
}

namespace {

// Appends text within the output's room; false once it is full.
bool Append(char* out, int size, const char* text) {
    const size_t used = std::strlen(out);
    if (used + 1 >= static_cast<size_t>(size)) return false;
    std::strncat(out, text, static_cast<size_t>(size) - used - 1);
    return std::strlen(out) + 1 < static_cast<size_t>(size);
}

// Writes the node and its children, depth first, one token to a line.
bool AppendTreeNode(const FormulaTree& tree, WORD node, int depth, char* out, int size) {
    if (node >= tree.nodeCount || depth > kFormulaTreeStack) return true;
    char line[160];
    const int indent = depth * 2 < 64 ? depth * 2 : 64;
    std::memset(line, ' ', static_cast<size_t>(indent));
    const BYTE* token = tree.formula + tree.nodes[node].offset;
    TokenText(token, line + indent, static_cast<int>(sizeof line) - indent - 2, kNumberFormat, kTextUnit, 2);
    // Tokens without a text of their own (the short-circuit jumps) by their code.
    if (!line[indent]) std::snprintf(line + indent, sizeof line - static_cast<size_t>(indent) - 2, "[0x%02X]", token[0]);
    std::strncat(line, "\r\n", sizeof line - std::strlen(line) - 1);
    if (!Append(out, size, line)) return false;
    const FormulaTreeNode& n = tree.nodes[node];
    for (WORD i = 0; i < n.childCount; ++i) {
        const DWORD at = static_cast<DWORD>(n.firstChild) + i;
        if (at >= tree.childCount) break;
        if (!AppendTreeNode(tree, tree.children[at], depth + 1, out, size)) return false;
    }
    return true;
}

}  // namespace

void DebugTokenTree(SheetDebugState* s, char* out, int size) {
    out[0] = 0;
    if (!s->hasCompiled) return;
    auto* tree = new (std::nothrow) FormulaTree;
    if (!tree) return;
    ErrorCode e = BuildFormulaTree(tree, s->compiled, true);
    if (e) {
        ErrorText(e, out, size);
    } else if (tree->root != 0xFFFF && AppendTreeNode(*tree, tree->root, 0, out, size)) {
        BYTE plain[sizeof s->compiled];
        bool done = false;
        const BYTE* form = RestorePlainCalls(s->compiled, plain, sizeof plain, &done) == 0 && done ? plain : s->compiled;
        char listing[1024];
        TokenListText(form, listing, sizeof listing);
        if (Append(out, size, "Plain calls: ")) Append(out, size, listing);
    }
    delete tree;
}

ErrorCode DebugRecalcCell(SheetDebugState* s) {
    if (!OnCell(s)) return kErrNoActiveCell;
    SheetCursor& c = s->cursor;
    BYTE formula[1024];
    DWORD sources = 0;
    if (!ReadFormula(s, formula, sizeof formula, &sources)) return kErrNone;
    ValueRecord v;
    InitValue(&v);
    ErrorCode e = EvaluateFormula(formula, sources ? sources : kInheritSelf, nullptr, s->store, c.sheet, &v, nullptr);
    bool changed = false;
    if (!e) e = SeekSheetCell(&c, c.sheet, c.section, c.row, c.cell);
    if (!e) e = StoreComputedValue(&c, CursorCellRef(&c), &v, &changed);
    FreeValue(&v);
    if (g_dialogs && g_dialogs->DeliverChanges) g_dialogs->DeliverChanges();
    return e;
}

ErrorCode DebugDeleteAtCursor(SheetDebugState* s) {
    if (!g_dialogs || !g_dialogs->DeleteAtCursor) return kErrNone;
    const SheetCursor& c = s->cursor;
    WORD level = IsBoundRef(c.rowRef) ? kLevelRow : IsBoundRef(c.sectionRef) ? kLevelSection
                 : IsBoundRef(c.sheetRef)  ? kLevelSheet : 0;
    if (!level) return kErrNoActiveCell;
    ErrorCode e = g_dialogs->DeleteAtCursor(&s->cursor, level, s->undoLog);
    if (g_dialogs->DeliverChanges) g_dialogs->DeliverChanges();
    PlaceKeeping(s, Wanted(s));
    return e;
}

LRESULT SheetDebugDialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    if (!g_dialogs) return FALSE;
    if (message == kWmInitDialog) {
        auto* s = reinterpret_cast<SheetDebugState*>(lParam);
        if (g_dialogs->SetChecked) {
            g_dialogs->SetChecked(dialog, kDbgBase16, s->base16);
            g_dialogs->SetChecked(dialog, kDbgTagValues, s->tagValues);
            g_dialogs->SetChecked(dialog, kDbgShowLocal, s->showLocal);
            g_dialogs->SetChecked(dialog, kDbgDeferRecalc, IsRecalcOff() != 0);
        }
        ReadOptions(dialog, s);
        Refresh(dialog, s);
        return TRUE;
    }
    if (message != 0x0111) return FALSE;  // WM_COMMAND
    auto* s = static_cast<SheetDebugState*>(g_dialogs->DialogState(dialog));
    if (!s) return FALSE;
    int id = LOWORD(wParam);
    WORD code = HIWORD(wParam);
    char text[1024];
    switch (id) {
    case kDbgClose:
        if (Shift() && Control()) {
            DebugDeleteAtCursor(s);
            Refresh(dialog, s);
            return TRUE;
        }
        g_dialogs->EndDialog(dialog, id);
        return TRUE;
    case kDbgCancel: g_dialogs->EndDialog(dialog, id); return TRUE;
    case kDbgSheet:
    case kDbgSection:
    case kDbgRow:
    case kDbgCell:
        if (code != kEnKillFocus) return FALSE;
        g_dialogs->GetItemText(dialog, id, text, sizeof text);
        DebugMoveField(s, id, text);  // a refused text: the field is shown again as it was
        Refresh(dialog, s);
        return TRUE;
    case kDbgFormula:
        if (code != kEnKillFocus) return FALSE;
        CompileField(dialog, s);
        return TRUE;
    case kDbgResult:
        if (code != kEnKillFocus) return FALSE;
        g_dialogs->GetItemText(dialog, kDbgResult, text, sizeof text);
        DebugCheckCodeWord(text);
        CompileField(dialog, s);
        return TRUE;
    case kDbgEval:
        // With Shift and Ctrl: the display refreshed only.
        if (Shift() && Control())
            Refresh(dialog, s);
        else
            CompileField(dialog, s);
        return TRUE;
    case kDbgRunFile:
        if (Control()) {
            if (g_dialogs->FireEventCells) g_dialogs->FireEventCells(s->store, 1);
            if (g_dialogs->DeliverChanges) g_dialogs->DeliverChanges();
        } else if (Shift()) {
            DebugRecalcCell(s);
        }
        Refresh(dialog, s);
        return TRUE;
    case kDbgPageOption:
    case kDbgPageIndex:
    case kDbgMasterOption:
    case kDbgMasterId:
    case kDbgStyleOption: {
        if ((id == kDbgPageIndex || id == kDbgMasterId) && code != kEnKillFocus) return FALSE;
        int set = kSetStyles;
        int field = 0;
        if (g_dialogs->IsChecked(dialog, kDbgPageOption)) set = kSetPage, field = kDbgPageIndex;
        else if (g_dialogs->IsChecked(dialog, kDbgMasterOption)) set = kSetMaster, field = kDbgMasterId;
        else if (!g_dialogs->IsChecked(dialog, kDbgStyleOption)) set = kSetDocument;
        long key = 0;
        if (field) {
            g_dialogs->GetItemText(dialog, field, text, sizeof text);
            if (!ParseDebugNumber(text, &key)) return TRUE;
        }
        DebugSelectSheetSet(s, set, static_cast<WORD>(key));
        Refresh(dialog, s);
        return TRUE;
    }
    case kDbgWrite: {
        char error[256];
        if (DebugWrite(s, error, sizeof error) == 0)
            Refresh(dialog, s);
        else
            g_dialogs->SetItemText(dialog, kDbgResult, error);
        return TRUE;
    }
    case kDbgTokens:
        if (Shift())
            DebugTokenTree(s, text, sizeof text);
        else
            DebugTokenListing(s, text, sizeof text);
        g_dialogs->SetItemText(dialog, kDbgResult, text);
        return TRUE;
    case kDbgTagValues:
        if (Shift() || Control()) return TRUE;
        [[fallthrough]];
    case kDbgBase16:
    case kDbgShowLocal:
        ReadOptions(dialog, s);
        Refresh(dialog, s);
        return TRUE;
    case kDbgDeferRecalc:
        SetRecalcOff(g_dialogs->IsChecked(dialog, kDbgDeferRecalc) ? 1 : 0);
        Refresh(dialog, s);
        return TRUE;
    default: return id == kDbgOpaque || id == kDbgDump || id == kDbgText;
    }
}

ErrorCode SheetDebugCommand(WORD phase, DocumentRecord* document, BlockRef* store, UndoLog* undoLog) {
    if (phase != 1 && phase != 3 && phase != 7) return kErrNone;
    if (!g_dialogs || !g_dialogs->RunDialog || !store) return kErrNone;
    auto* s = new (std::nothrow) SheetDebugState;
    if (!s) return ReportError(kErrOutOfMemory, nullptr, 27901);
    InitSheetDebugState(s, store, undoLog, document);
    Place(s, g_lastPosition);
    g_dialogs->RunDialog(kSheetDebugMarkup, SheetDebugDialogProc, s);
    g_lastPosition = Wanted(s);
    FreeSheetDebugState(s);
    delete s;
    return kErrNone;
}
