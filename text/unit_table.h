// The unit-name table: the keywords of the unit codes, shared by the formula
// reader and the value formatter. It is the executable's custom resource of
// type 1020, id 110: a WORD byte count (not read), then 16-byte records up to
// the record whose code is 255.
#pragma once

#include <cstddef>

#include "platform/types.h"

// Unit name flags: bit n marks the name shown for display style n.
constexpr BYTE kUnitNameLong = 0x01;
constexpr BYTE kUnitNameAbbreviation = 0x02;
constexpr BYTE kUnitNameSymbol = 0x04;
constexpr BYTE kUnitNameShort = 0x08;
constexpr BYTE kUnitNamePlaceholder = 0x80;  // shown for a placeholder kept in bracket form

constexpr WORD kUnitTableResourceType = 1020;
constexpr WORD kUnitTableResourceId = 110;
constexpr size_t kUnitNameMax = 13;

#pragma pack(push, 1)
struct UnitNameRecord {
    BYTE code;
    BYTE flags;
    BYTE length;               // 0 to 13
    char name[kUnitNameMax];   // upper case, zero padded, not terminated when 13 long
};
#pragma pack(pop)
static_assert(sizeof(UnitNameRecord) == 16);
static_assert(offsetof(UnitNameRecord, name) == 3);

// Takes the table bytes (the resource as stored: count word, then records).
// Only whole records within size are read; the table ends at the record of
// code 255 or at the last whole record. The bytes must outlive their use and
// stay unchanged: the keyword index is built here, once per table taken.
// Null or a size below one record leaves no table.
void SetUnitTable(const BYTE* data, size_t size);
// Finds, loads and locks the executable's unit table resource and takes it.
// False (no table) when the resource is missing.
bool LoadUnitTable();
// Forgets the table; unit names are then empty and no keyword matches.
void ClearUnitTable();

// Records of the table before its end record (0 when none is loaded).
size_t UnitTableCount();
const UnitNameRecord* UnitTableRecord(size_t index);

// The code of the longest keyword that the text begins with, compared byte
// for byte (the formula reader hands upper-case text); the earlier record wins
// between equal lengths. The position moves past the keyword. No match, or no
// table: 32 and the position stays.
BYTE FindUnitByName(const char** text);

// Writes the name of the code for the FormatFlags (style bits, placeholder
// bracket form with 0x0004), terminated; returns the end. Writes at most
// kUnitNameTextMax characters and the terminator.
constexpr size_t kUnitNameTextMax = kUnitNameMax + 4;
char* WriteUnitName(char* out, BYTE code, WORD flags);
