// Library and batch conversion: each file of "Convert AutoCAD Library"
// made one master of a single new document, each file of "Convert AutoCAD
// Drawings" saved as a drawing of its own in a destination folder, with a
// log of the run and a template of the first file's page settings.
#pragma once

#include <string>

struct ConverterContext;

// The page of the file just converted becomes a master named after it.
int ConvertPageToMaster(ConverterContext* context, const char* path);
// Every block of the drawing made a master before its entities.
void ConvertLibraryBlocks(ConverterContext* context);
// The batch log in the destination folder, made exclusively: its path, the
// date and time, the first source file's line. 0, or the open's failure
// (the run goes on without a log).
int OpenBatchLog(ConverterContext* context, const char* firstPath);
// At the end of a batch: where the results went, and the log closed.
void ShowBatchResults(ConverterContext* context);
// The first file's page settings kept as a template in the destination
// folder; the following files' documents are made from it.
int MakeTemporaryTemplate(ConverterContext* context);
void DeleteTemporaryTemplate(ConverterContext* context);
// Saves and closes the converted drawing in the destination folder; an
// existing drawing there is never replaced (986).
int SaveConvertedDrawing(ConverterContext* context, const char* path);
// The converter's options (dialog 907): 0 done, 1 cancelled, 900 failure.
int RunConverterOptionsDialog(ConverterContext* context);
// The library-finished notice (dialog 901): 0 or 900.
int ShowLibraryNotice(ConverterContext* context);

// --- names ---------------------------------------------------------------
// A library file's master name: its name part with the first ".dwg" or
// ".dxf" and what follows removed.
std::string LibraryMasterName(const char* path);
// The destination folder with one "\" after it.
std::string FolderWithSeparator(const std::string& folder);
// The drawing saved for a source file: its name part with everything from
// its last "." made ".pxd" (a name without "." keeps no extension).
std::string ConvertedDrawingPath(const std::string& folder, const char* source);
// The temporary template's name pattern from the template's name part:
// under 5 characters "XXXXX" appended, 5 to 8 its first 3 and "XXXXX",
// longer its last 5 made "XXXXX".
std::string TemplateNamePattern(const std::string& templatePath);
// A file made exclusively (mode 0600) in the folder from a pattern whose
// X's are replaced; its full path, empty when none could be made.
std::string CreateUniqueFile(const std::string& folder, const std::string& pattern, const std::string& extension);
