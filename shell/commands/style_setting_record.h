// The record of the style commands that apply styles: to the selected
// shapes (command 1322) or, with nothing selected, as a view's and its
// document's default styles. For each of line, fill and text a flag (512:
// apply the style id beside it; 0 for id 65535) and a style id (65534: no
// change); then the first-shape-only option.
#pragma once

#include <cstddef>

#include "platform/types.h"

constexpr WORD kCmdApplyStyles = 1322;
constexpr WORD kStyleApplyFlag = 512;
constexpr WORD kStyleNoChange = 65534;
constexpr DWORD kStyleKindLine = 0x1000000, kStyleKindFill = 0x2000000, kStyleKindText = 0x4000000;
constexpr DWORD kStyleKinds = kStyleKindLine | kStyleKindFill | kStyleKindText;

#pragma pack(push, 1)
struct StyleSettingRecord {
    WORD size;  // 19
    WORD firstShapeOnly;  // a query stops after the first shape
    WORD zero;
    WORD lineFlag, lineStyle;
    WORD fillFlag, fillStyle;
    WORD textFlag, textStyle;
    BYTE applyOption;
};
#pragma pack(pop)
static_assert(sizeof(StyleSettingRecord) == 19);
static_assert(offsetof(StyleSettingRecord, lineFlag) == 6 && offsetof(StyleSettingRecord, textStyle) == 16);
