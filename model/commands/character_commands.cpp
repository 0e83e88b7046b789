/*
 * Turns style toggles and toolbar choices into writes of a single cell on the selection. Both
 * handlers switch on the action's phase: do and redo build a one-entry format block and run it
 * through RunSelectionCommand, undo rolls the action back, and the enable phase fills in the
 * command's state. A toggle first reads the selection's character format to decide which value to
 * write, while a choice takes its cell and value from the toolbar's record and can also write the
 * current value back into it. The registered service table is used just to return to the size box
 * after bad input.
 */
#include "model/commands/character_commands.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "core/base/errors.h"
#include "core/base/service_tables.h"
#include "formula/recalc/cell_text.h"
#include "formula/values/value_record.h"
#include "model/commands/selection_commands.h"
#include "sheet/section_map.h"
#include "shell/commands/startup_alerts.h"
#include "shell/shell_services.h"
#include "text/units.h"

namespace {

constexpr SHORT kLine = 28900;  // trace lines of this file: kLine + n

const CharacterCommandServices* g_services = nullptr;

// The character format's entries the toggles read (kCharacterFormat's order).
constexpr int kPositionEntry = 4, kBoldEntry = 5;

// One toggle and where its state lives. A nonzero mask makes it a style toggle and position is
// ignored; a zero mask makes it a position toggle judged by position.
struct Toggle {
    WORD command;
    FormatDescriptorEntry cell;
    int entry;       // of the character format
    WORD mask;       // a style bit; 0: the position cell
    WORD position;   // the position it sets (Superscript 1, Subscript 2, Normal 0)
};
// The four style rows address the same cell and differ in the last field, which repeats the mask.
// The three position rows address one cell and differ just in the position they set, so turning
// one on replaces another.
constexpr Toggle kToggles[] = {
    {kCmdBold, {kUnitNone, kSectionChar, 0, 2, 1}, kBoldEntry, 1, 0},
    {kCmdItalic, {kUnitNone, kSectionChar, 0, 2, 2}, kBoldEntry + 1, 2, 0},
    {kCmdUnderline, {kUnitNone, kSectionChar, 0, 2, 4}, kBoldEntry + 2, 4, 0},
    {kCmdSmallCaps, {kUnitNone, kSectionChar, 0, 2, 8}, kBoldEntry + 3, 8, 0},
    {kCmdSuperscript, {kUnitNone, kSectionChar, 0, 4, 0}, kPositionEntry, 0, 1},
    {kCmdSubscript, {kUnitNone, kSectionChar, 0, 4, 0}, kPositionEntry, 0, 2},
    {kCmdNormalText, {kUnitNone, kSectionChar, 0, 4, 0}, kPositionEntry, 0, 0},
};

const Toggle* ToggleOf(WORD command) {
    for (const Toggle& t : kToggles)
        if (t.command == command) return &t;
    return nullptr;
}

// False as well when the window service or its entry has not been filled in, so the commands then
// show as disabled.
bool InDrawingView(const ActionContext* context) {
    const WindowRecordServices* w = WindowRecords();
    return w && w->GetWindowKind && w->GetWindowKind(context->commandWindow) == kWindowKindDrawingView;
}

// The one-entry record {17, the entry} and its run through the selection.
WORD WriteOneCell(ActionContext* context, const FormatDescriptorEntry& cell, double value, WORD phase) {
    // The block starts with its own size as a word, and the single entry follows at the header's
    // end. The copies are bytewise because the block is a plain byte array.
    BYTE block[kOneCellBlockSize] = {};
    const WORD size = kOneCellBlockSize;
    std::memcpy(block, &size, sizeof size);
    const FormatValueEntry entry{0, kFormatApply, cell.tag, value};
    std::memcpy(block + kFormatBlockHeaderSize, &entry, sizeof entry);
    const FormatDescriptor one{&cell, 1, kOneCellBlockSize};
    const WORD saved = context->phase;
    // The phase travels in the context and not as an argument, so it is set for the call and put
    // back afterwards, whatever the result.
    context->phase = phase;
    const WORD e = RunSelectionCommand(context, block, one);
    context->phase = saved;
    return e;
}

// The value of the one cell read from the selection; false when unreadable.
bool ReadOneCell(ActionContext* context, const FormatDescriptorEntry& cell, double* value) {
    BYTE block[kOneCellBlockSize] = {};
    const WORD size = kOneCellBlockSize;
    std::memcpy(block, &size, sizeof size);
    const FormatDescriptor one{&cell, 1, kOneCellBlockSize};
    BlockRef* selection = ActionSelection(context);
    // A missing selection and a failed read are treated alike, and *value then keeps what the
    // caller had in it.
    if (!selection || ApplyFormatToSelection(selection, one, block, sizeof block, true, nullptr, nullptr) != 0)
        return false;
    FormatValueEntry entry;
    std::memcpy(&entry, block + kFormatBlockHeaderSize, sizeof entry);
    *value = entry.value;
    return true;
}

// Whether the toggle's style is on in the selection's character format.
bool ReadToggle(ActionContext* context, const Toggle& t, bool* on) {
    // Unlike ReadOneCell this reads the whole character format and picks the toggle's entry out of
    // it.
    BYTE block[kCharacterBlockSize] = {};
    const WORD size = kCharacterBlockSize;
    std::memcpy(block, &size, sizeof size);
    BlockRef* selection = ActionSelection(context);
    if (!selection || ApplyFormatToSelection(selection, kCharacterFormat, block, sizeof block, true, nullptr, nullptr) != 0)
        return false;
    FormatValueEntry entry;
    // Entries lie back to back after the header, so Bold, entry 5, starts five entry sizes past
    // it.
    std::memcpy(&entry, block + kFormatBlockHeaderSize + t.entry * sizeof entry, sizeof entry);
    // Bold tests the lowest bit alone, and the other styles count a nonzero value as on. A
    // position toggle is on when the value equals its own: 1 for Superscript, 2 for Subscript, 0
    // for Normal Text.
    const int value = static_cast<int>(entry.value);
    *on = t.mask ? (t.mask == 1 ? (value & 1) != 0 : value != 0) : value == t.position;
    return true;
}

void SetState(void* parameter, WORD state) {
    if (parameter) static_cast<PhaseStateRecord*>(parameter)->state = state;
}

// A choice of the horizontal (56 to 59) or vertical (60 to 62) alignment.
constexpr FormatDescriptorEntry kHorizontalCell = {kUnitNone, kSectionPara, 0, 6, 0};
constexpr FormatDescriptorEntry kVerticalCell = {kUnitNone, kSectionSingleRows, 11, 4, 0};
constexpr FormatDescriptorEntry kFontCell = {kUnitNone, kSectionChar, 0, 0, 0};
constexpr FormatDescriptorEntry kSizeCell = {kUnitPoints, kSectionChar, 0, 7, 0};

// Decides which record size the describe phase announces: 80 bytes for these ids, 18 for the
// alignment ones.
bool IsFontRecordCommand(WORD id) { return id >= 1128 && id <= 1130; }

// The size text of the record: within the record and ended by its NUL.
bool ChoiceText(const BYTE* record, char* out, size_t room) {
    WORD size = 0;
    std::memcpy(&size, record, sizeof size);
    // The size must leave at least one byte after offset 4 and may not exceed 80, so the text with
    // its NUL takes at most 76 bytes. A size of 5 leaves room for an empty text.
    if (size <= kChoiceTextOffset || size > kFontChoiceRecordSize) return false;
    const void* end = std::memchr(record + kChoiceTextOffset, 0, size - kChoiceTextOffset);
    if (!end) return false;
    const size_t n = static_cast<const BYTE*>(end) - (record + kChoiceTextOffset);
    // The NUL counts towards the room, since it is copied along with the text.
    if (n + 1 > room) return false;
    std::memcpy(out, record + kChoiceTextOffset, n + 1);
    return true;
}

}  // namespace

