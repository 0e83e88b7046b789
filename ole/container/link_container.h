// The links of a drawing: the document's link container, which the Edit
// Links and Update Links dialogs walk and change, and the update of a
// document's automatic links when it opens. A link is named to the dialogs
// by its client site.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/com/ole_ui_dialogs.h"

class ClientSite;
struct DocumentRecord;

// The document's container, filled from its link objects (the sites of the
// selection's shapes marked selected), with a reference; null when the
// document has no link. alwaysUpdate 1: made for the Links command.
IOleUILinkContainerA* CreateLinkContainer(BlockRef* selection, DocumentRecord* document, bool alwaysUpdate,
                                          void* undoContext);
// Failing methods show their alerts from now on.
void SetLinkContainerFlag(IOleUILinkContainerA* container, bool value);
// 1 when quiet and an automatic link is out of date; else the out-of-date
// automatic links are updated and 0 is answered. Links to objects of the
// static picture class become pictures first.
DWORD UpdateDocumentLinks(DocumentRecord* document, bool quiet);

// The parts of a link source's display name, each under 265 characters.
constexpr ULONG kMaxLinkPart = 265;
