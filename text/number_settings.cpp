/*
 * Keeps the number settings and the formula character table in file-level variables that share one
 * version count, raised by both setters.
 */
#include "text/number_settings.h"

#include "core/base/app_control_block.h"

namespace {

NumberTextSettings g_settings;
// Held by pointer and not copied, so the table must stay alive while it is set.
const char* g_chars = nullptr;
unsigned g_version = 1;

// The program's formula characters, for use before the engine's table is loaded.
constexpr char kBuiltinChars[kFormulaCharTableSize + 1] = " E /   _?= DPTA.!               ";

}  // namespace

void SetNumberTextSettings(const NumberTextSettings& settings) {
    g_settings = settings;
    ++g_version;
}
const NumberTextSettings& GetNumberTextSettings() { return g_settings; }
char GetDecimalSeparator() { return g_settings.decimalSeparator; }
char GetThousandsSeparator() { return g_settings.thousandsSeparator; }
// Read afresh at each call; a change of the symbol does not move the version count.
const char* GetCurrencySymbol() { return rsvd_appcb.IntlCurrency ? rsvd_appcb.IntlCurrency : "$"; }

void SetFormulaCharTable(const char* table) {
    g_chars = table;
    ++g_version;
}

char FormulaCharacter(int position) {
    if (position < 0 || position >= kFormulaCharTableSize) return ' ';
    if (g_chars && g_chars[position]) return g_chars[position];
    return kBuiltinChars[position];
}

unsigned NumberTextVersion() { return g_version; }
