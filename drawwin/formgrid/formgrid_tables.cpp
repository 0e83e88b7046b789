/*
 * Holds the layout of the Formgrid sections as constant data, with small lookups over it. For each
 * section kind an array of boxes gives the line, the box kind, two widths and the cell shown, and
 * kKinds joins these arrays to the section id and row the cells live in. Callers walk the whole
 * table through SectionKindTable or go from a kind to its entry with FindSectionKind.
 * ApplicableSectionMask and IsSingleRowKind answer from bit masks in which bit n stands for kind
 * n. Nothing here changes at run time, so the pointers handed out stay valid.
 */
#include "drawwin/formgrid/formgrid_tables.h"

#include <iterator>

namespace {

// Headings (strings 329 on).
enum : WORD {
    // The ids run on from hX without gaps: hY is 330, hFont 341, hAsk 372. They start right after
    // the titles, which take 300 + kind, up to 328 for kind 28. A name inserted in the middle
    // shifts the later ids, and the strings must shift with them.
    hX = 329, hY, hA, hB, hC, hD, hXDyn, hYDyn, hXBeh, hYBeh, hCanGlue, hTip, hFont, hColor, hStyle, hCase, hPos,
    hSize, hIndFirst, hIndLeft, hIndRight, hSpLine, hSpBefore, hSpAfter, hHAlign, hAction, hMenu, hPrompt, hChecked,
    hDisabled, hVisible, hPrint, hActive, hLock, hSnap, hGlue, hStatus, hValue, hLabel, hSortKey, hType, hFormat,
    hInvisible, hAsk,
};

// The kind only picks the title string, 12 giving 312, so it has to agree with the kKinds entry
// that uses the array.
constexpr FormgridLayoutEntry Title(BYTE v, BYTE f, WORD kind) {
    return {0, kEntryTitle, v, f, 1, static_cast<WORD>(kTitleStringBase + kind), 255};
}
constexpr FormgridLayoutEntry Head(WORD id, BYTE v, BYTE f) { return {0, kEntryHeading, v, f, 1, id, 255}; }
// The string id stays 0; the cell number is what ties the label to the value it names.
constexpr FormgridLayoutEntry Name(BYTE line, BYTE cell, BYTE v = 14, BYTE f = 14) {
    return {line, kEntryName, v, f, 1, 0, cell};
}
// Label 0 sets a value box apart from the display-only ones. The defaults widen it from 14 to 20
// characters when formulas are shown.
constexpr FormgridLayoutEntry Value(BYTE line, BYTE cell, BYTE v = 14, BYTE f = 20) {
    return {line, kEntryValue, v, f, 0, 0, cell};
}
// Same box kind as Name, but cell 255 ties it to no cell.
constexpr FormgridLayoutEntry Label(BYTE line, BYTE v, BYTE f) { return {line, kEntryName, v, f, 1, 0, 255}; }
constexpr FormgridLayoutEntry Spacer(BYTE line, BYTE v, BYTE f) { return {line, kEntrySpacer, v, f, 1, 0, 255}; }
constexpr FormgridLayoutEntry RowLabel(BYTE v, BYTE f) { return {1, kEntryRowLabel, v, f, 1, 0, 255}; }
constexpr FormgridLayoutEntry RowName(BYTE v, BYTE f) { return {1, kEntryRowName, v, f, 0, 0, 255}; }

// A name label and its value cell.
#define PAIR(l, c) Name(l, c), Value(l, c)
// The widths come in twos, first those of the name box and then those of the value box, each with
// values shown before formulas shown.
#define PAIRW(l, c, a, b, v, f) Name(l, c, a, b), Value(l, c, v, f)
#define PAIR14(l, c) PAIRW(l, c, 14, 14, 14, 14)

constexpr FormgridLayoutEntry kEndpoints[] = {Title(56, 68, 0), PAIR(1, 0), PAIR(1, 2), PAIR(2, 1), PAIR(2, 3)};
constexpr FormgridLayoutEntry kAlignment[] = {Title(56, 68, 1), PAIR(1, 0), PAIR(1, 3), PAIR(2, 1),
                                              PAIR(2, 4),       PAIR(3, 2), PAIR(3, 5)};
constexpr FormgridLayoutEntry kObjectTransform[] = {Title(56, 68, 2), PAIR(1, 2), PAIR(1, 0), PAIR(2, 3), PAIR(2, 1),
                                                    PAIR(3, 6),       PAIR(3, 4), PAIR(4, 7), PAIR(4, 5), PAIR(5, 8),
                                                    PAIR(5, 9)};
constexpr FormgridLayoutEntry kTextTransform[] = {Title(56, 68, 3), PAIR(1, 2), PAIR(1, 0), PAIR(2, 3), PAIR(2, 1),
                                                  PAIR(3, 6), PAIR(3, 4), Spacer(4, 28, 34), PAIR(4, 5)};
constexpr FormgridLayoutEntry kGuideInfo[] = {Title(56, 68, 5), PAIR(1, 0), PAIR(1, 2), PAIR(2, 1)};
constexpr FormgridLayoutEntry kImageInfo[] = {Title(56, 68, 6), PAIR(1, 2), PAIR(1, 0), PAIR(2, 3), PAIR(2, 1)};
constexpr FormgridLayoutEntry kGeometry[] = {
    Title(18, 18, 7), Head(hX, 14, 20), Head(hY, 14, 20), Head(hA, 14, 20), Head(hB, 14, 20), Head(hC, 14, 20),
    Head(hD, 14, 20), RowLabel(4, 4),   Label(1, 14, 14), Value(1, 0),      Value(1, 1),      Value(1, 2),
    Value(1, 3),      Value(1, 4),      Value(1, 5)};
constexpr FormgridLayoutEntry kConnections[] = {Title(18, 18, 8), Head(hX, 14, 20), Head(hY, 14, 20), RowLabel(4, 4),
                                                Label(1, 14, 14), Value(1, 0),      Value(1, 1)};
// Headings and values match by position, not by number: the eighth heading, hTip, belongs to cell
// 8, and cell 7 has no box.
constexpr FormgridLayoutEntry kControls[] = {
    Title(18, 18, 9),      Head(hX, 14, 20),      Head(hY, 14, 20),       Head(hXDyn, 14, 20), Head(hYDyn, 14, 20),
    Head(hXBeh, 14, 14),   Head(hYBeh, 14, 14),   Head(hCanGlue, 14, 14), Head(hTip, 20, 20),  RowLabel(4, 4),
    Label(1, 14, 14),      Value(1, 0),           Value(1, 1),            Value(1, 2),         Value(1, 3),
    Value(1, 4, 14, 14),   Value(1, 5, 14, 14),   Value(1, 6, 14, 14),    Value(1, 8, 20, 20)};
constexpr FormgridLayoutEntry kScratch[] = {
    Title(18, 18, 10), Head(hX, 14, 20), Head(hY, 14, 20), Head(hA, 14, 20), Head(hB, 14, 20), Head(hC, 14, 20),
    Head(hD, 14, 20),  RowLabel(4, 4),   Label(1, 14, 14), Value(1, 0),      Value(1, 1),      Value(1, 2),
    Value(1, 3),       Value(1, 4),      Value(1, 5)};
constexpr FormgridLayoutEntry kTextFields[] = {Title(18, 24, 11), RowLabel(4, 4), Value(1, 0)};
// With PAIR14 both views are equally wide, 4 * 14 = 56, so the title has the same width twice.
constexpr FormgridLayoutEntry kProtection[] = {Title(56, 56, 12), PAIR14(1, 0),  PAIR14(1, 8),  PAIR14(2, 1),
                                               PAIR14(2, 9),      PAIR14(3, 2),  PAIR14(3, 10), PAIR14(4, 3),
                                               PAIR14(4, 11),     PAIR14(5, 4),  PAIR14(5, 12), PAIR14(6, 5),
                                               PAIR14(6, 13),     PAIR14(7, 6),  PAIR14(7, 14), PAIR14(8, 7),
                                               PAIR14(8, 15)};
constexpr FormgridLayoutEntry kLineFormat[] = {Title(56, 56, 13), PAIR14(1, 2), PAIR14(1, 5), PAIR14(2, 0),
                                               PAIR14(2, 6),      PAIR14(3, 1), PAIR14(3, 4), PAIR14(4, 7),
                                               PAIR14(4, 3)};
constexpr FormgridLayoutEntry kFillFormat[] = {Title(56, 56, 14), PAIR14(1, 2), PAIR14(1, 5), PAIR14(2, 0),
                                               PAIR14(2, 3),      PAIR14(3, 1), PAIR14(3, 4)};
// The sixth column, hSize, shows cell 7; cells 5 and 6 have no box.
constexpr FormgridLayoutEntry kCharacter[] = {
    Title(12, 12, 15),   Head(hFont, 10, 10),  Head(hColor, 10, 10), Head(hStyle, 10, 10), Head(hCase, 10, 10),
    Head(hPos, 10, 10),  Head(hSize, 10, 10),  RowLabel(12, 12),     Value(1, 0, 10, 10),  Value(1, 1, 10, 10),
    Value(1, 2, 10, 10), Value(1, 3, 10, 10),  Value(1, 4, 10, 10),  Value(1, 7, 10, 10)};
constexpr FormgridLayoutEntry kParagraph[] = {
    Title(12, 12, 16),       Head(hIndFirst, 10, 10), Head(hIndLeft, 10, 10), Head(hIndRight, 10, 10),
    Head(hSpLine, 10, 10),   Head(hSpBefore, 10, 10), Head(hSpAfter, 10, 10), Head(hHAlign, 10, 10),
    RowLabel(12, 12),        Value(1, 0, 10, 10),     Value(1, 1, 10, 10),    Value(1, 2, 10, 10),
    Value(1, 3, 10, 10),     Value(1, 4, 10, 10),     Value(1, 5, 10, 10),    Value(1, 6, 10, 10)};
constexpr FormgridLayoutEntry kTextBlock[] = {Title(56, 68, 18), PAIR(1, 4), PAIR(1, 5), PAIR(2, 2),
                                              PAIR(2, 0),        PAIR(3, 3), PAIR(3, 1)};
constexpr FormgridLayoutEntry kEvents[] = {Title(56, 68, 19), PAIR(1, 0),       PAIR(1, 2), PAIR(2, 1),
                                           PAIR(2, 3),        Spacer(3, 28, 34), PAIR(3, 4)};
constexpr FormgridLayoutEntry kMisc[] = {Title(56, 68, 20), PAIR(1, 0), PAIR(1, 4), PAIR(2, 2), PAIR(2, 1),
                                         PAIR(3, 3),        PAIR(3, 5), PAIR(4, 8), Spacer(4, 28, 34)};
// Shares section 1, row 17 with kMisc. The two split the row's cells, 9 to 12 here and 0 to 5 and
// 8 there, so a cell number must stay in one of them.
constexpr FormgridLayoutEntry kGlueInfo[] = {Title(56, 68, 21), PAIR(1, 9), PAIR(1, 10), PAIR(2, 11), PAIR(2, 12)};
// The columns take cells 3, 0, 1, 4 and 5 in that order; moving a heading means moving its value
// too.
constexpr FormgridLayoutEntry kActions[] = {
    Title(12, 12, 22),   Head(hAction, 22, 24), Head(hMenu, 22, 24),   Head(hPrompt, 40, 42),
    Head(hChecked, 14, 20), Head(hDisabled, 14, 20), RowLabel(12, 12),  Value(1, 3, 22, 24),
    Value(1, 0, 22, 24), Value(1, 1, 40, 42),   Value(1, 4, 14, 20),   Value(1, 5, 14, 20)};
constexpr FormgridLayoutEntry kLayerMembership[] = {Title(56, 68, 23), Value(1, 0, 56, 68)};
constexpr FormgridLayoutEntry kPageProperties[] = {
    Title(59, 71, 24), PAIRW(1, 0, 17, 17, 14, 20), PAIRW(1, 2, 17, 17, 14, 20), PAIRW(2, 1, 17, 17, 14, 20),
    PAIRW(2, 3, 17, 17, 14, 20), PAIRW(3, 4, 17, 17, 14, 20), PAIRW(3, 6, 17, 17, 14, 20),
    PAIRW(4, 5, 17, 17, 14, 20), PAIRW(4, 7, 17, 17, 14, 20)};
// The value for cell 0 stands under the title (4 + 20 = 24). hColor and hStatus come last although
// their cells are 2 and 3.
constexpr FormgridLayoutEntry kLayers[] = {
    Title(24, 24, 25),    Head(hVisible, 10, 10), Head(hPrint, 10, 10), Head(hActive, 10, 10), Head(hLock, 10, 10),
    Head(hSnap, 10, 10),  Head(hGlue, 10, 10),    Head(hColor, 10, 10), Head(hStatus, 10, 10), RowLabel(4, 4),
    Value(1, 0, 20, 20),  Value(1, 4, 10, 10),    Value(1, 5, 10, 10),  Value(1, 6, 10, 10),   Value(1, 7, 10, 10),
    Value(1, 8, 10, 10),  Value(1, 9, 10, 10),    Value(1, 2, 10, 10),  Value(1, 3, 10, 10)};
constexpr FormgridLayoutEntry kUser[] = {Title(28, 34, 26), Head(hValue, 14, 20), Head(hPrompt, 40, 42),
                                         RowName(28, 34),   Value(1, 0, 14, 20),  Value(1, 1, 40, 42)};
constexpr FormgridLayoutEntry kProp[] = {
    Title(28, 34, 27),     Head(hLabel, 14, 20),  Head(hPrompt, 40, 42), Head(hSortKey, 14, 14), Head(hType, 14, 14),
    Head(hFormat, 14, 20), Head(hValue, 14, 20),  Head(hInvisible, 14, 14), Head(hAsk, 14, 14), RowName(28, 34),
    Value(1, 2, 14, 20),   Value(1, 1, 40, 42),   Value(1, 4, 14, 14),   Value(1, 5, 14, 14),    Value(1, 3, 14, 20),
    Value(1, 0, 14, 20),   Value(1, 6, 14, 14),   Value(1, 7, 14, 14)};
constexpr FormgridLayoutEntry kRulerGrid[] = {Title(56, 68, 28), PAIR(1, 4),        PAIR(1, 10),       PAIR(2, 5),
                                              PAIR(2, 11),       PAIR(3, 0),        PAIR(3, 6),        PAIR(4, 1),
                                              PAIR(4, 7),        Label(5, 14, 14),  Spacer(5, 14, 20), PAIR(5, 8),
                                              Label(6, 14, 14),  Spacer(6, 14, 20), PAIR(6, 9)};

#undef PAIR
#undef PAIRW
#undef PAIR14

// Fills two fields of SectionKindEntry, the array and its length, so a count cannot drift from its
// array; kEndpoints gives 9, a title and four pairs.
#define LAYOUT(t) t, static_cast<WORD>(std::size(t))

// Single-row kinds all live in section 1 and differ by row, while list kinds have a section id of
// their own. Geometry alone spans several ids, 245 from 10 on, so 10 to 254. Kinds 4 and 17 have
// no entry.
constexpr SectionKindEntry kKinds[] = {
    {kKindEndpoints, LAYOUT(kEndpoints), 1, 4, true, 1},
    {kKindAlignment, LAYOUT(kAlignment), 1, 14, true, 1},
    {kKindObjectTransform, LAYOUT(kObjectTransform), 1, 1, true, 1},
    {kKindTextTransform, LAYOUT(kTextTransform), 1, 12, true, 1},
    {kKindGuideInfo, LAYOUT(kGuideInfo), 1, 7, true, 1},
    {kKindImageInfo, LAYOUT(kImageInfo), 1, 9, true, 1},
    {kKindGeometry, LAYOUT(kGeometry), 10, 1, false, 245},
    {kKindConnections, LAYOUT(kConnections), 7, 0, false, 1},
    {kKindControls, LAYOUT(kControls), 9, 0, false, 1},
    {kKindScratch, LAYOUT(kScratch), 6, 0, false, 1},
    {kKindTextFields, LAYOUT(kTextFields), 8, 0, false, 1},
    {kKindProtection, LAYOUT(kProtection), 1, 15, true, 1},
    {kKindLineFormat, LAYOUT(kLineFormat), 1, 2, true, 1},
    {kKindFillFormat, LAYOUT(kFillFormat), 1, 3, true, 1},
    {kKindCharacter, LAYOUT(kCharacter), 3, 0, false, 1},
    {kKindParagraph, LAYOUT(kParagraph), 4, 0, false, 1},
    {kKindTextBlock, LAYOUT(kTextBlock), 1, 11, true, 1},
    {kKindEvents, LAYOUT(kEvents), 1, 5, true, 1},
    {kKindMisc, LAYOUT(kMisc), 1, 17, true, 1},
    {kKindGlueInfo, LAYOUT(kGlueInfo), 1, 17, true, 1},
    {kKindActions, LAYOUT(kActions), 240, 0, false, 1},
    {kKindLayerMembership, LAYOUT(kLayerMembership), 1, 6, true, 1},
    {kKindPageProperties, LAYOUT(kPageProperties), 1, 10, true, 1},
    {kKindLayers, LAYOUT(kLayers), 241, 0, false, 1},
    {kKindUser, LAYOUT(kUser), 242, 0, false, 1},
    {kKindProp, LAYOUT(kProp), 243, 0, false, 1},
    {kKindRulerGrid, LAYOUT(kRulerGrid), 1, 18, true, 1},
};

#undef LAYOUT

// Repeats the singleRow flags of kKinds as bits; a kind changed in one place must be changed in
// the other.
constexpr DWORD kSingleRowKinds = (1u << 0) | (1u << 1) | (1u << 2) | (1u << 3) | (1u << 5) | (1u << 6) |
                                  (1u << 12) | (1u << 13) | (1u << 14) | (1u << 18) | (1u << 19) | (1u << 20) |
                                  (1u << 21) | (1u << 23) | (1u << 24) | (1u << 28);

}  // namespace

