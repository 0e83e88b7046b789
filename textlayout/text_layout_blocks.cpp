/*
 * Sets up the tables the text code relies on, keeps a laid-out text's bounds and staleness up to
 * date, and runs the module's start-up and shut-down steps. TextModuleStartupStep is the way in:
 * it fills the character classes, registers the block types, and passes the remaining work to a
 * service table held in one file-wide pointer. The layout functions work on blocks in the object
 * store, so the block types must be registered before such blocks are made.
 */
#include "textlayout/text_layout_blocks.h"

#include <cstring>
#include <initializer_list>

#include "core/base/service_tables.h"
#include "core/store/block_types.h"
#include "core/store/object_store.h"
#include "platform/kernel/locale.h"

CharClassTable g_charClasses[2];

// Both tables get the control codes and the space, but letters, digits and hyphens are marked in
// the first table only. Each table is zeroed first, so running this again gives the same result.
void InitCharClasses() {
    for (CharClassTable& t : g_charClasses) {
        std::memset(t.classes, 0, sizeof t.classes);
        // NUL counts as a paragraph end, so the NUL that closes a text also ends its last
        // paragraph and line.
        for (BYTE c : {BYTE{0}, kTextParagraphEnd})
            t.classes[c] = kClassParagraphEnd | kClassLineEnd | kClassWhite | kClassBreakAfter;
        t.classes[kTextLineEnd] = kClassLineEnd | kClassWhite | kClassBreakAfter;
        for (BYTE c : {kTextTab, kTextReturn, BYTE{32}}) t.classes[c] = kClassWhite | kClassBreakAfter;
        for (BYTE c : {BYTE{15}, BYTE{16}, BYTE{17}, BYTE{18}, BYTE{25}, BYTE{26}, BYTE{27}})
            t.classes[c] = kClassSpecial;
    }
    CharClassTable& ansi = g_charClasses[0];
    // Starting at 33 leaves the classes of the control codes and the space as set above. Classes
    // add up: '-' becomes both a hyphen and a place to break after.
    for (int c = 33; c < 256; ++c) {
        if (IsCharLowerA(static_cast<CHAR>(c))) ansi.classes[c] |= kClassLower;
        if (c >= '0' && c <= '9') ansi.classes[c] |= kClassDigit;
        if (c == '-' || c == '/' || c == '\\') ansi.classes[c] |= kClassHyphen | kClassBreakAfter;
    }
}

ErrorCode RegisterTextBlockTypes() {
    // A layout's first room holds one run and its slot in the list's table:
    // a run record with up to 16 drawn bytes, a device run exactly, so that
    // a one-line label is made without growing its list.
    constexpr WORD kFirstRun = sizeof(TextRunRecord) + 16 + 4;
    // 40 bytes is the device run's size in the table below; with its 4-byte slot the first room is
    // 44.
    constexpr WORD kFirstDeviceRun = 40 + 4;
    static const TypeDescriptor kTypes[] = {
        {kTextLayoutType, 36, kFirstRun, kKindPackedList, 0, "TextLayout", nullptr},
        {kTextRunType, 66, 1, kKindArray, 0, "TextRun", nullptr},
        {kDeviceLayoutType, 97, kFirstDeviceRun, kKindPackedList, 0, "DeviceTextLayout", nullptr},
        {kEditorDeviceLayoutType, 97, kFirstDeviceRun, kKindPackedList, 0, "EditorTextLayout", nullptr},
        {kDeviceRunType, 40, 1, kKindArray, 0, "DeviceRun", nullptr},
        {kFontCacheType, 2, 106, kKindPackedList, 0, "FontCache", nullptr},
        {kCachedFontType, 106, 4, kKindArray, 0, "CachedFont", nullptr},
        {kTextEditRecordType, 10, 1, kKindArray, 0, "TextEdit", nullptr},
        {kSearchSettingsType, 36, 1, kKindOrderedContainer, kTypeOrderedFlag, "SearchSettings", nullptr},
        {kSpellOptionsType, 50, 1, kKindOrderedContainer, kTypeOrderedFlag, "SpellOptions", nullptr},
        {kSearchTextListsType, 0, 1, kKindPackedList, 0, "SearchTextLists", nullptr},
        {kEndOfTypeList, 0, 0, 0, 0, nullptr, nullptr},
    };
    // The count passed includes the closing kEndOfTypeList row.
    return ReportError(RegisterBlockTypes(kTypes, sizeof kTypes / sizeof kTypes[0]), nullptr, 1);
}

