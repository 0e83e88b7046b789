// The attribute and extended-data records that the shape database keeps in a
// shape's Data2 and Data3 cells, and the store operations over the pair of
// cell texts. The formats are what other programs find in drawings: each
// record is U+0001, a kind ("0" attribute, "1" extended-data value) and its
// fields ended by U+0002. Pure text work: the server reads and writes the
// cells, these functions only change the texts they are given.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/com/hresult.h"

using WideText = std::u16string;

// A cell text stays shorter than this.
constexpr size_t kCellTextLimit = 65500;
constexpr char16_t kRecordStart = u'\x01', kFieldEnd = u'\x02';
// The type mismatch of a read with another group code.
constexpr HRESULT kXDataTypeMismatch = static_cast<HRESULT>(0x80050001u);

struct CellTexts {
    WideText data2, data3;
};

// Which cells an operation changed (and the caller writes back).
constexpr unsigned kChangedData2 = 1, kChangedData3 = 2;

// Each U+0001 becomes "1" and each U+0002 "2"; a U+0000 ends the text.
WideText SanitizeSeparators(const WideText& text);
// Upper-cased characters compare equal.
bool CompareNoCase(const WideText& a, const WideText& b);
// The value to 17 significant digits, C locale: fixed notation for a
// leading power of ten from -1 to 21, else one digit, the point, the rest,
// "e", a sign and three or more exponent digits; the fraction's ending zeros
// removed, the point kept.
std::string FormatReal(double value);

struct AttributeFields {
    WideText value, defaultValue, prompt;
};
WideText EncodeAttributeRecord(const WideText& name, const AttributeFields& fields);

// One extended-data value, decoded.
struct XDataValue {
    WideText app;
    int group = 0;       // 0: none
    WideText text;       // 1000-1003, 1005
    std::string bytes;   // 1004
    double x = 0, y = 0, z = 0;  // points
    double real = 0;     // 1040-1042
    int16_t shortValue = 0;  // 1070
    int32_t longValue = 0;   // 1071
};
bool IsPointCode(int group);
bool IsRealCode(int group);
bool IsTextCode(int group);  // 1000-1003 and 1005
bool IsKnownCode(int group);
// False for a code that cannot be written.
bool EncodeXDataText(const WideText& app, const XDataValue& value, WideText* out);
// A value record from its U+0001 to its end: at least 9 characters, kind
// "1", the application, four digits of group code and the value text.
bool DecodeXDataText(const WideText& record, XDataValue* out);

// ---- the store operations ---------------------------------------------------

enum class AttributeWrite { Absent = 0, Updated, Unchanged, Appended, NoRoom };

long CountAttributes(const CellTexts& texts);
bool FindAttribute(const CellTexts& texts, const WideText& name, AttributeFields* fields);
bool AttributeAt(const CellTexts& texts, long position, WideText* name, AttributeFields* fields);
long AttributePosition(const CellTexts& texts, const WideText& name);
// The name after the named attribute (attribute 1 without a name); false
// after the last.
bool NextAttributeName(const CellTexts& texts, const WideText* name, WideText* next);
// A field given as null keeps its stored text; absent fields of a created
// record are empty.
AttributeWrite WriteAttribute(CellTexts& texts, const WideText& name, const WideText* value,
                              const WideText* defaultValue, const WideText* prompt, bool create, unsigned* changed);
// 1 when a record was removed (from Data2 if there, else Data3), else 0.
int DeleteAttribute(CellTexts& texts, const WideText& name, unsigned* changed);

// Application names with a value, once each, in order of first appearance,
// spelled as first seen.
std::vector<WideText> AppNames(const CellTexts& texts);
long CountApps(const CellTexts& texts);
bool AppPosition(const CellTexts& texts, const WideText& name, long* position);
bool AppNameAt(const CellTexts& texts, long position, WideText* name);
bool NextAppName(const CellTexts& texts, const WideText& name, WideText* next);
void DeleteApp(CellTexts& texts, const WideText& name, unsigned* changed);
long CountAppValues(const CellTexts& texts, const WideText& name);
HRESULT AppendAppValue(CellTexts& texts, const WideText& name, long position, const XDataValue& value,
                       unsigned* changed);
HRESULT ReplaceAppValue(CellTexts& texts, const WideText& name, long position, const XDataValue& value,
                        unsigned* changed);
HRESULT DeleteAppValue(CellTexts& texts, const WideText& name, long position, unsigned* changed);
// *stored gets the stored code whenever the record decodes.
HRESULT ReadAppValue(const CellTexts& texts, const WideText& name, long position, int wanted, XDataValue* out,
                     int* stored);
HRESULT ChangeAppValueType(CellTexts& texts, const WideText& name, long position, int group, unsigned* changed);
// Moves Data3's leading records to Data2 while they fit there (when Data3
// is the longer text).
void BalanceCellTexts(CellTexts& texts, unsigned* changed);
