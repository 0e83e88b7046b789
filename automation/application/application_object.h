// The Application object: the root of the Automation model, which other
// programs get from the class object or as the active object and every
// object returns from its `Application` member. Its members read the active
// document, page and window through the request road, run the program's
// commands, and give the program-wide settings that Automation may change
// (screen updating, the data-change delay, the alert answer, custom menus
// and toolbars).
#pragma once

#include "automation/base/automation_object.h"
#include "platform/oleaut/typeinfo.h"

extern const InterfaceTable kApplicationTable;  // 68 members in slot order
constexpr IID IID_PlexaApplicationModel = {0x000D0700, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};

class AutomationApplication final : public AutomationObject {
public:
    explicit AutomationApplication(IUnknown* outer);
    ~AutomationApplication() override;
    bool AcceptsEventCode(WORD code) override;
    // Mode 1 registers the object as the active object of its class (the
    // other copies told first), mode 2 revokes; events 0x1004 and 0x1008
    // only when the registration changed.
    void RegisterApplicationActive(WORD mode);
    bool IsRegisteredActive() const { return activeCookie_ != 0; }

private:
    DWORD activeCookie_ = 0;
};

// A live Application with the same controlling unknown is reused (with an
// outer only IUnknown may be asked for); 1212 when it cannot be made.
WORD CreateApplicationObject(IUnknown* outer, REFIID iid, void** out);

// What the Application's settings give the rest of the program.
bool IsScreenUpdatingSwitchedOff();
void SwitchScreenUpdating(bool on);
// The data-change delay set by `OnDataChangeDelay`: false when none is set
// (the setting holds), else the delay (0: at once).
bool GetDataChangeDelayOverride(DWORD* milliseconds);
// Flags the Automation members set around their commands: documents close
// without asking to save, and date fields stop being stamped.
bool IsNoPromptOnClose();
void SetNoPromptOnClose(bool on);
bool AreDateUpdatesSuspended();
void SuspendDateUpdates(bool on);
// Back to the start (tests, shut-down).
void ResetApplicationSettings();
