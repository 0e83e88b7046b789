// The link cells of shapes and pages: their names and prompts, reading and
// writing them through the session's shape A, and the texts they hold.
#include <cctype>
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/dbwizard/database_session.h"
#include "platform/kernel/profile.h"

namespace {

constexpr UINT kStrKey = 34000, kStrLink = 34001, kStrMirror = 34002, kStrPrimaryLink = 34003,
               kStrPrimaryMirror = 34004, kStrSecondaryLink = 34005, kStrSecondaryMirror = 34006,
               kStrContinuous = 34020, kStrListSeparator = 34104;

// Makes the first LoadLinkCellNames call the one that counts; later calls return at once, even
// with another module.
bool g_loaded = false;
char g_separator = ',';
std::string g_names[10];  // by kind; the numbered rows keep their formats
// Indexed by kind like g_names. The two zeros stand where LoadLinkCellNames has no string number
// either: those kinds have no row name of their own.
UINT g_prompts[10] = {3104, 3107, 3109, 3108, 3110, 0, 0, 3105, 3106, 3117};

bool HasText(const std::string& text, const char* part) { return text.find(part) != std::string::npos; }

}  // namespace

// Has to run before LinkRowName or WriteLinkCellRow is used, since the row names are empty until
// then.
void LoadLinkCellNames(HMODULE module) {
    if (g_loaded) return;
    const UINT ids[10] = {kStrKey, kStrPrimaryLink, kStrPrimaryMirror, kStrSecondaryLink, kStrSecondaryMirror,
                          0, 0, kStrLink, kStrMirror, kStrContinuous};
    for (int i = 0; i < 10; ++i)
        if (ids[i]) g_names[i] = AddonString(module, ids[i]);
    char separator[8] = {};
    // The user's list separator wins, then the module's string, then a comma; only the first
    // character of either text is used.
    GetProfileStringA("Intl", "SList", "", separator, sizeof separator);
    if (!separator[0]) {
        const std::string fallback = AddonString(module, kStrListSeparator);
        separator[0] = fallback.empty() ? ',' : fallback[0];
    }
    g_separator = separator[0];
    g_loaded = true;
}

char ListSeparator() { return g_separator; }

// For the numbered kinds the loaded string is a printf format that receives n; the others ignore
// n. A kind outside 0 to 9 gives an empty name.
std::string LinkRowName(int kind, int n) {
    if (kind < 0 || kind > 9) return "";
    if (kind == kLinkField || kind == kLinkMirror) {
        char name[64];
        std::snprintf(name, sizeof name, g_names[kind].c_str(), n);
        return name;
    }
    return g_names[kind];
}

std::string QuoteFormulaText(const std::string& text) { return FormulaStringLiteral(text); }

// Undoes QuoteFormulaText: the literal "3"" pipe" becomes 3" pipe. Text without an opening quote
// is read from its first character, so plain numbers pass unchanged.
std::string UnquoteFormulaText(const std::string& text) {
    std::string out;
    size_t i = 0;
    if (!text.empty() && text[0] == '"') i = 1;
    for (; i < text.size(); ++i) {
        if (text[i] == '"') {
            if (i + 1 == text.size()) break;  // the closing quote
            if (text[i + 1] == '"') ++i;      // a doubled quote is one
        }
        out += text[i];
    }
    return out;
}

std::string ValueFormula(const std::string& value) {
    // A number, optionally followed by a unit name ("12 in.", "4mm"), is
    // written as it stands so that the cell keeps a number; everything else
    // is text.
    static const char* const kUnits[] = {"in", "in.", "ft", "ft.", "yd", "yd.", "mi", "mi.", "mm", "cm", "m", "km",
                                         "pt", "p", "deg", "rad", "min", "sec", "d", "h"};
    if (IsWellFormedNumber(value)) return value;
    // Walks back over letters and dots to find where a unit would begin. For "12 in." it stops at
    // index 3, leaving "12 " and "in."; the number loses its space and the unit is in the list, so
    // the value stays as it is. "12 apples" splits the same way, but its unit is unknown and it is
    // quoted. The comparison is case-sensitive, so "12 MM" becomes text.
    size_t unit = value.size();
    while (unit > 0 && (std::isalpha(static_cast<unsigned char>(value[unit - 1])) || value[unit - 1] == '.')) --unit;
    std::string number = value.substr(0, unit);
    while (!number.empty() && number.back() == ' ') number.pop_back();
    const std::string name = value.substr(unit);
    if (!name.empty() && IsWellFormedNumber(number))
        for (const char* u : kUnits)
            if (name == u) return value;
    return QuoteFormulaText(value);
}

