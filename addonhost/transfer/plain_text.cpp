/*
 * Turns a shape's stored bytes into CF_TEXT, and a global of clipboard text into a string block.
 * For a copy, WriteClipboardFormats opens and empties the clipboard, takes the text range from the
 * selection and hands it to PutTextRangeOnClipboard. That reads the shape's bytes through a sheet
 * cursor and has ExportPlainText build the global while the cursor is still open, as fields are
 * formatted with it. ReadClipboardText is a separate path that leaves opening the clipboard and
 * freeing the global to its caller.
 */
#include "addonhost/transfer/plain_text.h"

#include <cstring>
#include <string>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/store/string_block.h"
#include "fields/field_text.h"
#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_text.h"
#include "platform/com/format_etc.h"
#include "platform/kernel/memory.h"
#include "platform/user/input/clipboard.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/action_context.h"
#include "shell/application_state.h"

namespace {

constexpr SHORT kLine = 29700;
ErrorCode Fail(ErrorCode e, int line) { return ReportError(e, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr size_t kFieldTextBytes = 128;

// Serves both stored bytes and the text of a formatted field, so the flags act alike on both. Zero
// bytes are dropped, which lets the result be handled as a zero-terminated string.
void AppendTranslated(std::string* out, BYTE c, WORD flags, bool fields) {
    switch (c) {
    case 0:
    case 7:
    case 8:
    // A stored 13 is dropped while 10 writes the whole line end, so a stored 13, 10 pair gives one
    // line end, not two.
    case 13: return;
    case 4:
    case 5:
    case 6:
        if (fields) out->push_back(static_cast<char>(c));
        return;
    case 9:
        if (flags & kPlainTabFourBlanks) out->append(4, ' ');
        else if (flags & kPlainTabOneBlank) out->push_back(' ');
        else out->push_back('\t');
        return;
    case 10:
    case 14:
        if (flags & kPlainLineEndBlank) out->push_back(' ');
        else out->append("\r\n");
        return;
    case 15: out->push_back('/'); return;
    case 16: out->push_back('-'); return;
    case 17: out->push_back('\\'); return;
    case 25:
    case 26:
    case 27: out->push_back(' '); return;
    case 31:
        if (flags & kPlainKeepChar31) out->push_back(static_cast<char>(c));
        return;
    // 145 to 148 are the curly quotes of Windows-1252; without the flag they pass through as they
    // are.
    case 145:
    case 146: out->push_back((flags & kPlainAsciiQuotes) ? '\'' : static_cast<char>(c)); return;
    case 147:
    case 148: out->push_back((flags & kPlainAsciiQuotes) ? '"' : static_cast<char>(c)); return;
    default: out->push_back(static_cast<char>(c));
    }
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == 25 || c == 26 || c == 27; }

// The first range item (267) at any depth under the block: its record and
// range, read while the chain of references to it is still open (a child's
// reference goes when its parent's is released).
bool FindRangeItem(BlockRef* level, int depth, TextRangeItemRecord* item, WORD* a, WORD* b) {
    if (depth > kMaxPathDepth) return false;
    BlockRef* child = nullptr;
    bool found = false;
    for (WORD e = OpenBlockStep(level, &child, 0, kStepFirst); e == 0; e = StepBlockRef(child, kStepNext)) {
        if (child->type == kTextRangeItemType) {
            if (!TextRangeOf(child, a, b)) break;  // the first range item decides
            std::memcpy(item, child->address, sizeof *item);
            found = true;
        } else if (child->type == kSelectionItemType) {
            found = FindRangeItem(child, depth + 1, item, a, b);
        }
        if (found) break;
    }
    // Leaving the loop early keeps child open, so it is released here, after the record and range
    // have been copied out.
    if (child) ReleaseBlock(&child, nullptr, 0);
    return found;
}

}  // namespace

// Null gives 0, while an empty text gives 1 for its zero. The write position never passes the read
// position, so one buffer is enough: "a", tab, tab, blank, "b" becomes "a b" and returns 4. Line
// ends are not blanks here and keep the runs on either side of them apart.
DWORD CollapseBlanks(char* text) {
    if (!text) return 0;
    char* w = text;
    for (const char* r = text; *r; ++r) {
        if (IsBlank(*r)) {
            if (w == text || w[-1] != ' ' || !IsBlank(r[-1])) *w++ = ' ';
            continue;
        }
        *w++ = *r;
    }
    *w = 0;
    return static_cast<DWORD>(w - text) + 1;
}

ErrorCode ExportPlainText(SheetCursor* shape, const BYTE* first, const BYTE* end, WORD flags, bool expandFields,
                          HGLOBAL* out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = 0;
    const bool fields = expandFields && shape && !(flags & kPlainNoFields);
    std::string text;
    if (first && end > first) text.reserve(static_cast<size_t>(end - first) + 32);
    for (const BYTE* p = first; p && p < end; ++p) {
        if (*p != kFieldEscape) {
            AppendTranslated(&text, *p, flags, fields);
            continue;
        }
        // A field: its three parameter bytes are consumed whether or not its
        // text is wanted; a field cut short by the end gives nothing.
        if (end - p < static_cast<ptrdiff_t>(kFieldBytes)) break;
        if (fields) {
            char field[kFieldTextBytes] = {};
            FormatTextField(shape, p[1], p[2], p[3], field, sizeof field, nullptr);
            // The forced zero bounds the loop below to 127 characters whatever the formatter
            // wrote. The field's text is not searched for further fields.
            field[sizeof field - 1] = 0;
            for (const char* f = field; *f; ++f) AppendTranslated(&text, static_cast<BYTE>(*f), flags, fields);
        }
        // Steps over the parameter bytes; the loop's own increment takes the fourth step.
        p += kFieldBytes - 1;
    }
    // The count includes the zero, hence the minus one. This runs after translation, so line ends
    // and tabs that the flags turned into blanks are collapsed as well.
    if (flags & kPlainCollapseBlanks) text.resize(CollapseBlanks(text.data()) - 1);
    // The extra byte is for the zero, so an empty text still gets a global of one byte. On success
    // the caller owns it.
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, text.size() + 1);
    void* p = h ? GlobalLock(h) : nullptr;
    if (!p) {
        if (h) GlobalFree(h);
        return Fail(kErrOutOfMemory, __LINE__);
    }
    std::memcpy(p, text.c_str(), text.size() + 1);
    GlobalUnlock(h);
    *out = h;
    return 0;
}

// The three outputs are written only when a range is found. A range stored backwards, such as 9 to
// 4, comes out as 4 to 9.
bool GetTextSelectionRange(BlockRef* selection, WORD* shape, WORD* first, WORD* end) {
    if (!SelectionHeaderOf(selection)) return false;
    WORD a = 0, b = 0;
    TextRangeItemRecord item{};
    if (!FindRangeItem(selection, 0, &item, &a, &b)) return false;
    *shape = item.shape;
    *first = a < b ? a : b;
    *end = a < b ? b : a;
    return true;
}

ErrorCode PutTextRangeOnClipboard(BlockRef* store, WORD shape, WORD first, WORD end) {
    SheetCursor c;
    InitSheetCursor(&c, store, 0);
    SheetText text;
    ErrorCode e = SeekSheet(&c, shape);
    if (!e) e = GetSheetText(&c, &text, false, false);
    if (e) {
        ReleaseSheetCursor(&c);
        return e == 1 ? 0 : Fail(e, __LINE__);  // a shape without text puts nothing there
    }
    // The text's elements, read through the block (its address holds more than them).
    std::vector<BYTE> bytes(TextByteCount(text.text));
    // ReadElements takes its count as a WORD; a longer text would have its size cut by the cast,
    // so it is refused first.
    if (bytes.size() > 0xFFFF || (!bytes.empty() && ReadElements(text.text, bytes.data(), 0,
                                                                 static_cast<WORD>(bytes.size())) != 0)) {
        ReleaseSheetText(&text);
        ReleaseSheetCursor(&c);
        return Fail(kErrBadArgument, __LINE__);
    }
    DWORD count = static_cast<DWORD>(bytes.size());
    if (count) --count;  // its terminator
    DWORD from = first, to = end;
    // The test for an empty range comes before the clamping. With 10 bytes of text, 5 to 5 means 0
    // to 10, but 12 to 20 is clamped to 10 to 10 and exports an empty text, not the whole one.
    if (from == to) from = 0, to = count;
    if (to > count) to = count;
    if (from > to) from = to;
    HGLOBAL plain = 0;
    e = ExportPlainText(&c, bytes.data() + from, bytes.data() + to, 0, true, &plain);
    ReleaseSheetText(&text);
    ReleaseSheetCursor(&c);
    if (e) return e;
    // Once SetClipboardData succeeds the system owns the global, so it is freed here only on
    // failure.
    if (!SetClipboardData(CF_TEXT, plain)) {
        GlobalFree(plain);
        return Fail(kErrClipboardBusy, __LINE__);
    }
    return 0;
}

// Without a text range in the selection this still returns 0, with the clipboard left empty. An
// error from the copy is returned only after the clipboard has been closed.
ErrorCode WriteClipboardFormats(ActionContext* context, void* /*data*/, DWORD /*flags*/) {
    HWND frame = context && context->frameWindow ? context->frameWindow : App().frameWindow;
    if (!OpenClipboard(frame)) return Fail(kErrClipboardBusy, __LINE__);
    EmptyClipboard();
    ErrorCode e = 0;
    BlockRef* selection = context ? ActionSelection(context) : nullptr;
    WORD shape = 0, first = 0, end = 0;
    if (selection && GetTextSelectionRange(selection, &shape, &first, &end))
        e = PutTextRangeOnClipboard(SelectionStore(selection), shape, first, end);
    CloseClipboard();
    return e;
}

ErrorCode ReadClipboardText(BlockRef* owner, HGLOBAL text, BlockRef** out) {
    if (!out) return Fail(kErrNullPointer, __LINE__);
    *out = nullptr;
    // A null handle or a global of size 0 is never locked and ends in the out-of-memory error
    // below.
    const SIZE_T size = text ? GlobalSize(text) : 0;
    const char* p = size ? static_cast<const char*>(GlobalLock(text)) : nullptr;
    if (!p) return Fail(kErrOutOfMemory, __LINE__);
    // The text ends at its zero or at the end of its global, whichever comes first.
    const void* zero = std::memchr(p, 0, size);
    const SIZE_T length = zero ? static_cast<const char*>(zero) - p : size;
    // The text with the zero that ends it (its own, or the one it gets).
    if (length + 1 >= kClipboardTextLimit) {
        GlobalUnlock(text);
        return Fail(kErrClipboardTextTooLarge, __LINE__);
    }
    std::string kept;
    kept.reserve(length);
    for (SIZE_T i = 0; i < length; ++i)
        if (p[i] != '\r') kept.push_back(p[i]);
    GlobalUnlock(text);
    if (!NewStringBlock(out, owner, kept.c_str(), static_cast<DWORD>(kept.size()))) return Fail(kErrOutOfMemory, __LINE__);
    return 0;
}
