// The master source object: what kind of shape the master that a tool or a
// drop is to place holds, and an OLE data object carrying it: the current
// master source (the stencil window whose selected master was announced
// last) or the document's built-in or universal connector master.
#pragma once

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "model/services/shape_services.h"
#include "platform/com/unknown.h"
#include "platform/types.h"

struct DocumentRecord;

constexpr CLSID CLSID_MasterSource = {0x00021A0F, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr WORD kMasterSourceCurrent = 0, kMasterSourceBuiltIn = 1, kMasterSourceUniversal = 2;
constexpr ErrorCode kErrNoMasterSource = 65535;

// The interface (IID_IConnectorMasterSource), in its slot order after the
// three shared ones.
struct IMasterSource : IUnknown {
    STDMETHOD_(DWORD, MasterSourceAvailable)() PURE;       // 3
    STDMETHOD_(DWORD, MasterSourceIsSingle)() PURE;        // 4
    STDMETHOD_(DWORD, MasterSourceIsWalking)() PURE;       // 5
    STDMETHOD_(DWORD, MasterSourceDynFeedback)() PURE;     // 6
    STDMETHOD_(DWORD, MasterSourceWalkPreference)() PURE;  // 7
    // A referenced data object carrying the master; null on failure.
    STDMETHOD_(WORD, GetMasterDataObject)(IUnknown** out) PURE;  // 8
    STDMETHOD_(WORD, ReleaseMasterDataObject)(IUnknown* object) PURE;  // 9

protected:
    ~IMasterSource() = default;
};

// What the stencil windows and the OLE layer give the object. With nothing
// registered no window is a live source and no data object can be made.
struct MasterDataServices {
    // Whether the window is a stencil window of this copy with a selection.
    DWORD (*IsMasterSourceWindow)(DWORD window);
    ErrorCode (*GetDragDataObject)(DWORD window, IUnknown** out, DWORD* cookie);
    ErrorCode (*CreateMasterDataObject)(DocumentRecord* document, WORD master, IUnknown** out);
    void (*NotifyDragSourceWindow)(DWORD window, IUnknown* object, DWORD cookie);
};
void RegisterMasterDataServices(const MasterDataServices* services);

// The announced master selection when its window is a live source of this
// copy; otherwise none. Another running copy's announcement is data.
CurrentMasterSelection LiveMasterSelection(CurrentMasterSelection announced);

// mode: 0 the current master source, 1 the built-in connector, 2 the
// universal one. A null out releases the object at once.
ErrorCode NewSheetCOMObject(BlockRef* sheet, WORD mode, IMasterSource** out);
// Bit 0 of the current master selection's kind.
DWORD CurrentMasterIsSingle();
