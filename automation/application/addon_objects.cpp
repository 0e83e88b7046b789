/*
 * Gives automation clients the program's add-ons, as a collection object and one object per
 * add-on. An add-on object holds only the manager's index; names, state, loading and running are
 * asked of the registered service table at each call. Clients count add-ons by position from 1,
 * which the walk over the manager's list translates to and from its indexes. The member tables at
 * the end tie names and numbers to the functions, and the two Get functions hand out a live object
 * where one fits before making a new one.
 */
#include "automation/application/addon_objects.h"

#include <cctype>
#include <cstring>
#include <string>
#include <iterator>
#include <new>
#include <vector>

#include "automation/base/document_content_object.h"
#include "automation/base/member_results.h"
#include "automation/base/object_members.h"
#include "automation/base/model_objects.h"
#include "core/base/service_tables.h"
#include "platform/oleaut/variant.h"
#include "shell/actions/action_queue.h"

namespace {
// Null until the services are registered. The code below checks both the table and the single
// function before a call, so a missing service gives an empty result or an error.
const AddonManagerServices* g_manager = nullptr;
constexpr int kArgumentField = 128;
constexpr int kPathField = 265;
}  // namespace
PLEXA_SERVICE_TABLE(AddonManagerServices, g_manager);

void RegisterAddonManagerServices(const AddonManagerServices* services) { g_manager = services; }
const AddonManagerServices* AddonManagerTable() { return g_manager; }

namespace {

// Calls visit with the manager's index and the position counted from 1, until visit returns true.
// Indexes may have gaps: 0, 3 and 5 would have the positions 1, 2 and 3. False means that no
// add-on was taken, or that there is no manager to ask.
template <typename Visit>
bool WalkAddons(Visit visit) {
    const AddonManagerServices* m = g_manager;
    if (!m || !m->FirstAddon || !m->NextAddon) return false;
    WORD position = 0;
    for (WORD i = m->FirstAddon(); i != kNoAddon; i = m->NextAddon(i))
        if (visit(i, ++position)) return true;
    return false;
}

WORD FindByName(const char* text) {
    return g_manager && g_manager->FindAddonByName ? g_manager->FindAddonByName(text) : kNoAddon;
}

}  // namespace

AddonObject::AddonObject(WORD index, IUnknown* outer)
    : AutomationObject(outer, &kAddonTable, &IID_PlexaAddon, kObjectTypeAddon), index_(index) {
    // Without a session there is nothing to close. An object made for an index the manager does
    // not know gives up its session at once.
    if (GetSessionId() == kNoSession) return;
    if (!g_manager || !g_manager->IsKnownAddon || !g_manager->IsKnownAddon(index)) CloseSession();
}

AddonsObject::AddonsObject(IUnknown* outer)
    : AutomationObject(outer, &kAddonsTable, &IID_PlexaAddons, kObjectTypeAddons) {}

namespace {
// The key is the address of the index handed to GetAddonObject. The cast holds because the search
// there is for objects of the add-on type.
bool SameAddon(AutomationObject* object, const void* key) {
    return static_cast<AddonObject*>(object)->AddonIndex() == *static_cast<const WORD*>(key);
}
}  // namespace

WORD GetAddonObject(WORD index, REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // True means the request is settled, and e is then the result to return; only otherwise is a
    // new object made.
    if (ReuseLiveObject(kObjectTypeAddon, outer, &SameAddon, &index, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) AddonObject(index, outer), iid, out);
}

WORD GetAddonsObject(REFIID iid, IUnknown* outer, void** out) {
    *out = nullptr;
    WORD e = 0;
    // No comparison is passed, since the collection has no key to tell one from another.
    if (ReuseLiveObject(kObjectTypeAddons, outer, nullptr, nullptr, iid, out, &e)) return e;
    return PublishNewObject(new (std::nothrow) AddonsObject(outer), iid, out);
}

// ---- The members ----

