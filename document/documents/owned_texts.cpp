/*
 * Reads and replaces texts held in typed child blocks, and resizes a page through its cells. A
 * text is replaced by deleting the old child and creating a new one, with both steps put in the
 * undo log when the caller gives one. Clearing the property texts is the same replacement with no
 * text and no log. A resize writes the cells first, then shifts the shapes, and sends its notice
 * last, after all of it has succeeded.
 */
#include "document/documents/owned_texts.h"

#include <cstring>
#include <vector>

#include "core/store/array_block.h"
#include "core/store/object_store.h"
#include "core/docinfo/summary_info.h"
#include "core/text/text_helpers.h"
#include "document/document_services.h"
#include "document/documents/document_block_types.h"
#include "document/documents/document_record.h"

namespace {

constexpr SHORT kLine = 10800;
ErrorCode Fail(ErrorCode code, int line) { return ReportError(code, nullptr, static_cast<SHORT>(kLine + line)); }

constexpr WORD kCellPageWidth = 0;
constexpr WORD kCellPageHeight = 1;
constexpr WORD kCellDrawingSizeType = 6;
constexpr double kSizeTypeCustom = 3;

void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

bool IsSheet(const BlockRef* r) { return r->type >= kFirstSheetType && r->type <= kLastSheetType; }

}  // namespace

ErrorCode ReadListString(BlockRef* owner, WORD type, char* buffer, DWORD size) {
    if (!buffer || !size) return 0;
    // The clearing comes before the other checks, so the caller finds an empty string even when a
    // later step fails.
    std::memset(buffer, 0, size);
    if (!owner || type == 0xFFFF) return 0;
    BlockRef* child = nullptr;
    ErrorCode err = OpenBlockByType(owner, &child, type, 0);
    if (err == 1) return 0;
    if (err) return err;
    // The stored characters are read within the block's length, terminated
    // here whether or not the block holds its zero.
    DWORD count = CountBlockElements(child);
    std::vector<char> text(count + 1, 0);
    // ReadElements takes a WORD count, so at most 65535 characters are read, however long the
    // block is.
    if (count) err = ReadElements(child, text.data(), 0, static_cast<WORD>(count > 0xFFFF ? 0xFFFF : count));
    Release(child);
    if (err) return err;
    int length = FitBytesToChars(text.data(), static_cast<int>(size > 0x7FFFFFFF ? 0x7FFFFFFF : size));
    std::memcpy(buffer, text.data(), static_cast<size_t>(length));
    buffer[length] = 0;
    return 0;
}

ErrorCode WriteListString(BlockRef* owner, WORD type, const char* text, void* undoLog) {
    if (!owner || type == 0xFFFF) return 0;
    const DocumentShellServices* shell = DocumentShell();
    // A mark of -1 means there is nothing to go back to: fail then only passes the error on, and
    // the new text is not recorded. Zero is a valid mark, hence the tests for 0 or more.
    int mark = shell && shell->GetUndoMark && undoLog ? shell->GetUndoMark(undoLog) : -1;
    auto fail = [&](ErrorCode err) {
        if (mark >= 0 && shell->UndoToMark) shell->UndoToMark(undoLog, mark);
        return err;
    };

    BlockRef* old = nullptr;
    ErrorCode err = OpenBlockByType(owner, &old, type, 0);
    if (!err) {
        if (undoLog) {
            err = shell && shell->DeleteBlockWithUndo ? shell->DeleteBlockWithUndo(&old, undoLog)
                                                      : Fail(kErrNoSuchOperation, __LINE__);
        } else {
            err = DeleteBlock(old);
        }
        Release(old);
        if (err) return fail(err);
    } else if (err != 1) {
        // Code 1 only says that there was no old text; any other code stops before a second child
        // of the type is created.
        return fail(err);
    }
    if (!text || !*text) return 0;

    BlockRef* child = nullptr;
    err = CreateBlock(owner, &child, type, kNoId, kNoIndex);
    if (err) return fail(err);
    // The zero is counted and stored, so "abc" writes 4 elements and the longest text that fits a
    // WORD has 65534 characters.
    size_t length = std::strlen(text) + 1;
    if (length > 0xFFFF) err = Fail(kErrOutOfMemory, __LINE__);
    if (!err) err = WriteElements(child, text, 0, static_cast<WORD>(length));
    if (!err && mark >= 0) {
        // For a sheet with a parent the record refers to the parent and names the sheet by its id;
        // another owner is referred to directly, with 0xFFFF in place of the id.
        BlockRef* sheet = IsSheet(owner) && owner->parent ? owner->parent : owner;
        const WORD words[2] = {type, IsSheet(owner) ? owner->id : static_cast<WORD>(0xFFFF)};
        err = shell->AppendUndoObjectRef ? shell->AppendUndoObjectRef(undoLog, kUndoOwnedText, sheet, words, 2)
                                         : Fail(kErrNoSuchOperation, __LINE__);
    }
    if (err) {
        // The new child goes first, then fail undoes the deletion of the old one, so the two texts
        // are not both present.
        DeleteBlock(child);
        Release(child);
        return fail(err);
    }
    Release(child);
    return 0;
}

