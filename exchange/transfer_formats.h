// The transfer formats the importers dispatch on, the transfer format set of
// a command's target, and the choice of the format in which a drop takes a
// data object (ChooseDropFormat) with its import mode (GetImportMode).
//
// A data object is a 32-bit handle of its IDataObject. Until this process's
// data objects carry their native transfer record, one of the program's own
// drags names its format itself: a drag of masters (its stencil record) is
// masters, any other drag of shapes is shapes. Any other data object is
// taken in the first format of the target's paste list that it offers.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

// Format indexes of the transfer format block.
constexpr WORD kFormatShapes = 0;
constexpr WORD kFormatStyles = 1;
constexpr WORD kFormatMasters = 2;
constexpr WORD kFormatText = 3;
constexpr WORD kFormatIcon = 4;
constexpr WORD kFormatFigures = 5;
constexpr WORD kFormatOldStencil = 6;
constexpr WORD kFormatEmbedSource = 9;
constexpr WORD kFormatEmbeddedObject = 10;
constexpr WORD kFormatLinkSource = 11;
constexpr WORD kFormatLinkSourceDescriptor = 13;
constexpr WORD kFormatMetafilePicture = 19;
constexpr WORD kFormatAnsiText = 20;
constexpr WORD kLastTransferFormat = 24;

// Transfer format sets of a target.
constexpr WORD kTargetDrawing = 0;
constexpr WORD kTargetStyles = 1;
constexpr WORD kTargetStencil = 2;
constexpr WORD kTargetText = 3;  // also forced for drops into a text being edited

// Import modes.
constexpr WORD kImportPlain = 0;
constexpr WORD kImportIcon = 1;
constexpr WORD kImportLink = 2;
constexpr WORD kImportMastersOnStencil = 4;
constexpr WORD kImportNative = 0xFFFF;

constexpr ErrorCode kErrFormatNotImportable = 2905;
constexpr ErrorCode kErrNoAcceptableFormat = 926;

// What an import goes into, made from the running command.
struct TransferTarget {
    DocumentRecord* document = nullptr;
    WORD formatSet = kTargetDrawing;
    BlockRef* object = nullptr;  // page, group, master or masters list (not referenced)
    WORD pageSheet = 0;          // the sheet that receives new shapes
    BlockRef* selection = nullptr;
};

// The set of the command's target: a stencil window's masters 2, a text
// being edited 3, any drawing view (and any Automation request) 0.
WORD GetTransferFormatSet(const ActionContext* context);
struct StencilWindowRecord;
// The stencil window a command runs in, when it shows the command's document:
// a request for a document (Document.Drop) may come while another
// document's stencil window is the active one.
StencilWindowRecord* CommandStencilWindow(const ActionContext* context);

// The format and mode in which the data object is taken, and the target
// made from the context (its format set forced when given: a drop into a
// text takes set 3's list). 926 when nothing acceptable is offered. icon
// (may be null) gets the icon's METAFILEPICT block of an object shown as an
// icon.
constexpr WORD kSetOfContext = 0xFFFF;
ErrorCode ChooseDropFormat(ActionContext* context, DWORD dataObject, WORD* format, WORD* mode, TransferTarget* target,
                           HGLOBAL* icon = nullptr, WORD forcedSet = kSetOfContext);

struct IDataObject;
// A data object of another process: a native format with a static object's
// descriptor takes Embed Source when it can give it, else its picture;
// otherwise the first entry of the set's paste list that is offered and
// that an automatic choice may take (paste flags 0 or 0x200). 926 for none.
ErrorCode ChooseOfferedFormat(IDataObject* data, WORD set, WORD* format);
// The mode of the format; for an embedding whose descriptor asks for the
// icon aspect (when data and icon are given) 1 with the icon fetched, back
// to 0 when it cannot be.
WORD GetImportMode(IDataObject* data, WORD format, HGLOBAL* icon);
