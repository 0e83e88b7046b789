// The setup toolkit's symbol table: named values, each a list of texts (a
// plain value is a list of one). Names compare without regard to case.
#pragma once

#include <string>
#include <vector>

void SetSymbolValue(const std::string& name, const std::string& value);
// The first item, or empty when the symbol is missing.
std::string GetSymbolValue(const std::string& name);
bool SymbolExists(const std::string& name);
void RemoveSymbol(const std::string& name);
void SetSymbolList(const std::string& name, std::vector<std::string> items);
// The symbol's items; null when it is missing.
std::vector<std::string>* SymbolList(const std::string& name);
// Drops every symbol (start and end of a run, tests).
void ResetSymbols();
