#include "app/startup/waiting_services.h"

#include <iterator>

namespace {

// By table and slot. "not joined": built code
// reaches the slot but start-up has no filler for it yet (see each row).
const WaitingSlot kWaiting[] = {
    {"AvailabilityServices", 0, "IsMailAvailable", "mail"},
    {"AvailabilityServices", 1, "CanLoadNotesLibrary", "Notes fields"},
    // Break Link's picture in place of the object: the data exchange's object shapes.
    {"ClientSiteServices", 1, "ConvertOleShapeToPicture", "data exchange"},
    // The application adapters' calls into a word processor, a spreadsheet
    // or a presentation program: the library proxies of foreign objects are
    // built (automation/proxy/library_proxy), the call through them is not.
    {"ContainerAutomationServices", 0, "CallMember", "not joined"},
    {"DocumentFunctionServices", 2, "GetNotesFieldSource", "Notes fields"},
    {"DocumentObjectLinks", 4, "ConvertEarlierNotesLink", "Notes fields"},
    {"DocumentObjectLinks", 5, "GetNotesFields", "Notes fields"},
    {"DocumentObjectLinks", 6, "CopyNotesNote", "Notes fields"},
    // Which of an opened stencil's master views are made ready is not
    // given; the stencil windows make theirs when they open.
    {"DocumentOpenServices", 4, "PrepareStencilViews", "not joined"},
    // The container frames that in-place activation keeps.
    {"ModalStateServices", 1, "EnableContainerModeless", "OLE"},
    {"MailSender", 0, "SendDocuments", "mail"},
    {"MailSender", 1, "CmcSendDocuments", "mail"},
    {"MasterServices", 1, "DropSheetCache", "OLE"},
    {"NotesTransferServices", 0, "HoldsNote", "Notes fields"},
    {"NotesTransferServices", 1, "GetNote", "Notes fields"},
    {"NotesTransferServices", 2, "GetDocAction", "Notes fields"},
    {"NotesTransferServices", 3, "SetDocInfo", "Notes fields"},
    {"MergeServices", 11, "MergeDocumentLinks", "Notes fields"},  // the links of blocks 61 and 62
    // The name lists' own undo entries: no caller hands the lists a log yet.
    {"NameUndoServices", 0, "GetUndoMark", "not joined"},
    {"NameUndoServices", 1, "UndoToMark", "not joined"},
    {"NameUndoServices", 2, "AppendUndoEntry", "not joined"},
    {"NameUndoServices", 3, "DropUndoEntries", "not joined"},
    {"NotesLinkServices", 0, "ListFormFields", "Notes fields"},
    {"NotesLinkServices", 1, "OpenLinks", "Notes fields"},
    {"NotesLinkServices", 2, "ResetLinks", "Notes fields"},
    {"NotesLinkServices", 3, "NextLink", "Notes fields"},
    {"NotesLinkServices", 4, "ReadLink", "Notes fields"},
    {"NotesLinkServices", 5, "ReleaseLinks", "Notes fields"},
    // The origins a document keeps for a page without a Ruler & Grid row
    // (older drawings); no document keeps them yet.
    {"RulerGridServices", 0, "GetPageRulerOrigins", "not joined"},
    {"SheetModelServices", 2, "DeliverToWindowsTest", "OLE"},  // the served document's answer; others deliver
    // No formula context is pushed with cursors of its own yet.
    {"ValueCursorServices", 0, "Bind", "not joined"},
    {"ValueCursorServices", 1, "Release", "not joined"},
};

// By id.
const WaitingCommand kWaitingCommands[] = {
    {1247, "Lotus Notes Fields (add a link)", "Notes fields"},
    {1249, "Lotus Notes Fields (change a link)", "Notes fields"},
    {1491, "Open in PLEXA", "OLE"},
};

}  // namespace

const WaitingSlot* WaitingSlots(size_t* count) {
    *count = std::size(kWaiting);
    return kWaiting;
}

const WaitingCommand* WaitingCommands(size_t* count) {
    *count = std::size(kWaitingCommands);
    return kWaitingCommands;
}