void RegisterCharacterCommandServices(const CharacterCommandServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(CharacterCommandServices, g_services);

bool IsCharacterToggle(WORD command) { return ToggleOf(command) != nullptr; }

bool FontSizeOfText(const char* text, double* value) {
    // The record is initialised before the evaluation and freed on success and failure alike.
    // *value is written just when the result is a finite number.
    ValueRecord v;
    InitValue(&v);
    const bool ok = EvaluateExpression(text, &v, kUnitPoints) == 0 && IsNumberTag(v.tag) &&
                    std::isfinite(double(v.number));
    if (ok) *value = double(v.number);
    FreeValue(&v);
    return ok;
}

WORD CharacterToggleCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const Toggle* t = ToggleOf(context->commandId);
    if (!t) return ReportError(kErrUnknownCommand, nullptr, kLine + __LINE__);
    bool on = false;
    switch (context->phase) {
    case kPhaseDo:
    case kPhaseRedo: {
        if (!ActionSelection(context)) return 0;
        const bool known = ReadToggle(context, *t, &on);
        // A style that is on gets 0; one that is off or cannot be read gets 1. Superscript on
        // superscript text returns to 0, while Subscript on the same text writes 2 directly.
        // Normal Text writes 0 in every case.
        const double value = t->mask ? (known && on ? 0 : 1)
                                     : (t->position != 0 && known && on ? 0 : t->position);
        return WriteOneCell(context, t->cell, value, context->phase);
    }
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable:
        if (!InDrawingView(context)) return SetState(parameter, 0), 0;
        // If the format cannot be read the command stays enabled and merely loses its check mark.
        SetState(parameter, ReadToggle(context, *t, &on) && on ? kStateEnabled | kStateChecked : kStateEnabled);
        return 0;
    case kPhaseDescribe: DescribeCommand(parameter, 0, 0); return 0;
    default: return 0;
    }
}

