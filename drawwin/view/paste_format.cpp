/*
 * Captures the formatting of a selection into one fixed-layout record and applies such a record to
 * another selection, leaving the real work to the individual formatting commands.
 * PasteFormatCommand checks the record and picks the direction by phase: the operand phase fills
 * the parts through Capture, do and redo send them out through Apply. The head's flags decide
 * which of the optional parts take part, and they also limit what the style part may bring along.
 * Undo needs no record, as one rollback covers the whole action.
 */
#include "drawwin/view/paste_format.h"

#include <cstring>

#include "model/commands/selection_commands.h"
#include "model/shapes/selection_blocks.h"
#include "shell/commands/command_table.h"

namespace {

constexpr ErrorCode kErrBadOperand = 8308;
constexpr WORD kCmdSetStyle = 1322;
constexpr WORD kApplyWord = 0x0200;  // an entry's first word: to be applied
constexpr WORD kEntrySize = 11;

enum Part { kStyle, kLine, kFill, kCharacter, kParagraph, kTabs, kBlock, kPartCount };

// The offsets add up the sizes of what precedes: style at 18, line at 37, fill at 131, character
// at 203, paragraph at 319, tabs at 402, text block at 749, ending at 821.
struct PartSlot {
    WORD command;
    WORD offset;
    WORD size;
};
// The parts in the record's order, each in its fixed slot.
constexpr PartSlot kSlots[kPartCount] = {
    {kCmdSetStyle, 18, kStyleApplySize},
    {kCmdLineFormat, 18 + 19, kLineBlockSize},
    {kCmdFillFormat, 18 + 19 + 94, kFillBlockSize},
    {kCmdCharacterFormat, 18 + 19 + 94 + 72, kCharacterBlockSize},
    {kCmdParagraphFormat, 18 + 19 + 94 + 72 + 116, kParagraphBlockSize},
    {kCmdTabsFormat, 18 + 19 + 94 + 72 + 116 + 83, kTabsBlockSize},
    {kCmdTextBlockFormat, 18 + 19 + 94 + 72 + 116 + 83 + 347, kTextBlockBlockSize},
};
static_assert(18 + 19 + 94 + 72 + 116 + 83 + 347 + 72 == kPasteFormatSize);

// The style part's three entries: a flag word, then a style id.
constexpr WORD kStyleLineFlag = 4, kStyleFillFlag = 8, kStyleTextFlag = 12;

BYTE* PartOf(BYTE* record, Part p) { return record + kSlots[p].offset; }

// Several parts start at odd offsets, so words are copied bytewise instead of being read through a
// WORD pointer.
WORD GetWord(const BYTE* at) {
    WORD w;
    std::memcpy(&w, at, sizeof w);
    return w;
}
void SetWord(BYTE* at, WORD w) { std::memcpy(at, &w, sizeof w); }

// Each part's own size stays inside its slot.
bool PartsFit(const BYTE* record) {
    // Looks at all seven slots, including parts the head marks as absent, so their size words must
    // be within bounds too. Zero passes.
    for (const PartSlot& s : kSlots) {
        const WORD size = GetWord(record + s.offset);
        if (size > s.size) return false;
    }
    return true;
}

bool Has(const PasteFormatHead& h, Part p) {
    switch (p) {
    case kStyle: return h.hasStyle != 0;
    case kLine: return h.hasLine != 0;
    case kFill: return h.hasFill != 0;
    case kCharacter: return h.hasCharacter != 0;
    default: return true;  // paragraph, tabs and text block always
    }
}

void SetStyleEntryApply(BYTE* style, WORD at, bool apply) {
    WORD f = GetWord(style + at);
    SetWord(style + at, apply ? (f | kApplyWord) : (f & ~kApplyWord));
}

// Marks every entry of a formatting part as to be applied.
void MarkPartApplied(BYTE* part, Part p) {
    if (p == kStyle) {
        for (WORD at : {kStyleLineFlag, kStyleFillFlag, kStyleTextFlag}) SetStyleEntryApply(part, at, true);
        return;
    }
    const WORD size = GetWord(part);
    // The size is the one the handler left in the part. An incomplete entry at the end is not
    // touched.
    for (WORD at = kFormatBlockHeaderSize; at + kEntrySize <= size; at = static_cast<WORD>(at + kEntrySize))
        SetWord(part + at, static_cast<WORD>(GetWord(part + at) | kApplyWord));
}

WORD Capture(ActionContext* context, BYTE* record, const PasteFormatHead& head) {
    for (Part p : {kStyle, kFill, kLine, kCharacter, kParagraph, kTabs, kBlock}) {
        if (!Has(head, p)) continue;
        BYTE* part = PartOf(record, p);
        // The handler is given the slot's full size in the part's first word before it fills the
        // part.
        SetWord(part, kSlots[p].size);
        if (WORD e = CallCommandHandler(context, kSlots[p].command, kPhaseOperand, part))
            return ReportError(e, nullptr, __LINE__);
        MarkPartApplied(part, p);
        if (p == kStyle) {
            // Narrows the marks just set: a style entry stays marked only if the matching line,
            // fill or character part is captured as well.
            SetStyleEntryApply(part, kStyleLineFlag, head.hasLine != 0);
            SetStyleEntryApply(part, kStyleFillFlag, head.hasFill != 0);
            SetStyleEntryApply(part, kStyleTextFlag, head.hasCharacter != 0);
        }
    }
    return 0;
}

WORD Apply(ActionContext* context, BYTE* record, const PasteFormatHead& head) {
    for (Part p : {kStyle, kFill, kLine, kCharacter, kParagraph, kTabs, kBlock}) {
        if (!Has(head, p)) continue;
        BYTE* part = PartOf(record, p);
        BYTE kept[kStyleApplySize];
        // The entries are masked in the record itself, because the handler works on it in place.
        // The copy goes back before the error check, so a failed call also leaves the style part
        // as it was, and nothing the handler wrote there survives.
        if (p == kStyle) {
            // The style's line, fill and text entries apply only with their own parts.
            std::memcpy(kept, part, sizeof kept);
            if (!head.hasLine) SetStyleEntryApply(part, kStyleLineFlag, false);
            if (!head.hasFill) SetStyleEntryApply(part, kStyleFillFlag, false);
            if (!head.hasCharacter) SetStyleEntryApply(part, kStyleTextFlag, false);
        }
        const WORD e = CallCommandHandler(context, kSlots[p].command, context->phase, part);
        if (p == kStyle) std::memcpy(part, kept, sizeof kept);
        if (e) return ReportError(e, nullptr, __LINE__);
    }
    return 0;
}

}  // namespace

