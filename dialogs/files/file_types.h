// The file types of the file dialogs: the program's own kinds and versions,
// the converter add-ons' formats and the graphic filters, chosen by a mask
// and written as a filter text of {description, patterns} pairs.
#pragma once

#include <string>
#include <vector>

#include "platform/types.h"

constexpr DWORD kTypesOpen = 0x501F;          // all native kinds, converters, graphic imports
constexpr DWORD kTypesTemplateOnly = 0x000A;  // drawings and templates
constexpr DWORD kTypesStencilOnly = 0x0004;
constexpr DWORD kTypesSaveAs = 0xAEEE;
constexpr DWORD kTypesWorkspace = 0x0010;
constexpr DWORD kTypeConverterImports = 0x1000, kTypeConverterExports = 0x2000, kTypeGraphicImports = 0x4000,
                kTypeGraphicExports = 0x8000;
constexpr int kFilterTextBytes = 1024;

// The graphic filter libraries, as their host lists them: a filter's name
// and its one or two extensions (without the point).
struct GraphicFilterServices {
    int (*Count)(bool exportFilters);
    bool (*Get)(bool exportFilters, int index, std::string* name, std::string* extension1, std::string* extension2);
};
void RegisterGraphicFilterServices(const GraphicFilterServices* services);
const GraphicFilterServices* GraphicFilters();

struct FileType {
    std::string description;
    std::string patterns;  // "*.pxd", or "*.bmp;*.dib"
};
// The types of the graphic filters, appended in their list's order.
void AddGraphicTypes(bool exportFilters, std::vector<FileType>* out);
// The types of the mask, in the dialogs' order.
std::vector<FileType> FileTypesOfMask(DWORD mask);
// The filter text of the types (each text NUL-ended, then a NUL), cut at
// whole pairs to fit the bytes given.
std::string FilterText(const std::vector<FileType>& types, size_t bytes = kFilterTextBytes);
// The extension of a type's first pattern ("pxd"), empty when it has a
// wildcard in it or is longer than 10 characters.
std::string FirstPatternExtension(const FileType& type);
// Whether the path's extension is one of the type's patterns (no case).
bool PathMatchesType(const char* path, const FileType& type);