// Makes sure the row of a link cell exists and gives a new one its prompt. An existing row counts
// as success, so the call can be repeated without overwriting anything; the value itself is left
// to SetLinkCell.
int WriteLinkCellRow(DatabaseSession* s, int kind, int n) {
    ShapeClient& shape = s->shapeA;
    LONG exists = 0;
    if (!shape.SectionExists(kDbSectionUser, 0, &exists)) return 0;
    if (!exists && shape.AddSection(kDbSectionUser) < 0) return 0;
    const std::string name = LinkRowName(kind, n);
    const std::string value = "User." + name + ".Value";
    if (!shape.CellExists(value.c_str(), 0, &exists)) return 0;
    if (exists) return 1;  // own or inherited: left as it is
    SHORT row = 0;
    if (!shape.AddNamedRow(kDbSectionUser, name.c_str(), kDbUserRowTag, &row)) return 0;
    CellClient prompt;
    const int ok = shape.CellsSRC(kDbSectionUser, row, 1, &prompt) &&
                   prompt.FormulaForce(QuoteFormulaText(AddonString(s->module, g_prompts[kind])).c_str());
    prompt.Release();
    return ok;
}

namespace {
// The cell name of a kind: "User." and the row, or for the key cells the
// name their link holds.
bool LinkCellName(DatabaseSession* s, int kind, int n, std::string* name) {
    // Key cells are reached indirectly: the link cell holds the name of the cell with the key. If
    // it holds "Prop.OrderID", reading or writing the key goes to Prop.OrderID. The link must
    // therefore be filled first; an empty one fails. The call back into GetLinkCell goes one level
    // deep, as the link kinds take the "User." path below.
    if (kind == kLinkPrimaryCell || kind == kLinkSecondaryCell) {
        std::string held;
        if (!GetLinkCell(s, kind == kLinkPrimaryCell ? kLinkPrimaryLink : kLinkSecondaryLink, 0, &held)) return false;
        if (held.empty()) return false;
        *name = held;
        return true;
    }
    *name = "User." + LinkRowName(kind, n);
    return true;
}
// Our own texts are string literals; values keep a plain number a number.
bool IsValueKind(int kind) {
    return kind == kLinkPrimaryMirror || kind == kLinkSecondaryMirror || kind == kLinkPrimaryCell ||
           kind == kLinkSecondaryCell || kind == kLinkMirror;
}
}  // namespace

// The name is resolved before s->cell is taken, because for a key cell that lookup uses and
// releases the same s->cell.
int SetLinkCell(DatabaseSession* s, int kind, int n, const std::string& text) {
    std::string name;
    if (!LinkCellName(s, kind, n, &name)) return 0;
    CellClient& cell = s->cell;
    if (!s->shapeA.Cells(name.c_str(), &cell)) return 0;
    const std::string formula = IsValueKind(kind) ? ValueFormula(text) : QuoteFormulaText(text);
    int ok = cell.FormulaForce(formula.c_str());
    // A cell that refuses the plain formula gets the same text once more as a string literal.
    if (!ok) ok = cell.FormulaForce(QuoteFormulaText(text).c_str());
    cell.Release();
    return ok;
}

// Reads the formula rather than the result, so the quotes added on writing have to come off here.
// out may be null when only the success matters, and it is not changed on failure.
int GetLinkCell(DatabaseSession* s, int kind, int n, std::string* out) {
    std::string name;
    if (!LinkCellName(s, kind, n, &name)) return 0;
    CellClient& cell = s->cell;
    std::string formula;
    int ok = s->shapeA.Cells(name.c_str(), &cell) && cell.Formula(&formula, 256);
    cell.Release();
    if (ok && out) *out = UnquoteFormulaText(formula);
    return ok;
}