WORD PasteFormatCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullRef, nullptr, __LINE__);
    auto* record = static_cast<BYTE*>(parameter);
    switch (context->phase) {
    case kPhaseDescribe:
        if (auto* p = static_cast<CommandProperties*>(parameter)) {
            p->parameterSize = kPasteFormatSize;
            p->flags = (p->flags | kPropRecorded | kPropWaitCursor) & ~kPropRepeatable;
        }
        return 0;
    case kPhaseEnable: {
        const SelectionHeader* h = SelectionHeaderOf(ActionSelection(context));
        const bool empty = !h || (h->shapes == 0 && h->groups == 0);
        if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = empty ? 0 : kStateEnabled;
        return 0;
    }
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseOperand:
    case kPhaseDo:
    case kPhaseRedo: break;
    default: return 0;
    }
    // A larger size word is accepted, a smaller one refused, since the fixed slots reach up to
    // byte 821. The part sizes are checked only before applying; capturing writes them itself.
    if (!record || GetWord(record) < kPasteFormatSize) return ReportError(kErrBadOperand, nullptr, __LINE__);
    PasteFormatHead head;
    std::memcpy(&head, record, sizeof head);
    if (context->phase == kPhaseOperand) return Capture(context, record, head);
    if (!PartsFit(record)) return ReportError(kErrBadOperand, nullptr, __LINE__);
    return Apply(context, record, head);
}
