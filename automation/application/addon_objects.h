// The Addon object and the Addons collection: the add-ons the add-on
// manager knows, in its list order, found by position or by name (case
// ignored), run, asked whether they can run, and add-on libraries added
// from the add-on folders only. Nothing here is a request: the members ask
// the add-on manager, which is built after this library and reached
// through a table that start-up fills.
#pragma once

#include "automation/base/automation_object.h"
#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeAddon = 31;
constexpr DWORD kObjectTypeAddons = 32;
constexpr IID IID_PlexaAddon = {0x000D0718, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaAddons = {0x000D0719, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kAddonTable;   // 6 members
extern const InterfaceTable kAddonsTable;  // 5 members

constexpr WORD kNoAddon = 0xFFFF;

// What the objects ask of the add-on manager. None registered: no add-on is
// known, and Add loads nothing (1212).
struct AddonManagerServices {
    // The add-ons in list order (named ones, hidden ones too); kNoAddon at the end.
    WORD (*FirstAddon)();
    WORD (*NextAddon)(WORD index);
    bool (*IsKnownAddon)(WORD index);
    int (*GetAddonNameLength)(WORD index);
    // The display text cut to fit the buffer with its terminator.
    int (*GetAddonName)(WORD index, char* buffer, int size);
    WORD (*FindAddonByName)(const char* text);
    bool (*IsAddonEnabled)(WORD index);
    void (*RunAddon)(WORD index, const char* arguments);
    // Loads only from the configured add-on folders (3121 for any other
    // path); taken is false when the file gave no add-on.
    WORD (*LoadAddonLibrary)(const char* path, bool* taken);
};
void RegisterAddonManagerServices(const AddonManagerServices* services);
const AddonManagerServices* AddonManagerTable();

class AddonObject final : public AutomationObject {
public:
    // An index the manager does not know closes the session (the factory
    // then answers 1212).
    AddonObject(WORD index, IUnknown* outer);
    WORD AddonIndex() const { return index_; }
    bool AcceptsEventCode(WORD) override { return false; }

private:
    WORD index_;
};

class AddonsObject final : public AutomationObject {
public:
    explicit AddonsObject(IUnknown* outer);
    bool AcceptsEventCode(WORD) override { return false; }
};

WORD GetAddonObject(WORD index, REFIID iid, IUnknown* outer, void** out);
WORD GetAddonsObject(REFIID iid, IUnknown* outer, void** out);
