#include "app/startup/ole_server_seams.h"

#include "automation/application/automation_session.h"
#include "automation/documents/document_aggregate.h"
#include "automation/proxy/proxy_server.h"
#include "ole/document_in_place.h"
#include "ole/document_server.h"
#include "ole/objects/application_object.h"
#include "ole/objects/document_object.h"
#include "ole/in_place_size.h"
#include "ole/item_monikers.h"
#include "ole/container/client_site.h"
#include "ole/container/container_dialogs.h"
#include "ole/container/link_container.h"
#include "ole/ole_module.h"
#include "ole/ole_ui_glue.h"
#include "ole/objects/server_class_factory.h"
#include "render/picture_gdi.h"
#include "shell/help/class_object_exports.h"
#include "shell/documents/open_by_name.h"
#include "shell/module_table.h"
#include "shell/windows/program_windows.h"

namespace {

// The proxy module first, then the Automation server's Application and the
// framework's registered classes (the shell's icon handler among them)
// answer for the class objects the library serves.
const ClassObjectServices kClassObjects = {&ProxyGetClassObject, &GetAutomationClassObject, &ProxyCanUnloadNow,
                                           &OleServerCanUnload};

// The objects inside drawings: their shapes' item monikers. The pictures
// that Break Link leaves come with the data exchange's object shapes.
const ClientSiteServices kClientSites = {&BuildItemMoniker, nullptr};

// A copy started for embedding opens a named file as a served document.
const ServerDocumentServices kServerDocuments = {&OpenEmbeddingFile};

// The windows' questions to the in-place session.
const InPlaceServices kInPlace = {&RenegotiateInPlaceBorderSpace, &SetInPlacePaletteBackground};

}  // namespace

void InstallInProcessServing() {
    RegisterClassObjectServices(&kClassObjects);
    InstallPictureGdiServices();  // the icon handler's icons
}

void InstallOleServerSeams() {
    RegisterModuleCreator(kModuleOleContainer, &CreateOleContainerModule);
    RegisterModuleCreator(kModuleOleUi, &CreateOleUiModule);
    InstallOleModule();  // the document objects of the application's list
    // What they make of themselves: their server objects and their
    // Automation Document; the Notes fields come with that subsystem.
    static DocumentObjectLinks links{};
    FillEmbeddedServerLinks(&links);
    links.CreateAutomationDocument = &CreateAutomationDocumentAggregate;
    links.UpdateDocumentLinks = [](DocumentRecord* d, BOOL quiet) { return UpdateDocumentLinks(d, quiet != 0); };
    RegisterDocumentObjectLinks(&links);
    RegisterInPlaceServices(&kInPlace);
    RegisterServerDocumentServices(&kServerDocuments);
    RegisterClientSiteServices(&kClientSites);
    InstallContainerDialogServices();  // Edit Links' container, Convert's object
    InstallItemMonikers();  // the links' names of the data objects' content
    InstallInPlaceSize();   // the picture of an embedding without an extent
    InstallInProcessServing();
}
