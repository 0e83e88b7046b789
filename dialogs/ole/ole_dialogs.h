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
#include "shell/documents/dropped_files.h"  // 1303 and its from-file choice

struct ActionContext;
struct OleObjectSite;  // the OLE subsystem's object of a shape

constexpr WORD kCmdInsertObjectDialog = 1031, kCmdLinksDialog = 1030, kCmdLinks = 1302, kCmdConvertDialog = 1439, kCmdConvert = 1440;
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

// Insert choice flags (the Insert Object dialog's own).
constexpr DWORD kInsertNew = 0x2;
constexpr DWORD kInsertLink = 0x8;
constexpr DWORD kInsertAsIcon = 0x10;
constexpr ErrorCode kErrNoInsertChoice = 2101;  // neither a class nor a file chosen

#pragma pack(push, 1)
// The parameter record of 1303 (a dropped file fills its first fields):
// what the inserting command hands over (from the Insert Object dialog or
// for a fixed class).
struct InsertChoice {
    WORD reserved;
    CLSID classId;
    OLECHAR fileName[265];
    DWORD flags;
    WORD shapeId;        // written by the inserting command afterwards
    DWORD iconPicture;   // METAFILEPICT handle for the icon display, or 0
    DWORD noShow;        // non-zero: a new object is not shown after creation
};
#pragma pack(pop)
static_assert(offsetof(InsertChoice, classId) == 2);
static_assert(offsetof(InsertChoice, fileName) == 18);
static_assert(offsetof(InsertChoice, flags) == 548);
static_assert(offsetof(InsertChoice, shapeId) == 552);
static_assert(offsetof(InsertChoice, iconPicture) == 554);
static_assert(offsetof(InsertChoice, noShow) == 558 && sizeof(InsertChoice) == 562);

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
// The handler of 1031: the Insert Object dialog in phase 1 (not on a
// repeat) and 8, its choice carried out by 1303 in phase 1; 1303 in phase
// 0 otherwise.
WORD InsertObjectDialogCommand(ActionContext* context, void* parameter);
// The handler of 1030: the dialog in phases 1 and 8 (4032 and a cancelled
// action without links), 1302 otherwise.
WORD LinksDialogCommand(ActionContext* context, void* parameter);
// The handler of 1439: the dialog in phase 1 (not on a repeat) and 8, 1440
// in phase 0 otherwise.
WORD RunConvertDialog(ActionContext* context, void* parameter);
