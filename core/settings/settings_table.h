// The settings of the initialisation file as data: one record per setting,
// naming its section, key and default (string ids of the executable), the
// control-block field that holds it and how its text is read and written.
#pragma once

#include "platform/types.h"

struct SettingRecord {
    WORD section;      // string id of the section name
    WORD key;          // string id of the key
    WORD defaultText;  // string id of the default text; a missing string means no default
    WORD offset;       // offset of the control-block field
    WORD size;         // size of the field in bytes
    WORD kind;         // SettingKind
};
static_assert(sizeof(SettingRecord) == 12);

// How a setting's text is read and written.
enum SettingKind : WORD {
    kSettingColor = 1,      // "r g b", stored as r | g << 8 | b << 16
    kSettingWord = 2,       // number expression, "%u"
    kSettingTwoLongs = 3,   // "a b", "%u %u"
    kSettingFourLongs = 4,  // "a b c d" stored as b a d c, written back as a b c d
    kSettingText = 5,       // a text field
    kSettingPathText = 6,   // a text field that is always written back
    kSettingHexWord = 7,    // number expression, "0x%x"
    kSettingLong = 8,       // number expression, "%lu"
    kSettingHexLong = 9,    // number expression, "0x%lx"
};

constexpr int kSettingCount = 218;
extern const SettingRecord SettingsTable[kSettingCount];

// String ids of the executable used by the settings.
constexpr UINT kIdsIniFileName = 8000;        // "PLEXA.INI"
constexpr UINT kIdsSectionColors = 8001;
constexpr UINT kIdsSectionApplication = 8002;
constexpr UINT kIdsSectionDocument = 8003;
constexpr UINT kIdsSectionImports = 8004;
constexpr UINT kIdsSectionExports = 8005;
constexpr UINT kIdsSectionStencilServer = 8006;
constexpr UINT kIdsSectionCellNames = 8007;
constexpr UINT kIdsSectionSectionNames = 8008;
constexpr UINT kIdsSettingsBinFile = 8019;    // "PLEXA.BIN"
constexpr UINT kIdsSystemFolder = 5177;       // "System"
// Setting i has its key in string kIdsSettingKeyBase + i and its default in
// kIdsSettingDefaultBase + i.
constexpr UINT kIdsSettingKeyBase = 8359;
constexpr UINT kIdsSettingDefaultBase = 8659;
// International fallbacks: strings 240 to 256.
constexpr UINT kIdsIntlFirst = 240;
constexpr UINT kIdsIntlLast = 256;
// Raw data 160: the keyboard word.
constexpr UINT kIdrKeyboardWord = 160;
