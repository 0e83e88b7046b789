// The container adapters: what the program's own commands (new, open,
// save, print, preview, zoom) hand to the container of a drawing edited in
// place, and the container's toolbar settings and background colour. The
// adapter is chosen by the container's class id, its document window's
// class or the object its document name binds to, and lives as an
// aggregate of the embedded server object.
#pragma once

#include "core/base/errors.h"
#include "platform/com/unknown.h"
#include "platform/oleaut/variant.h"
#include "platform/types.h"

struct EmbeddedServerObject;

constexpr IID IID_ContainerAdapterInterface = {0x00021A8B, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_DocObjectAdapter = {0x00021A08, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_WordAdapter = {0x00021A09, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_ExcelAdapter = {0x00021A0A, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr CLSID CLSID_PowerPointAdapter = {0x00021A16, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

// Each answers 0 for yes or done, -1 for no or failed.
struct ContainerAdapterInterface : IUnknown {
    STDMETHOD_(SHORT, ContainerCanZoom)() PURE;               // 3
    STDMETHOD_(SHORT, ContainerZoom)(double factor) PURE;     // 4 (1.0 is 100 %; -1 whole page; -2 page width)
    STDMETHOD_(SHORT, ContainerCanNew)() PURE;                // 5
    STDMETHOD_(SHORT, ContainerNew)() PURE;                   // 6
    STDMETHOD_(SHORT, ContainerCanOpen)() PURE;               // 7
    STDMETHOD_(SHORT, ContainerOpen)() PURE;                  // 8
    STDMETHOD_(SHORT, ContainerCanSave)() PURE;               // 9
    STDMETHOD_(SHORT, ContainerSave)() PURE;                  // 10
    STDMETHOD_(SHORT, ContainerCanPrint)() PURE;              // 11
    STDMETHOD_(SHORT, ContainerPrint)() PURE;                 // 12
    STDMETHOD_(SHORT, ContainerCanPrintPreview)() PURE;       // 13
    STDMETHOD_(SHORT, ContainerPrintPreview)() PURE;          // 14
    STDMETHOD_(SHORT, RefreshToolbarState)() PURE;            // 15
    STDMETHOD_(SHORT, GetBackgroundColor)(DWORD* colour) PURE;  // 16 (0x00BBGGRR)

protected:
    ~ContainerAdapterInterface() = default;
};

// Which adapter serves a container.
enum class AdapterKind { kDocObject, kWord, kExcel, kPowerPoint };

// The adapter of the server object (the choice below), made with the
// object's controlling unknown as outer; its IUnknown through out.
ErrorCode CreateContainerAdapter(EmbeddedServerObject* server, IUnknown* outer, IUnknown** out);
// The choice: the container object's class, else its document window's
// class name, else the object the container's document name binds to.
AdapterKind ChooseContainerAdapter(EmbeddedServerObject* server, bool* bindByName);

// What the application adapters ask of the foreign applications, through
// the library proxies (Automation, built after this layer). A member path
// is a list of member names from the container object (its application,
// one of its objects); the last member is called with the arguments. None
// registered: every application adapter answers -1.
struct ContainerAutomationServices {
    // 0 when the call went through (its own answer is not looked at).
    ErrorCode (*CallMember)(IUnknown* object, const CLSID* proxyClass, const char* const* path, int pathLength,
                            const VARIANT* arguments, int argumentCount, VARIANT* result);
};
void RegisterContainerAutomationServices(const ContainerAutomationServices* services);

// The entry functions: the adapter of the server object asked, -1 when
// there is none (no object, or one that answers no adapter).
SHORT ContainerCanZoom(EmbeddedServerObject* server);
SHORT ContainerZoom(EmbeddedServerObject* server, double factor);
SHORT ContainerCanNew(EmbeddedServerObject* server);
SHORT ContainerNew(EmbeddedServerObject* server);
SHORT ContainerCanOpen(EmbeddedServerObject* server);
SHORT ContainerOpen(EmbeddedServerObject* server);
SHORT ContainerCanSave(EmbeddedServerObject* server);
SHORT ContainerSave(EmbeddedServerObject* server);
SHORT ContainerCanPrint(EmbeddedServerObject* server);
SHORT ContainerPrint(EmbeddedServerObject* server);
SHORT ContainerCanPrintPreview(EmbeddedServerObject* server);
SHORT ContainerPrintPreview(EmbeddedServerObject* server);
SHORT RefreshToolbarState(EmbeddedServerObject* server);
SHORT GetContainerBackgroundColor(EmbeddedServerObject* server, DWORD* colour);
// The toolbar settings the adapter knows (each 1 or 0; the metric as it
// is), the others left; always -1.
SHORT GetContainerToolbarState(EmbeddedServerObject* server, SHORT* colourButtons, SHORT* largeButtons,
                               SHORT* toolTips, LONG* buttonMetric);
// The limits of the application adapters' zoom: the word processor's 0.1
// to 2.0, the others' 0.1 to 4.0 (factor -1 and -2 are the word
// processor's whole page and page width).
double LimitContainerZoom(AdapterKind kind, double factor);

// The program's commands while it serves in place: the adapter of the
// server object edited in place asked (none in place: the program's own
// behaviour, as each says).
// 0 when the container zooms for the program; -1 when it cannot or
// nothing is in place.
int InPlaceContainerCanZoom();
// The container refuses a preview (nothing in place: false).
bool InPlaceContainerRefusesPreview();
ErrorCode InPlaceContainerPrintPreview();
// An embedding session: a drawing edited in place; whether its container
// lets the program save, and the save the container makes.
bool HasEmbeddingSession();
bool EmbeddingSessionMaySave();
ErrorCode EmbeddingSessionSave();
