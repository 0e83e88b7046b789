#include "app/startup/waiting_services.h"

#include <iterator>

namespace {

// By table and slot. "not joined": built code
// reaches the slot but start-up has no filler for it yet (see each row).
const WaitingSlot kWaiting[] = {
    {"AddonAutomationServices", 8, "PrepareAutomationServer", "Automation"},
    {"AvailabilityServices", 0, "IsMailAvailable", "mail"},
    {"AvailabilityServices", 1, "CanLoadNotesLibrary", "Notes fields"},
    {"ClassObjectServices", 0, "GetProxyClassObject", "Automation"},
    {"ClassObjectServices", 2, "AnyProxyObjectsAlive", "Automation"},
    {"CustomPropertyServices", 0, "CollectItems", "add-ons"},
    {"CustomPropertyServices", 1, "StoreItems", "add-ons"},
    {"DataChangeServices", 0, "GetDelayOverride", "Automation"},
    {"EditBodyServices", 8, "IsSelectionUncopyable", "OLE"},
    {"EditBodyServices", 13, "RunPasteSpecialDialog", "OLE"},
    {"DocumentCommandServices", 0, "IsServingEmbedding", "OLE"},
    {"DocumentCommandServices", 1, "IsEditingInPlace", "OLE"},
    {"DocumentCommandServices", 2, "ContainerLacksData", "OLE"},
    {"DocumentCommandServices", 3, "GetContainerName", "OLE"},
    {"DocumentCommandServices", 4, "RenderClipboardData", "OLE"},
    {"DocumentCommandServices", 5, "IsNoPromptOnClose", "Automation"},
    {"DocumentFunctionServices", 2, "GetNotesFieldSource", "Notes fields"},
    {"DocumentObjectLinks", 0, "CreateEmbeddedServerObject", "OLE"},
    {"DocumentObjectLinks", 1, "NextServerObject", "OLE"},
    {"DocumentObjectLinks", 2, "CallServerSlot", "OLE"},
    {"DocumentObjectLinks", 3, "CreateAutomationDocument", "Automation"},
    {"DocumentObjectLinks", 4, "ConvertEarlierNotesLink", "Notes fields"},
    {"DocumentObjectLinks", 5, "GetNotesFields", "Notes fields"},
    {"DocumentObjectLinks", 6, "CopyNotesNote", "Notes fields"},
    {"DocumentOleServices", 0, "CloseSheetObjects", "OLE"},
    {"DocumentOleServices", 1, "HasEmbeddedChanges", "OLE"},
    {"DocumentOleServices", 3, "FireWindowEvent", "Automation"},
    // Which of an opened stencil's master views are made ready is not
    // given; the stencil windows make theirs when they open.
    {"DocumentOpenServices", 4, "PrepareStencilViews", "not joined"},
    {"DocumentOpenServices", 5, "FireDocumentAdded", "Automation"},
    {"DocumentSaveServices", 4, "SaveOleObjects", "OLE"},
    {"DocumentShellServices", 13, "AreDateUpdatesSuspended", "Automation"},
    {"DocumentSummaryServices", 6, "GetContainerDocName", "OLE"},
    {"DoubleClickServices", 0, "FillOleVerbList", "OLE"},
    {"EventCellServices", 1, "QueueOpenObject", "OLE"},
    {"FileSaveServices", 0, "HasEmbeddingSession", "OLE"},
    {"FileSaveServices", 1, "SessionMaySave", "OLE"},
    {"FileSaveServices", 2, "SessionSave", "OLE"},
    {"FileSaveServices", 11, "SaveIntoContainer", "OLE"},
    {"FileSaveServices", 21, "FireDocumentEvent", "Automation"},
    {"FormulaActionServices", 2, "BuildAddonCommandLine", "Automation"},
    {"GeometryModelServices", 17, "SuspendEvents", "Automation"},
    {"GeometryModelServices", 18, "ResumeEvents", "Automation"},
    {"GeometryModelServices", 19, "FireShapeAdded", "Automation"},
    {"HelpModeServices", 2, "TellInPlaceContainer", "OLE"},
    {"InPlaceBorderServices", 0, "ContainerClipRect", "OLE"},
    {"InPlaceServices", 0, "RenegotiateBorderSpace", "OLE"},
    {"InPlaceServices", 1, "SetPaletteBackground", "OLE"},
    {"MailSender", 0, "SendDocuments", "mail"},
    {"MailSender", 1, "CmcSendDocuments", "mail"},
    {"MasterServices", 1, "DropSheetCache", "OLE"},
    {"MasterServices", 4, "SuspendAutomationEvents", "Automation"},
    {"MergeServices", 8, "SaveShapeOleObject", "OLE"},
    {"MergeServices", 9, "CloseOleObjectsUnder", "OLE"},
    {"MergeServices", 11, "MergeDocumentLinks", "OLE"},
    {"MergeServices", 13, "HasEvents", "Automation"},
    {"MergeServices", 14, "FireEvent", "Automation"},
    {"MergeServices", 15, "SuspendEvents", "Automation"},
    {"MergeServices", 16, "ResumeEvents", "Automation"},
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
    {"ObjectCommandServices", 0, "BuildVerbMenu", "OLE"},
    {"ObjectCommandServices", 1, "OpenObject", "OLE"},
    {"OleDialogServices", 0, "GetLinkContainer", "OLE"},
    {"OleDialogServices", 1, "SetLinkContainerFlag", "OLE"},
    {"OleDialogServices", 2, "ReleaseLinkContainer", "OLE"},
    {"OleDialogServices", 3, "LoadSelectionObject", "OLE"},
    {"OleDialogServices", 4, "MakeLocalObject", "OLE"},
    {"OleDialogServices", 5, "DescribeObject", "OLE"},
    {"OleDialogServices", 6, "ReleaseObject", "OLE"},
    {"OpenDocumentServices", 20, "FireDocumentEvents", "Automation"},
    {"PageEditingServices", 6, "FirePageEvent", "Automation"},
    {"PageViewServices", 4, "IsEmbeddedNotOpen", "OLE"},
    {"PreviewServices", 1, "ContainerRefusesPreview", "OLE"},
    {"PreviewServices", 2, "ContainerPrintPreview", "OLE"},
    {"RecalcServices", 2, "IsScreenUpdatingOff", "Automation"},
    // The origins a document keeps for a page without a Ruler & Grid row
    // (older drawings); no document keeps them yet.
    {"RulerGridServices", 0, "GetPageRulerOrigins", "not joined"},
    {"RecalcServices", 3, "SetScreenUpdating", "Automation"},
    {"StyleCommandServices", 0, "FireStyleEvent", "Automation"},
    {"ShapeEditingServices", 2, "CloseOleObjectsUnder", "OLE"},
    {"SheetModelServices", 2, "DeliverToWindowsTest", "OLE"},  // the served document's answer; others deliver
    {"SheetModelServices", 6, "AreDocumentEventsOff", "Automation"},
    {"SheetModelServices", 9, "UpdateOleViews", "OLE"},
    {"SheetModelServices", 10, "UpdateOleObjects", "OLE"},
    {"SheetModelServices", 11, "AreAutomationEventsRegistered", "Automation"},
    {"SheetModelServices", 12, "DeliverAutomationEvent", "Automation"},
    {"StatusBarServices", 20, "SetContainerStatusText", "OLE"},
    {"ShapeReportServices", 0, "ReadReportOptions", "data exchange"},
    {"ShapeReportServices", 1, "WriteReportOptions", "data exchange"},
    {"ShapeDeleteEventServices", 0, "HasEventListeners", "Automation"},
    {"ShapeDeleteEventServices", 1, "FireSelectionEvent", "Automation"},
    {"ViewDialogServices", 1, "ContainerCanZoom", "OLE"},
    // No formula context is pushed with cursors of its own yet.
    {"ValueCursorServices", 0, "Bind", "not joined"},
    {"ValueCursorServices", 1, "Release", "not joined"},
    {"WindowEventServices", 0, "FireWindowEvent", "Automation"},
};

// By id.
const WaitingCommand kWaitingCommands[] = {
    {1031, "Insert Object", "OLE"},
    {1247, "Lotus Notes Fields (add a link)", "Notes fields"},
    {1249, "Lotus Notes Fields (change a link)", "Notes fields"},
    {1302, "Edit Links", "OLE"},
    {1303, "Insert Object", "OLE"},
    {1313, "Custom Properties", "data exchange"},
    {1336, "Shape Report", "data exchange"},
    {1440, "Convert", "OLE"},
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