// The count is written without a test, so the pointer must not be null. It is 27, less than
// kSectionKindCount, and must not be used as a bound for kind numbers.
const SectionKindEntry* SectionKindTable(int* count) {
    *count = static_cast<int>(std::size(kKinds));
    return kKinds;
}

// Searches instead of indexing, because the gaps at 4 and 17 shift the positions: kind 5 is at
// index 4, kind 18 at index 16.
const SectionKindEntry* FindSectionKind(WORD kind) {
    for (const SectionKindEntry& e : kKinds)
        if (e.kind == kind) return &e;
    // Kinds 4, 17 and anything above 28 end here, so the result needs a null test.
    return nullptr;
}

// A set bit does not promise a table entry: Nothing includes bit 4 and Shape bit 17, and
// FindSectionKind has neither. Nothing, 0x1F400410, reads as kinds 4, 10, 22 and 24 to 28.
DWORD ApplicableSectionMask(SheetKindForMask kind) {
    switch (kind) {
        case SheetKindForMask::Nothing: return 0x1F400410;
        // Kinds 0 to 3, 7 to 23, 26 and 27.
        case SheetKindForMask::Shape: return 0x0CFFFF8F;
        case SheetKindForMask::Guide: return 0x0CC81420;
        case SheetKindForMask::Foreign: return 0x0CD877C6;
        case SheetKindForMask::Group: return 0x0CF81717;
    }
    // Reached only by a value outside the enumeration, which gets no sections.
    return 0;
}

// The range test comes first because shifting a 32-bit value by 32 or more is undefined. Kind 12
// gives true, kind 7 false.
bool IsSingleRowKind(WORD kind) { return kind < 32 && (kSingleRowKinds >> kind) & 1; }