WORD FormatChoiceCommand(ActionContext* context, void* parameter) {
    if (!context) return ReportError(kErrNullPointer, nullptr, kLine + __LINE__);
    const WORD id = context->commandId;
    switch (context->phase) {
    case kPhaseUndo: RollBackSelectionAction(context, 0); return 0;
    case kPhaseEnable: SetState(parameter, InDrawingView(context) ? kStateEnabled : 0); return 0;
    case kPhaseDescribe:
        DescribeCommand(parameter, IsFontRecordCommand(id) ? kFontChoiceRecordSize : kAlignChoiceRecordSize, 0);
        return 0;
    case kPhaseDo:
    case kPhaseRedo:
    case kPhaseOperand: break;
    default: return 0;
    }
    auto* record = static_cast<BYTE*>(parameter);
    WORD size = 0, choice = 0;
    // With a null record size and choice stay 0, no cell is picked below, and the command ends
    // with kResultNothingDone.
    if (record) std::memcpy(&size, record, sizeof size);
    if (size >= 4) std::memcpy(&choice, record + 2, sizeof choice);
    // The operand phase reads the cell back. The record's choice picks the cell here too, so the
    // caller must fill it in before asking.
    const bool reading = context->phase == kPhaseOperand;
    const FormatDescriptorEntry* cell = nullptr;
    double value = 0;
    if (choice >= 56 && choice <= 59) {
        // The value is the choice's distance from the first of its group: 58 gives 2 here, and 61
        // gives 1 for the vertical group.
        cell = &kHorizontalCell, value = choice - 56;
    } else if (choice >= 60 && choice <= 62) {
        cell = &kVerticalCell, value = choice - 60;
    } else if ((choice == 205 || choice == 225) && size >= kChoiceFontOffset + 2) {
        WORD font = 0;
        std::memcpy(&font, record + kChoiceFontOffset, sizeof font);
        cell = &kFontCell, value = font;
    } else if (choice == 206 || choice == 226) {
        cell = &kSizeCell;
        char text[kFontChoiceRecordSize];
        // Reading needs no typed text, so the check applies to writing alone. A bad size is
        // answered by the alert and the refocused box; nothing is written and 0 is returned.
        if (!reading && !(ChoiceText(record, text, sizeof text) && FontSizeOfText(text, &value))) {
            AlertByStringId(kStrNumberNotValid);
            if (g_services && g_services->RefocusBarControl) g_services->RefocusBarControl(kFontSizeBox);
            return 0;
        }
    }
    // A font choice in a record shorter than 12 bytes also ends here, because its index would lie
    // past the record's end.
    if (!cell) {
        context->resultFlags |= kResultNothingDone;
        return 0;
    }
    if (!reading) return WriteOneCell(context, *cell, value, context->phase);
    // Phase 7: the current value back into the record.
    if (!ReadOneCell(context, *cell, &value)) return 0;
    // The value goes back where the write phase takes it from, if the record is long enough to
    // hold it. A size of one sixth of an inch becomes "12 pt", cut to the room left in the record.
    if (cell == &kFontCell && size >= kChoiceFontOffset + 2) {
        const WORD font = static_cast<WORD>(value);
        std::memcpy(record + kChoiceFontOffset, &font, sizeof font);
    } else if (cell == &kSizeCell && size > kChoiceTextOffset) {
        // The record's size is in inches; the box shows points.
        std::snprintf(reinterpret_cast<char*>(record + kChoiceTextOffset), size - kChoiceTextOffset, "%g pt",
                      value * 72);
    } else if (cell == &kHorizontalCell || cell == &kVerticalCell) {
        // The reverse of the mapping above: a horizontal value of 2 gives 58, which replaces the
        // choice the caller sent.
        const WORD chosen = static_cast<WORD>((cell == &kHorizontalCell ? 56 : 60) + value);
        std::memcpy(record + 2, &chosen, sizeof chosen);
    }
    return 0;
}

void RegisterCharacterCommands() {
    for (const Toggle& t : kToggles) SetCommandHandler(t.command, &CharacterToggleCommand);
    // These ids can share a handler because it goes by the choice in the record; the command id
    // matters just for the describe phase.
    for (WORD id : {kCmdSetFont, kCmdFontSize, kCmdHorizontalAlign, kCmdVerticalAlign, WORD(1407), WORD(1408),
                    WORD(1409), WORD(1410), WORD(1411), WORD(1412), WORD(1413), WORD(1414), WORD(1422)})
        SetCommandHandler(id, &FormatChoiceCommand);
}
