// Arbitrary bytes read as the texts a drawing's link cells hold and as a
// value from a data source: link keys and link texts split within their
// parts' limits, quoting round-trips, a value never becomes a formula; a
// linked cell's name enters the monitor's watch list and is found there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "addons/addonsupport/addon_support.h"
#include "addons/dbwizard/database_session.h"
#include "addons/dbwizard/monitor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    std::string source, table, primary, secondary, cell, field;
    SplitLinkKey(text, &source, &table, &primary, &secondary);
    if (source.size() > 32 || table.size() > 128 || primary.size() > 128 || secondary.size() > 128) std::abort();
    if (SplitLink(text, &cell, &field) && (cell.empty() || field.empty())) std::abort();
    const std::string plain = text.substr(0, text.find('\0'));
    if (UnquoteFormulaText(QuoteFormulaText(plain)) != plain) std::abort();
    const std::string formula = ValueFormula(plain);
    // Either the value as it stands (a number, a number and a unit) or one string literal.
    if (formula != plain && !IsFormulaStringLiteral(formula)) std::abort();
    if (formula == plain && !plain.empty() && plain.find_first_of("\"()=,;&*/^<>!:") != std::string::npos) std::abort();
    PropertyNameForField(text);
    if (SplitLink(text, &cell, &field)) {
        static DatabaseSession session;
        SessionSlot* slot = &SessionSlots()[0];
        slot->session = &session;
        session.links = {{cell, field}};
        session.primaryCell = plain;
        BuildWatchList(slot, true);
        if (cell.find('|') == std::string::npos && !WatchListHas(cell)) std::abort();
        MonitorEntryText(&session);
        slot->session = nullptr;
        slot->monitoring = false;
    }
    return 0;
}
