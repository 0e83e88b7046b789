// The text engine's store blocks, the records the layout writes, the special
// bytes of a shape's text, the character classes the layout breaks by, and
// the engine's start-up and shut-down steps.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

// Block types of the text engine.
constexpr WORD kShapeTextEntryType = 233;  // a shape's entry in a render cache (registered by the caches)
constexpr WORD kTextLayoutType = 292;
constexpr WORD kTextRunType = 293;
constexpr WORD kDeviceLayoutType = 294;
constexpr WORD kDeviceRunType = 295;
constexpr WORD kFontCacheType = 296;
constexpr WORD kCachedFontType = 297;
constexpr WORD kEditorDeviceLayoutType = 298;
constexpr WORD kSearchSettingsType = 299;
constexpr WORD kSpellOptionsType = 300;
constexpr WORD kSearchTextListsType = 301;
constexpr WORD kTextEditRecordType = 349;

// Special bytes of a shape's text (closed by a NUL).
constexpr BYTE kTextTab = 9;
constexpr BYTE kTextParagraphEnd = 10;
constexpr BYTE kTextReturn = 13;
constexpr BYTE kTextLineEnd = 14;
constexpr BYTE kTextHardSlash = 15;
constexpr BYTE kTextHardHyphen = 16;
constexpr BYTE kTextHardBackslash = 17;
constexpr BYTE kTextHardBlank = 18;
constexpr BYTE kTextFieldEscape = 30;
constexpr BYTE kTextSoftHyphen = 31;
constexpr DWORD kTextFieldBytes = 4;  // escape, category + 32, code + 32, format + 32

// Text positions are byte indexes.
constexpr WORD kNoTextPosition = 65535;
constexpr WORD kTextEndPosition = 65534;

// Error codes of the text engine.
constexpr ErrorCode kErrLayoutSnapshot = 2804;
constexpr ErrorCode kErrRunFont = 2802;
constexpr ErrorCode kErrNoRunReference = 2807;
constexpr ErrorCode kErrDeviceLayout = 2808;

#pragma pack(push, 1)
// Header of a text layout block (type 292); its children are text run records.
struct TextLayoutBlock {
    WORD stamp;        // the document's device-change counter at the time of the layout
    BYTE needsLayout;  // 1: stale
    BYTE background;   // colour index, 255 none
    double left, right, top, bottom;  // bounds of all runs, paper inches
};

// Run flags.
constexpr BYTE kRunLastOfLine = 1;
constexpr BYTE kRunFlag2 = 2;  // never set by the layout; still read as a line end
constexpr BYTE kRunParagraphEnd = 4;
constexpr BYTE kRunEndsWithTab = 8;
constexpr BYTE kRunSoftHyphenBreak = 16;
constexpr BYTE kRunInField = 32;
constexpr BYTE kRunLastVisible = 64;
constexpr BYTE kRunAligned = 128;

// Header of a text run record (type 293), followed by the run's drawn bytes.
struct TextRunRecord {
    WORD sourcePos;
    BYTE fieldOffset;  // 255: the run does not start inside a field
    BYTE sourceSpan;
    WORD lineIndex;  // first run record of the line
    WORD fontIndex;  // in the document's font cache
    double x, y, width, lineSpacing;  // paper inches, y the baseline, growing downward
    DWORD fullWidth;  // reference device units
    DWORD ascent;
    DWORD fullLength;
    DWORD breakCount;
    DWORD trimmedLength;
    DWORD trimmedWidth;
    BYTE colour;
    BYTE flags;
};
#pragma pack(pop)
static_assert(sizeof(TextLayoutBlock) == 36);
static_assert(offsetof(TextLayoutBlock, left) == 4);
static_assert(sizeof(TextRunRecord) == 66);
static_assert(offsetof(TextRunRecord, x) == 8);
static_assert(offsetof(TextRunRecord, fullWidth) == 40);
static_assert(offsetof(TextRunRecord, colour) == 64);

// Character classes.
constexpr BYTE kClassLower = 1;
constexpr BYTE kClassDigit = 2;
constexpr BYTE kClassParagraphEnd = 4;
constexpr BYTE kClassLineEnd = 8;
constexpr BYTE kClassWhite = 16;
constexpr BYTE kClassHyphen = 32;
constexpr BYTE kClassBreakAfter = 64;
constexpr BYTE kClassSpecial = 128;

struct CharClassTable {
    BYTE classes[256];
};
// The two tables: [0] for ANSI fonts, [1] for other character sets.
extern CharClassTable g_charClasses[2];
void InitCharClasses();
inline const CharClassTable& CharClassesFor(BYTE charSet) { return g_charClasses[charSet == 0 ? 0 : 1]; }

// Registers the eleven block types of the text engine.
ErrorCode RegisterTextBlockTypes();

// The bounds of all run records of an open layout block, written into its
// header; an empty layout gives four zeros.
ErrorCode ComputeTextLayoutBounds(BlockRef* layout);
// Marks the shape's layout stale and deletes its two device layouts; a
// shape cache block without a layout is left alone.
ErrorCode InvalidateTextLayout(BlockRef* shapeCache);

// What the text module's steps 2009 and 2018 reach in the edit commands,
// search and spelling, filled in by those at start-up; with nothing
// registered the steps have nothing to do.
struct TextModuleServices {
    ErrorCode (*RegisterTextCommands)();
    void (*FreeSearchSettings)();
    ErrorCode (*SaveSpellOptions)();
};
void RegisterTextModuleServices(const TextModuleServices* services);

constexpr WORD kStepCharClasses = 2001;
constexpr WORD kStepBlockTypes = 2004;
constexpr WORD kStepCommandTables = 2009;
constexpr WORD kStepShutDown = 2018;
// The text module's part of a start-up or shut-down step; other steps do nothing.
ErrorCode TextModuleStartupStep(WORD step);
