// The bodies of the picture commands: Import Picture (1287) with its undo
// and redo, and Export Picture (1008, 1288), which draws the selection (or
// the page) into a Windows metafile and writes it through a filter library
// or as a placeable metafile file. Filled into PictureExchangeServices.
#pragma once

#include "addonhost/filters/filter_interface.h"
#include "core/base/errors.h"
#include "shell/commands/picture_commands.h"

constexpr ErrorCode kErrCannotCreateFile = 913;
// Files are read and written in pieces of at most this many bytes.
constexpr DWORD kFilePieceBytes = 31744;

// The selection of the context drawn into a Windows metafile through a
// transfer drawing that holds it; the whole page when nothing is selected.
// picture gets the metafile (the caller's to delete), its rectangle and the
// units per inch; 920 when the picture has no extent.
ErrorCode PrepareExportPicture(ActionContext* context, FilterPicture* picture);
// The picture written as a placeable metafile file, in place of the old file
// only when it is whole: 913 when it cannot be written.
ErrorCode ExportWmfFile(ActionContext* context, const ExportRequest* request);
ErrorCode ExportBuiltInPicture(ActionContext* context, const ExportRequest* request);
// The picture handed to the entry's export filter.
ErrorCode ExportThroughFilter(ActionContext* context, const ExportRequest* request);

// Registers the picture commands' bodies with the filter look-ups.
void InstallPictureExchange();
