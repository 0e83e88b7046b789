// The converter's one operation: FileOpen connects to the running program,
// reads the switches and the file name of the argument string, asks for a
// file when none is usable, converts it by its extension and reports the
// outcome in one warning box. The chart converters and the picture import
// through the graphic filters register here; a type whose converter is not
// registered reports 264.
#pragma once

#include <string>

#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/import_types.h"

struct FlowConverterServices {
    int (*ConvertAbcFile)(DrawingContext* context, const char* fileName, bool quiet);
    int (*ConvertCorelFlowFile)(DrawingContext* context, const char* fileName, bool quiet);
    int (*ImportWithFilter)(DrawingContext* context, const char* fileName, const char* libraryPath,
                            const char* filterPath);
};
// Each converter registers its own slots: a null slot keeps what was
// registered before; a null table empties them all.
void RegisterFlowConverters(const FlowConverterServices* services);

// The converter's application object: alive from library load to unload.
struct ConverterApplication {
    HMODULE module = 0;                 // the converter library (its strings and import list)
    DrawingContext* context = nullptr;  // during a run only
    ImportTypeTable importTypes;
    std::string profileName;
    bool quiet = false;                 // for the run under way
};
ConverterApplication& ConverterApp();

// Exported by name from the library.
extern "C" int FileOpen(const char* arguments);

int ConnectConverterApp();
// The switches ("/" and one letter, then a blank or the end; "/Q" quiet)
// and the file name: the rest of the text from its first character that is
// not a switch, blanks inside kept.
int ParseConverterArgs(const char* arguments, std::string* fileName);
int ChooseSourceFile(std::string* fileName);
int ConvertSourceFile(ImportTypeTable* table, DrawingContext* context, const char* fileName, bool quiet);
int ImportPicture(DrawingContext* context, const char* fileName);
int ReportConversionResult(int result);
int ShowConverterWarning(const char* text);
void ReleaseConverterApp();
// What the import type table asks of the running program.
ImportTypeSources ConverterImportSources();
// The library's string of that number; empty when it has none.
std::string ConverterString(UINT id);