ErrorCode ClearStoredPropertyTexts(BlockRef* root) {
    BlockRef* info = nullptr;
    if (!root || OpenBlockByType(root, &info, kDocInfoBlockType, 0) != 0) {
        // A missing info block is a normal case here, so the error the failed open may have left
        // is cleared.
        ClearErrorTrace();
        return 0;
    }
    ErrorCode e = 0;
    // The loop relies on the five field types being consecutive, from title to comments, and stops
    // at the first failure.
    for (WORD field = kInfoTitleField; field <= kInfoCommentsField && !e; ++field)
        e = WriteListString(info, field, nullptr, nullptr);
    ReleaseBlock(&info, nullptr, 0);
    return e;
}

ErrorCode ResizePage(BlockRef* page, void* undoLog, const PageSizeRecord* size) {
    if (!page || !size) return Fail(kErrNullRef, __LINE__);
    if (size->width < 0 || size->height < 0) return 0;
    const DocumentSheetServices* s = DocumentSheets();
    if (!s || !s->ReadPageSize || !s->WritePageCell) return Fail(kErrNoSuchOperation, __LINE__);
    PageSizeCells cells{};
    ErrorCode err = s->ReadPageSize(page, &cells);
    if (!err) err = s->WritePageCell(page, kCellDrawingSizeType, kSizeTypeCustom, undoLog);
    bool changed = false;
    // Only a dimension that differs is written: going from 8.5 x 11 to 11 x 11 writes the width
    // alone.
    if (!err && cells.pageWidth != size->width) {
        err = s->WritePageCell(page, kCellPageWidth, size->width, undoLog);
        changed = true;
    }
    if (!err && cells.pageHeight != size->height) {
        err = s->WritePageCell(page, kCellPageHeight, size->height, undoLog);
        changed = true;
    }
    // The shifts are negated, so a shiftX of 1.5 moves the shapes by -1.5.
    if (!err && (size->shiftX != 0 || size->shiftY != 0))
        err = s->ShiftPageShapes ? s->ShiftPageShapes(page, -size->shiftX, -size->shiftY, undoLog)
                                 : Fail(kErrNoSuchOperation, __LINE__);
    if (err) {
        const DocumentShellServices* shell = DocumentShell();
        if (undoLog && shell && shell->UndoToMark) shell->UndoToMark(undoLog, 0);
        return err;
    }
    // A shift alone, or a change of the size type, does not set the root's flag; the size test
    // makes sure that the flag's byte exists.
    if (changed) {
        DocumentRecord* document = DocumentOfObject(page);
        if (document && document->oleServer && document->root && document->root->address &&
            document->root->size > kRootSizeChanged) {
            document->root->address[kRootSizeChanged] = 1;
        }
    }
    if (s->NotifyChange) s->NotifyChange(kNoticePageResized, page, 0, 0xFFFF, 0);
    return 0;
}