// The value must have the layout cType names: zero-terminated text, or a 4-byte integer, a 2-byte
// integer or a double. Numbers are copied with memcpy, so the buffer needs no alignment. Any other
// type writes nothing and returns 0.
int WriteCellByType(DatabaseSession* s, const std::string& cellName, int cType, const void* value) {
    CellClient& cell = s->cell;
    if (!s->shapeA.Cells(cellName.c_str(), &cell)) return 0;
    int ok = 0;
    switch (cType) {
        case SQL_C_CHAR: {
            const char* text = static_cast<const char*>(value);
            ok = cell.FormulaForce(ValueFormula(text).c_str()) || cell.FormulaForce(QuoteFormulaText(text).c_str());
            break;
        }
        case 4: {
            int32_t v;
            std::memcpy(&v, value, 4);
            ok = cell.ResultForce(0, v);
            break;
        }
        case SQL_C_SHORT: {
            int16_t v;
            std::memcpy(&v, value, 2);
            ok = cell.ResultForce(0, v);
            break;
        }
        case SQL_C_DOUBLE: {
            double v;
            std::memcpy(&v, value, 8);
            ok = cell.ResultForce(0, v);
            break;
        }
    }
    cell.Release();
    return ok;
}

// What out must point to depends on cType: a std::string for SQL_C_CHAR, otherwise raw memory of 4
// bytes for type 4, 2 bytes for SQL_C_SHORT and 8 bytes for everything else, which is stored as a
// double. Integers drop the fraction, so 2.9 is read as 2.
int ReadCellByType(DatabaseSession* s, const std::string& cellName, int cType, void* out) {
    CellClient& cell = s->cell;
    if (!s->shapeA.Cells(cellName.c_str(), &cell)) return 0;
    int ok = 0;
    if (cType == SQL_C_CHAR) {
        std::string formula;
        ok = cell.Formula(&formula, 256);
        if (ok) *static_cast<std::string*>(out) = UnquoteFormulaText(formula);
    } else {
        double v = 0;
        ok = cell.Result(kUnitsNumber, &v);
        if (ok && cType == 4) {
            const int32_t i = static_cast<int32_t>(v);
            std::memcpy(out, &i, 4);
        } else if (ok && cType == SQL_C_SHORT) {
            const int16_t i = static_cast<int16_t>(v);
            std::memcpy(out, &i, 2);
        } else if (ok) {
            std::memcpy(out, &v, 8);
        }
    }
    cell.Release();
    return ok;
}

// A single key leaves the last part empty, as in "Sales!Orders!OrderID!", which SplitLinkKey reads
// back with an empty secondary.
std::string JoinLinkKey(const std::string& source, const std::string& table, const std::string& primary,
                        const std::string& secondary) {
    return source + "!" + table + "!" + primary + "!" + secondary;
}

// Empty pieces do not hold their place: "Sales!!OrderID" puts OrderID into table. Quotes separate
// like "!", so a text still in its quotes splits the same way. Pieces after the fourth are
// dropped, and longer ones are cut to the limits.
void SplitLinkKey(const std::string& text, std::string* source, std::string* table, std::string* primary,
                  std::string* secondary) {
    std::string* outs[] = {source, table, primary, secondary};
    const size_t limits[] = {32, 128, 128, 128};
    for (std::string* o : outs) o->clear();
    int part = 0;
    std::string piece;
    auto flush = [&] {
        if (!piece.empty() && part < 4) {
            *outs[part] = piece.substr(0, limits[part]);
            ++part;
        }
        piece.clear();
    };
    for (char c : text) {
        if (c == '!' || c == '"') flush();
        else piece += c;
    }
    flush();
}