// Gives the box around all runs; a layout without runs gets zeros.
ErrorCode ComputeTextLayoutBounds(BlockRef* layout) {
    if (!IsBoundRef(layout)) return kErrNullRef;
    double left = 0, right = 0, top = 0, bottom = 0;
    DWORD count = CountBlockElements(layout);
    for (DWORD i = 0; i < count; ++i) {
        const BYTE* bytes;
        DWORD size;
        WORD type;
        if (!PackedChildBytes(layout, i, &bytes, &size, &type) || size < sizeof(TextRunRecord)) continue;
        TextRunRecord run;
        std::memcpy(&run, bytes, sizeof run);
        // y lies three quarters of the line spacing below the run's top: y 1.0 with spacing 0.2
        // spans 0.85 to 1.05.
        double l = run.x, r = run.x + run.width, t = run.y - 0.75 * run.lineSpacing, b = t + run.lineSpacing;
        if (i == 0) {
            left = l, right = r, top = t, bottom = b;
        } else {
            left = l < left ? l : left;
            right = r > right ? r : right;
            top = t < top ? t : top;
            bottom = b > bottom ? b : bottom;
        }
    }
    // The header is read whole and written back so that its other fields survive.
    TextLayoutBlock header;
    std::memcpy(&header, layout->address, sizeof header);
    header.left = left, header.right = right, header.top = top, header.bottom = bottom;
    std::memcpy(layout->address, &header, sizeof header);
    return 0;
}

// The text layout stays and is only flagged for renewal, while both device layouts are deleted. An
// unbound cache has nothing to invalidate and counts as success.
ErrorCode InvalidateTextLayout(BlockRef* shapeCache) {
    if (!IsBoundRef(shapeCache)) return 0;
    BlockRef* ref = nullptr;
    if (OpenBlockByType(shapeCache, &ref, kTextLayoutType, 0) == 0) {
        ref->address[offsetof(TextLayoutBlock, needsLayout)] = 1;
        ReleaseBlock(&ref, nullptr, 0);
    } else if (ref) {
        // A failed open can still leave a reference set, which has to be released too.
        ReleaseBlock(&ref, nullptr, 0);
    }
    for (WORD type : {kDeviceLayoutType, kEditorDeviceLayoutType}) {
        ref = nullptr;
        ErrorCode e = OpenBlockByType(shapeCache, &ref, type, 0);
        if (e == 0) e = DeleteBlock(ref);
        if (ref) ReleaseBlock(&ref, nullptr, 0);
        // A result of 1 is passed over and the loop goes on; anything higher stops it before the
        // next type.
        if (e > 1) return ReportError(e, nullptr, 2);
    }
    return 0;
}

namespace {
const TextModuleServices* g_module = nullptr;
}

// Only the pointer is kept, so the table must outlive every later step, shut-down included.
void RegisterTextModuleServices(const TextModuleServices* services) { g_module = services; }
PLEXA_SERVICE_TABLE(TextModuleServices, g_module);

// Unknown steps, and services that are not registered, count as success.
ErrorCode TextModuleStartupStep(WORD step) {
    switch (step) {
    case kStepCharClasses: InitCharClasses(); return 0;
    case kStepBlockTypes: return RegisterTextBlockTypes();
    case kStepCommandTables:
        return g_module && g_module->RegisterTextCommands ? g_module->RegisterTextCommands() : 0;
    case kStepShutDown: {
        // Search settings are freed first; the step's result is that of saving the spell options
        // alone.
        if (g_module && g_module->FreeSearchSettings) g_module->FreeSearchSettings();
        return g_module && g_module->SaveSpellOptions ? g_module->SaveSpellOptions() : 0;
    }
    default: return 0;
    }
}