namespace {

#define MEMBER(name) HRESULT name(void* object, VARIANT* args, UINT, VARIANT* result, EXCEPINFO*)

using namespace object_members;

AutomationObject* Base(void* object) { return static_cast<AutomationObject*>(object); }
AddonObject* Addon(void* object) { return static_cast<AddonObject*>(Base(object)); }


// ---- Addon ----

MEMBER(GetName) {
    (void)args;
    AddonObject* o = Addon(object);
    const AddonManagerServices* m = g_manager;
    const int length = m && m->GetAddonNameLength ? m->GetAddonNameLength(o->AddonIndex()) : 0;
    // One byte more than the length, all zero: a name of 5 characters gets 6 bytes, and a missing
    // service or a length of 0 leaves an empty string.
    std::vector<char> name(static_cast<size_t>(length > 0 ? length : 0) + 1, '\0');
    if (m && m->GetAddonName && length > 0) m->GetAddonName(o->AddonIndex(), name.data(), length + 1);
    ResultText(o, result, name.data());
    RunDeferredActions();
    return S_OK;
}

MEMBER(GetIndex) {
    (void)args;
    AddonObject* o = Addon(object);
    // Positions start at 1, so 0 can stand for an add-on the walk did not meet; that raises an
    // error below.
    WORD index = 0;
    WalkAddons([&](WORD i, WORD at) {
        if (i != o->AddonIndex()) return false;
        index = at;
        return true;
    });
    EndWith(o, index ? WORD{0} : kErrAutoException);
    return ResultI2(result, index);
}

// Never an error, and no deferred actions: true is -1.
MEMBER(GetEnabled) {
    (void)args;
    AddonObject* o = Addon(object);
    const bool enabled = g_manager && g_manager->IsAddonEnabled && g_manager->IsAddonEnabled(o->AddonIndex());
    return ResultBool(result, enabled);
}

MEMBER(Run) {
    (void)result;
    AddonObject* o = Addon(object);
    char arguments[kArgumentField] = {};
    AnsiFieldCut(args[0].bstrVal, arguments, sizeof arguments);
    if (g_manager && g_manager->RunAddon) g_manager->RunAddon(o->AddonIndex(), arguments);
    return S_OK;
}

// ---- Addons ----

HRESULT AddonResult(AutomationObject* o, WORD index, VARIANT* result) {
    IDispatch* made = nullptr;
    const WORD e = GetAddonObject(index, IID_IDispatch, nullptr, reinterpret_cast<void**>(&made));
    EndWith(o, e);
    return ResultDispatch(result, e ? nullptr : made);
}

MEMBER(GetItem) {
    AutomationObject* o = Base(object);
    const VARIANT& v = ArgumentValue(args[0]);
    WORD index = kNoAddon;
    BSTR text = nullptr;
    // Text is looked up by name only; any other argument is taken as a position. Whatever leads to
    // no add-on leaves kNoAddon, which ends as a bad parameter.
    if (ArgumentString(v, &text)) {
        std::string name;
        if (AnsiOf(text, &name) && !name.empty()) index = FindByName(name.c_str());
    } else if (const WORD position = ArgumentPosition(v)) {
        // With the manager's indexes 0, 3 and 5, position 2 gives index 3.
        WalkAddons([&](WORD i, WORD at) {
            if (at != position) return false;
            index = i;
            return true;
        });
    }
    if (index == kNoAddon) {
        EndWith(o, kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    return AddonResult(o, index, result);
}

MEMBER(GetCount) {
    (void)args;
    WORD count = 0;
    // Returning false after counting keeps the walk going to the end.
    WalkAddons([&](WORD, WORD) { return ++count, false; });
    RunDeferredActions();
    (void)object;
    return ResultI2(result, count);
}

// Only the add-on folders are loaded from: the manager refuses any other
// path (3121) and that error is raised.
MEMBER(Add) {
    AutomationObject* o = Base(object);
    char path[kPathField] = {};
    AnsiFieldCut(args[0].bstrVal, path, sizeof path);
    // The cast matters: toupper is undefined for the negative values that a char above 127 can
    // have.
    for (char* c = path; *c; ++c) *c = static_cast<char>(std::toupper(static_cast<unsigned char>(*c)));
    if (!path[0] || !g_manager || !g_manager->LoadAddonLibrary) {
        EndWith(o, path[0] ? kErrAutoCannotCreate : kErrAutoBadParameter);
        return ResultDispatch(result, nullptr);
    }
    bool taken = false;
    WORD e = g_manager->LoadAddonLibrary(path, &taken);
    // The manager can report no error and still not have taken the library; the client gets an
    // error then too.
    if (!e && !taken) e = kErrAutoBadParameter;
    if (e) {
        EndWith(o, e);
        return ResultDispatch(result, nullptr);
    }
    const WORD index = FindByName(path);
    // A library that loaded but is not found under this path ends without an error and with an
    // empty object.
    if (index == kNoAddon) {
        EndWith(o, 0);
        return ResultDispatch(result, nullptr);
    }
    return AddonResult(o, index, result);
}

#undef MEMBER

constexpr WORD kGet = INVOKE_FUNC | INVOKE_PROPERTYGET;
constexpr WORD kCall = INVOKE_FUNC | INVOKE_PROPERTYGET;
const MemberParam kArgString[] = {{"ArgString", VT_BSTR, PARAMFLAG_FIN}};
const MemberParam kNameOrIndex[] = {{"NameOrIndex", VT_VARIANT, PARAMFLAG_FIN}};
const MemberParam kFileName[] = {{"FileName", VT_BSTR, PARAMFLAG_FIN}};

#define NONE nullptr, 0
#define PARAMS(p) p, static_cast<WORD>(std::size(p))

// The number after the name is the dispatch id. Id 0 is the default member, so an add-on used as a
// value gives its Name.
const MemberEntry kAddonMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeAddon>},
    {"Name", 0, kGet, NONE, VT_BSTR, &GetName},
    {"Index", 3, kGet, NONE, VT_I2, &GetIndex},
    {"Enabled", 4, kGet, NONE, VT_BOOL, &GetEnabled},
    {"Run", 5, kCall, PARAMS(kArgString), VT_VOID, &Run},
};
static_assert(std::size(kAddonMembers) == 6);

// Item has id 0 here, so a client can index the collection directly without naming Item.
const MemberEntry kAddonsMembers[] = {
    {"Application", 1, kGet, NONE, VT_DISPATCH, &GetApplication},
    {"ObjectType", 2, kGet, NONE, VT_I2, &GetObjectType<kObjectTypeAddons>},
    {"Item", 0, kGet, PARAMS(kNameOrIndex), VT_DISPATCH, &GetItem},
    {"Count", 3, kGet, NONE, VT_I2, &GetCount},
    {"Add", 4, kCall, PARAMS(kFileName), VT_DISPATCH, &Add},
};
static_assert(std::size(kAddonsMembers) == 5);

#undef NONE
#undef PARAMS

}  // namespace

const InterfaceTable kAddonTable = MemberTable(&IID_PlexaAddon, "IPlexaAddon", kAddonMembers);
const InterfaceTable kAddonsTable = MemberTable(&IID_PlexaAddons, "IPlexaAddons", kAddonsMembers);
