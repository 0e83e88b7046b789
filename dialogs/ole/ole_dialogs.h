// The Links (1030) and Convert (1439) commands: the OLE user-interface
// library's Edit Links dialog on the active document's link container, and
// its Convert dialog on the selection's first OLE object, whose result
// command 1440 carries out. The OLE objects come through a table filled at
// start-up.
#pragma once

#include <cstddef>
#include <string>

#include "core/base/errors.h"
#include "platform/com/ole_ui_dialogs.h"
#include "platform/types.h"

struct ActionContext;
struct OleObjectSite;  // the OLE subsystem's object of a shape

constexpr WORD kCmdLinksDialog = 1030, kCmdLinks = 1302, kCmdConvertDialog = 1439, kCmdConvert = 1440;
constexpr UINT kStrOleDataInherited = 4031, kStrNoOleLinks = 4032;

#pragma pack(push, 1)
// The parameter record of 1440.
struct ConvertRecord {
    WORD size;  // 44
    CLSID newClass;
    DWORD aspect;
    DWORD iconPicture;  // the metafile picture's handle
    DWORD iconChanged;
    DWORD resultFlags;  // CF_SELECTCONVERTTO or CF_SELECTACTIVATEAS
    // A copy of the object's user type name while 1440 runs: a handle of
    // the core's table of addresses (0 otherwise).
    DWORD userType;
    BYTE reserved[6];
};
#pragma pack(pop)
static_assert(sizeof(ConvertRecord) == 44);
static_assert(offsetof(ConvertRecord, aspect) == 18 && offsetof(ConvertRecord, userType) == 34);

// What the Convert dialog shows of an object.
struct ConvertSource {
    CLSID classId{};
    WORD format = 0;
    bool linked = false;
    HGLOBAL iconPicture = 0;
    DWORD aspect = DVASPECT_CONTENT;
    std::string userType;
    std::string label;
};

struct OleDialogServices {
    // The active document's link container (command 1302's operand), held
    // once; null when the document has no OLE links.
    ErrorCode (*GetLinkContainer)(ActionContext* context, IOleUILinkContainerA** container);
    // Marks the container as used by the Edit Links dialog, or no longer.
    void (*SetLinkContainerFlag)(IOleUILinkContainerA* container, bool inDialog);
    void (*ReleaseLinkContainer)(IOleUILinkContainerA* container);
    // The OLE object of the selection's first element, and whether its OLE
    // data is inherited from its master.
    ErrorCode (*LoadSelectionObject)(ActionContext* context, OleObjectSite** site, bool* inherited);
    // Replaces an inherited object with the shape's own copy of it.
    ErrorCode (*MakeLocalObject)(ActionContext* context, OleObjectSite** site);
    ErrorCode (*DescribeObject)(OleObjectSite* site, ConvertSource* out);
    // Releases the object and its selection element.
    void (*ReleaseObject)(OleObjectSite* site);
};
void RegisterOleDialogServices(const OleDialogServices* services);

// Whether the Edit Links dialog is up (the links of the container wait on
// it).
bool IsLinksDialogRunning();

// The Edit Links dialog on a container: 1 after OK, 0 after a cancel or a
// failure of the dialog. Help context 1030 during the run.
int RunLinksDialog(IOleUILinkContainerA* container);
// The handler of 1030: the dialog in phases 1 and 8 (4032 and a cancelled
// action without links), 1302 otherwise.
WORD LinksDialogCommand(ActionContext* context, void* parameter);
// The handler of 1439: the dialog in phase 1 (not on a repeat) and 8, 1440
// in phase 0 otherwise.
WORD RunConvertDialog(ActionContext* context, void* parameter);
