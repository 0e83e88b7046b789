// The Automation server's state in this process: the session that holds the
// Application object, the class object other programs start the program
// through ("/Automation"), the registration of the Application as the
// active object, the lists the objects and events keep, and the program's
// own type library.
#pragma once

#include <string>

#include "platform/com/unknown.h"
#include "platform/oleaut/typeinfo.h"
#include "platform/types.h"

class AutomationObject;

constexpr WORD kErrAutoInitFailed = 1200;
constexpr WORD kErrAutoQueueFailed = 1201;
constexpr DWORD kMsgActiveObject = 2208;  // an Application registered as the active object

// Active-object modes.
constexpr WORD kActiveKeep = 0;
constexpr WORD kActiveRegister = 1;
constexpr WORD kActiveRevoke = 2;

// What the events give the session, built with the event lists. None
// registered: the Application's registration events are not fired.
struct AutomationEventServices {
    void (*FireApplicationEvent)(WORD code, DWORD value);
};
void RegisterAutomationEventServices(const AutomationEventServices* services);

// One per process while it lives.
struct AutomationSession {
    IUnknown* classObject = nullptr;  // when started for automation
    IUnknown* application = nullptr;  // held once
    DWORD creating = 0;
    DWORD activating = 0;
    AutomationObject* liveObjects = nullptr;
    AutomationObject* eventHolders = nullptr;
    WORD suspendCount = 0;
    std::string eventInfo;  // the info text of the event being fired
    DWORD eventSequence = 0;
    LCID locale = 1033;
    UINT_PTR timer = 0;
};

// Null while there is none.
AutomationSession* CurrentAutomationSession();
// Makes the session (registering the class object when the program was
// started for automation), the Application object when asked, and brings
// its active-object registration to the mode (kActiveKeep: unchanged).
WORD EnsureAutomationSession(bool makeApplication, WORD mode);
// Fires 0x1010, revokes, releases the Application and the class object and
// ends the session; nothing without one.
void DestroyAutomationSession();
// With a session: registers (1) or revokes (2) the Application as the active object.
void UpdateActiveObject(WORD mode);
// The 2208 message. From this copy's frame it has no window: this copy
// registers. Another copy's registration comes over the copies' channel
// (fromOtherCopy): this copy revokes. A window in the message, this copy's
// frame or any other, changes nothing: a handle from elsewhere is no
// copy's announcement.
void OnActiveObjectMessage(bool fromOtherCopy, DWORD window);
// Tells the other copies that this copy's Application is now the active object.
void SetActiveObjectBroadcaster(void (*broadcast)());

// Accessors: null without a session.
AutomationObject** GetLiveObjectList();
AutomationObject** GetEventHolderList();
WORD* GetEventSuspendCount();
DWORD* GetEventSequenceNumber();
// The info text, the session made (without Application) when there is none; null when that fails.
std::string* GetEventInfoText();
// The locale the objects build their type information for (1033 without session).
LCID AutomationLocale();

// The session's Application object (the session made when there is none),
// AddRef'd into out as the interface asked; 1212 when it cannot be had.
WORD GetSessionApplication(REFIID iid, void** out);

// The class object of "/Automation": made and registered for single use as
// a local server; 1200 when that fails.
WORD RegisterApplicationClassObject(IUnknown** out);
// The library's class objects: the Application's while the program was
// started for automation, and the framework's classes.
HRESULT GetAutomationClassObject(REFCLSID clsid, REFIID iid, void** out);

// Before an add-on runs or an add-on program starts: the session and its
// Application, registered as the active object, so a client finds it.
void PrepareAutomationServer();

// The program's own type library: the member tables of the main library's
// model, looked up by interface id. The locale is not used.
HRESULT LoadTypeLibFromModule(REFIID iid, LCID locale, ITypeInfo** out);
