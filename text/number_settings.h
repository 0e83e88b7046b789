// The characters and limits with which numbers are written and read: the
// separators of the international settings, MaxDigitsLeftOfDecimal, and the
// formula character table (exponent letter, fraction characters, placeholder
// class letters) that the formula engine loads at its start-up.
#pragma once

#include "platform/types.h"

struct NumberTextSettings {
    char decimalSeparator = '.';
    char thousandsSeparator = ',';
    char listSeparator = ',';
    BYTE maxDigitsLeftOfDecimal = 6;
};
// Handed over by the settings reader; the defaults stand until then.
void SetNumberTextSettings(const NumberTextSettings& settings);
const NumberTextSettings& GetNumberTextSettings();
char GetDecimalSeparator();
char GetThousandsSeparator();
// The currency symbol of the international settings ("$" until they are read).
const char* GetCurrencySymbol();

// Positions in the formula character table.
constexpr int kCharExponent = 1;
constexpr int kCharFractionSeparator = 2;
constexpr int kCharFractionBar = 3;
constexpr int kCharComparisonLead = 7;
constexpr int kCharUnknownClass = 8;
constexpr int kCharFormulaSign = 9;
constexpr int kCharDrawingClass = 11;
constexpr int kCharPageClass = 12;
constexpr int kCharTextClass = 13;
constexpr int kCharAngleClass = 14;
constexpr int kCharSectionDot = 15;
constexpr int kCharSheetEnd = 16;
constexpr int kFormulaCharTableSize = 32;

// The formula engine's 32-byte character table (null: none). Until a table
// is given, or where it holds 0, the characters of the program's own table
// are used. A table changed in place is to be set again.
void SetFormulaCharTable(const char* table);
char FormulaCharacter(int position);

// Moves on whenever the settings or the character table are set, so that a
// reader may keep what it took of them while the count stays.
unsigned NumberTextVersion();
