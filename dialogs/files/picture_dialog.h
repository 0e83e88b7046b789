// The picture file dialogs: Insert Picture (1007) and Export (1008) ask for
// a file whose types are the graphic filters, the first type every picture
// type at once; a document's own file is refused.
#pragma once

#include <string>

#include "core/base/errors.h"
#include "dialogs/files/open_dialog.h"

constexpr WORD kCmdInsertPicture = 1007, kCmdExportPicture = 1008;
constexpr WORD kLayoutPictureImport = 1007, kLayoutPictureExport = 1008, kLayoutPictureImportExplorer = 3053,
               kLayoutPictureExportExplorer = 3054;
constexpr ErrorCode kErrNoFilterForFile = 2703;

struct PictureDialogRecord {
    FileDialogRecord file;  // its OPENFILENAME, buffers, layout and run record
    bool import;
};

// The filter text of the graphic filters: every filter's patterns first,
// then one type per filter.
std::string PictureFilterText(bool exportFilters);
// 1, or 0 when there is no filter to offer.
int InitPictureFileDialog(ActionContext* context, bool import, PictureDialogRecord* record);
// The filter the user chose: the type's, or for the first type the filter
// of the chosen file's extension (an error when none has it).
ErrorCode GetChosenPictureFilter(const PictureDialogRecord* record, int* filter);
void FreePictureFileDialog(PictureDialogRecord* record);

UINT_PTR PictureDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
UINT_PTR ExplorerPictureHook(HWND child, UINT message, WPARAM wParam, LPARAM lParam);
// Insert Picture (1007): the picture dialog, then Import (1287) with the
// chosen file and its filter; a repeat and the phases other than 1 and 8
// go to 1287 as they are.
WORD InsertPictureCommand(ActionContext* context, void* parameter);

// Whether the path names the document's own file (no case).
bool IsDocumentsOwnFile(DocumentRecord* document, const char* path);
