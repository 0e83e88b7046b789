// Import Picture (1287): the picture file through its filter, or the
// program's own metafile and bitmap readers, made a shape of the page; its
// undo deletes the shape into a unit kept by the number in the request, its
// redo brings the same shape back from that unit.
#pragma once

#include "core/base/errors.h"
#include "shell/commands/picture_commands.h"

ErrorCode ImportPictureCommand(ActionContext* context, ExportRequest* request);
ErrorCode ImportBuiltInPicture(ActionContext* context, ExportRequest* request);
ErrorCode UndoPictureImport(ActionContext* context, ExportRequest* request);
ErrorCode RedoPictureImport(ActionContext* context, ExportRequest* request);
