/*
 * Keeps the symbols in one map for the whole process, created on first use, in which names are
 * folded to capitals before they are stored or looked up.
 */
#include "setup/toolkit/symbols.h"

#include <map>

namespace {

std::string Fold(const std::string& name) {
    std::string out = name;
    // Only a to z are folded, whatever the locale; other bytes must match exactly.
    for (char& c : out)
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    return out;
}

std::map<std::string, std::vector<std::string>>& Table() {
    static std::map<std::string, std::vector<std::string>> table;
    return table;
}

}  // namespace

void SetSymbolValue(const std::string& name, const std::string& value) { Table()[Fold(name)] = {value}; }

std::string GetSymbolValue(const std::string& name) {
    auto it = Table().find(Fold(name));
    return it == Table().end() || it->second.empty() ? std::string() : it->second.front();
}

bool SymbolExists(const std::string& name) { return Table().count(Fold(name)) != 0; }

void RemoveSymbol(const std::string& name) { Table().erase(Fold(name)); }

void SetSymbolList(const std::string& name, std::vector<std::string> items) { Table()[Fold(name)] = std::move(items); }

// The pointer leads into the table: it lasts while other symbols come and go, until this one is
// removed or the table is reset.
std::vector<std::string>* SymbolList(const std::string& name) {
    auto it = Table().find(Fold(name));
    return it == Table().end() ? nullptr : &it->second;
}

void ResetSymbols() { Table().clear(); }
