// The two fixed tables the Formgrid layout is driven by: the section kinds
// (which sections exist, their order on the screen and where their cells
// live) and, per kind, the boxes of each line with their widths; and the
// section kinds each kind of sheet can have.
#pragma once

#include "platform/types.h"

constexpr int kSectionKindCount = 29;
constexpr WORD kTitleStringBase = 300;  // + kind
constexpr WORD kNoFormulaString = 384;

// Section kinds.
enum FormgridKind : WORD {
    kKindEndpoints = 0, kKindAlignment = 1, kKindObjectTransform = 2, kKindTextTransform = 3, kKindMembers = 4,
    kKindGuideInfo = 5, kKindImageInfo = 6, kKindGeometry = 7, kKindConnections = 8, kKindControls = 9,
    kKindScratch = 10, kKindTextFields = 11, kKindProtection = 12, kKindLineFormat = 13, kKindFillFormat = 14,
    kKindCharacter = 15, kKindParagraph = 16, kKindTabs = 17, kKindTextBlock = 18, kKindEvents = 19,
    kKindMisc = 20, kKindGlueInfo = 21, kKindActions = 22, kKindLayerMembership = 23, kKindPageProperties = 24,
    kKindLayers = 25, kKindUser = 26, kKindProp = 27, kKindRulerGrid = 28,
};

// Item kinds of the layout entries.
constexpr BYTE kEntryTitle = 1;
constexpr BYTE kEntryHeading = 2;
constexpr BYTE kEntryRowLabel = 4;
constexpr BYTE kEntryName = 8;
constexpr BYTE kEntryValue = 16;
constexpr BYTE kEntrySpacer = 32;
constexpr BYTE kEntryRowName = 64;

struct FormgridLayoutEntry {
    BYTE line;           // 0 the title line; a list section's line 1 stands for every row
    BYTE kind;           // kEntry...
    BYTE widthValues;    // in layout characters, values shown
    BYTE widthFormulas;  // formulas shown
    BYTE label;          // display only
    WORD stringId;       // titles and headings
    BYTE cell;           // 255 none
};

struct SectionKindEntry {
    WORD kind;
    const FormgridLayoutEntry* layout;
    WORD layoutCount;
    BYTE sectionId;
    WORD row;         // single-row: the row of section 1; list: the row line 1 shows
    bool singleRow;
    WORD idCount;     // 245 for Geometry (ids 10 on), else 1
};

// In screen order.
const SectionKindEntry* SectionKindTable(int* count);
const SectionKindEntry* FindSectionKind(WORD kind);

// What the window's selection holds.
enum class SheetKindForMask { Nothing, Shape, Guide, Foreign, Group };
DWORD ApplicableSectionMask(SheetKindForMask kind);

// Section kinds that are single-row sections.
bool IsSingleRowKind(WORD kind);
