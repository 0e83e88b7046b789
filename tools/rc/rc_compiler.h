// The resource compiler: reads a resource script and gives the resources it
// describes, in the byte layouts that the platform layer's resource
// functions read (see platform/kernel/resources.h), and writes them as a C++
// source that links them into a module.
//
// Script grammar (UTF-8 text; strings are stored in code page 1252):
//   // line comments and /* block comments */
//   #define NAME value      object-like macros (used for ids)
//   #undef NAME, #ifdef NAME, #ifndef NAME, #else, #endif, #pragma (ignored)
//   #include "file"         relative to the including file, then the -I folders;
//                           from a .h or .c file only the directives count
//   STRINGTABLE [flags] { id [,] "text" ... }
//   name RCDATA [flags] { item [,] ... }      or   name RCDATA "file"
//   name <number> [flags] { item ... }        custom numeric type, or "file"
//   name BITMAP "file.bmp"   name ICON "file.ico"   name CURSOR "file.cur"
//   name DIALOG [flags] x, y, cx, cy  [STYLE s] [EXSTYLE s] [CAPTION "t"] [FONT n, "face"]
//        [CLASS c] [MENU m]  { controls }   a dialog template (type 5); controls are
//        CONTROL "text", id, class, style, x, y, cx, cy [, exstyle] and the short forms
//        LTEXT CTEXT RTEXT PUSHBUTTON DEFPUSHBUTTON CHECKBOX AUTOCHECKBOX RADIOBUTTON
//        AUTORADIOBUTTON GROUPBOX ("text", id, x, y, cx, cy [, style [, exstyle]]),
//        EDITTEXT LISTBOX COMBOBOX (id, x, y, cx, cy ...), ICON (icon, id, x, y ...);
//        a style is terms joined by | (the window-manager style names are known),
//        NOT before a term takes it away from the control's own style
// where BEGIN/END may stand for braces, flags are the period's memory
// options (DISCARDABLE, MOVEABLE, PRELOAD ...; accepted and ignored), a name
// is an integer expression or an identifier that is no macro (a string name,
// kept in upper case), and an item is
//   an integer expression: a WORD, or a DWORD when a number in it has the
//                          suffix L; operators | & + - * / ~ and parentheses;
//   "text":                the text's bytes, no NUL added;
//   'hex bytes':           pairs of hex digits, spaces between pairs allowed.
// Strings take the C escapes (\n \t \r \a \b \f \v \\ \" \' \0 \ooo \xHH,
// which give bytes as they are) and "" for a quote; adjacent strings join.
// A character that code page 1252 lacks is an error.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace rc {

struct Resource {
    bool typeIsId = true;
    uint16_t typeId = 0;
    std::string typeName;
    bool nameIsId = true;
    uint16_t nameId = 0;
    std::string name;  // upper case
    std::vector<uint8_t> data;
};

struct Options {
    std::vector<std::string> includeDirs;
};

struct Result {
    std::vector<Resource> resources;   // sorted by type, then name
    std::vector<std::string> depends;  // every file read, the script first
    std::string error;                 // "file:line: message" when compiling failed
};

// Compiles the script in file path. False on error (result.error says why).
bool CompileFile(const std::string& path, const Options& options, Result& result);
// Compiles script text; fileName names it in messages and anchors relative paths.
bool CompileText(std::string_view text, const std::string& fileName, const Options& options, Result& result);

// The C++ source that holds the resources and attaches them to the module:
// a registration at static initialisation, or with exportDirectory the
// PlexaModuleResources function of a shared object. An empty module name
// attaches them to whichever executable links them.
std::string WriteSource(const Result& result, const std::string& module, bool exportDirectory,
                        const std::string& scriptName);

// UTF-8 to code page 1252; false at the first character 1252 lacks or at bad UTF-8.
bool Utf8To1252(std::string_view utf8, std::string& out);

}  // namespace rc
