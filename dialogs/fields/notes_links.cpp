/*
 * Holds the table of Notes link services, null until it is registered, and converts between a
 * field name and the quoted literal in a formula's text.
 */
#include "dialogs/fields/notes_links.h"

#include "core/base/service_tables.h"

namespace {
const NotesLinkServices* g_services = nullptr;
}  // namespace

void RegisterNotesLinkServices(const NotesLinkServices* services) { g_services = services; }
const NotesLinkServices* NotesLinks() { return g_services; }
PLEXA_SERVICE_TABLE(NotesLinkServices, g_services);

std::string NotesFieldFormula(const std::string& name) {
    std::string text = "=LOTUSNOTES(\"";
    for (char c : name) {
        text += c;
        if (c == '"') text += '"';
    }
    return text + "\")";
}

bool FirstStringLiteral(const std::string& text, std::string* out) {
    const size_t open = text.find('"');
    if (open == std::string::npos) return false;
    out->clear();
    for (size_t i = open + 1; i < text.size(); ++i) {
        if (text[i] != '"') {
            *out += text[i];
            continue;
        }
        // A doubled quote is one quote of the name, so "a""b" gives a"b, while a single one ends
        // it.
        if (i + 1 < text.size() && text[i + 1] == '"') {
            *out += '"';
            ++i;
            continue;
        }
        return true;
    }
    // An unclosed literal fails, though out already holds the text read so far.
    return false;
}