// "Prop.Name=CustName" gives the cell Prop.Name and the field CustName. Empty pieces are skipped
// and pieces after the second ignored; with fewer than two, the outputs stay untouched and 0 is
// returned.
int SplitLink(const std::string& text, std::string* cell, std::string* field) {
    std::vector<std::string> parts;
    std::string piece;
    for (char c : text) {
        if (c == '=' || c == '"') {
            if (!piece.empty()) parts.push_back(piece);
            piece.clear();
        } else {
            piece += c;
        }
    }
    if (!piece.empty()) parts.push_back(piece);
    if (parts.size() < 2) return 0;
    *cell = parts[0];
    *field = parts[1];
    return 1;
}

int FieldValueToCell(DatabaseSession*, SQLSMALLINT sqlType, const void* value, SQLSMALLINT cType, int mode,
                     std::string* out) {
    // Such a mode counts as success although out is not written.
    if (mode > 4) return 1;
    // Accepts the types from SQL_BIT up to SQL_VARCHAR except 0, and above that range only date
    // types.
    if (sqlType == 0 || sqlType < SQL_BIT || (sqlType > SQL_VARCHAR && !IsDateType(sqlType))) return 0;
    // Modes 2 and 3 force the value through a double or a short before it becomes text; a value
    // that cannot be converted fails the call.
    if (mode == 2) {
        double d = 0;
        if (!ValueToDouble(&d, cType, value)) return 0;
        return ColumnValueToText(out, SQL_C_DOUBLE, &d);
    }
    if (mode == 3) {
        SQLSMALLINT v = 0;
        if (!ValueToShort(&v, cType, value)) return 0;
        return ColumnValueToText(out, SQL_C_SHORT, &v);
    }
    if (!ColumnValueToText(out, cType, value)) return 0;
    // Modes 2 and 3 have returned by now, so their text is not quoted even for a date column.
    if (IsDateType(sqlType)) *out = QuoteFormulaText(*out);
    return 1;
}

// The limit of 20 includes "Prop.", which leaves 15 characters of the field: "Order Date" gives
// Prop.OrderDate, and fields that agree in their first 15 letters and digits get the same name.
std::string PropertyNameForField(const std::string& field) {
    std::string name = "Prop.";
    for (char c : field)
        if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (name.size() > 20) name.resize(20);
    return name;
}

namespace {
int CellNameOf(DatabaseSession* s, const std::string& cell, bool local, std::string* out) {
    CellClient& c = s->cell;
    const int ok = s->shapeA.Cells(cell.c_str(), &c) && (local ? c.LocalName(out, 31) : c.Name(out, 31));
    c.Release();
    return ok;
}
}  // namespace

int CellLocalName(DatabaseSession* s, const std::string& cell, std::string* out) {
    return CellNameOf(s, cell, true, out);
}
int CellUniversalName(DatabaseSession* s, const std::string& cell, std::string* out) {
    return CellNameOf(s, cell, false, out);
}

// Fills links and propertyTypes as parallel lists, link n at index n - 1. Reading stops at the
// first link that is missing or unusable, so nothing behind a gap is found.
int LinkList(DatabaseSession* s) {
    s->links.clear();
    s->propertyTypes.clear();
    s->linkCount = 0;
    for (int n = 1; n <= kMaxLinks; ++n) {
        std::string text, cellName, field;
        if (!GetLinkCell(s, kLinkField, n, &text)) break;
        // Counted before the text is checked, so linkCount is one more than the returned size when
        // a link exists but cannot be used.
        ++s->linkCount;
        if (!SplitLink(text, &cellName, &field)) break;
        // -1 marks a target that is not a property; WriteLinkMirrors relies on it to decide
        // whether ".Value" is appended.
        SHORT type = -1;
        if (HasText(cellName, "Prop.")) {
            CellClient& cell = s->cell;
            LONG value = 0;
            const int ok = s->shapeA.Cells((cellName + ".Type").c_str(), &cell) && cell.ResultInt(kUnitsNumber, 0, &value);
            cell.Release();
            if (!ok) break;
            type = static_cast<SHORT>(value);
        }
        s->links.emplace_back(cellName, field);
        s->propertyTypes.push_back(type);
    }
    return static_cast<int>(s->links.size());
}
