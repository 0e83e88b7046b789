/*
 * Checks file monikers, the running object table, bind contexts and the holds that keep COM
 * objects alive for outside callers. The objects are counting objects on the stack whose reference
 * count can be read directly, so each take and release shows as a number. A moniker registered in
 * the table leads from a path to the live object, and the tests follow that path both through the
 * table and through binding. The table and the holds are shared by the process, so tests undo what
 * they register.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/com/external_lock.h"
#include "platform/com/moniker.h"
#include "platform/com/task_memory.h"
#include "platform/tests/counting_object.h"

namespace {

constexpr IID kSomeIid = {0x5A5A0001, 0, 0, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
using Counted = CountingObject<IUnknown, kSomeIid>;

// The caller owns the returned reference and must release it.
IMoniker* FileName(const char16_t* path) {
    IMoniker* m = nullptr;
    EXPECT_EQ(CreateFileMoniker(path, &m), S_OK);
    return m;
}

// The text comes from the COM task allocator, so it is copied and then freed with CoTaskMemFree.
std::u16string DisplayName(IMoniker* m) {
    LPOLESTR text = nullptr;
    EXPECT_EQ(m->GetDisplayName(nullptr, nullptr, &text), S_OK);
    std::u16string s(text ? text : u"");
    CoTaskMemFree(text);
    return s;
}

TEST(FileMoniker, NamesAPathComparedWithoutCase) {
    IMoniker* a = FileName(u"C:\\Plans\\Floor é.pxd");
    IMoniker* b = FileName(u"c:\\plans\\FLOOR É.PXD");
    IMoniker* c = FileName(u"C:\\Plans\\Other.pxd");
    EXPECT_EQ(DisplayName(a), u"C:\\Plans\\Floor é.pxd");
    EXPECT_EQ(a->IsEqual(b), S_OK);
    EXPECT_EQ(a->IsEqual(c), S_FALSE);
    EXPECT_EQ(a->IsEqual(nullptr), S_FALSE);
    DWORD ha = 0, hb = 0, kind = 0;
    a->Hash(&ha);
    b->Hash(&hb);
    // Equal monikers must have equal hashes, so the hash has to ignore case as the comparison
    // does, for é and É too.
    EXPECT_EQ(ha, hb);
    EXPECT_EQ(a->IsSystemMoniker(&kind), S_OK);
    EXPECT_EQ(kind, MKSYS_FILEMONIKER);
    CLSID clsid{};
    EXPECT_EQ(a->GetClassID(&clsid), S_OK);
    EXPECT_EQ(clsid, CLSID_FileMoniker);
    for (IMoniker* m : {a, b, c}) EXPECT_EQ(m->Release(), 0u);

    // Starts as a non-null junk value, so the null check proves that a failed call clears its
    // output.
    IMoniker* none = reinterpret_cast<IMoniker*>(1);
    EXPECT_EQ(CreateFileMoniker(u"", &none), E_INVALIDARG);
    EXPECT_EQ(none, nullptr);
}

TEST(RunningObjectTable, RegisterFindAndRevoke) {
    IRunningObjectTable* rot = nullptr;
    ASSERT_EQ(GetRunningObjectTable(0, &rot), S_OK);
    Counted object;
    IMoniker* name = FileName(u"Z:\\tmp\\a.pxd");
    // A separate moniker that differs only in case: finding the object through it shows that the
    // table compares names, not pointers.
    IMoniker* same = FileName(u"z:\\TMP\\A.pxd");
    EXPECT_EQ(rot->IsRunning(same), S_FALSE);

    DWORD cookie = 0, second = 0;
    ASSERT_EQ(rot->Register(ROTFLAGS_REGISTRATIONKEEPSALIVE, &object, name, &cookie), S_OK);
    EXPECT_EQ(object.refs, 2u);  // the table holds the object
    EXPECT_EQ(rot->IsRunning(same), S_OK);
    EXPECT_EQ(same->IsRunning(nullptr, nullptr, nullptr), S_OK);
    IUnknown* found = nullptr;
    EXPECT_EQ(rot->GetObject(same, &found), S_OK);
    EXPECT_EQ(found, &object);
    found->Release();
    // Binding the name reaches the running object.
    IUnknown* bound = nullptr;
    EXPECT_EQ(same->BindToObject(nullptr, nullptr, kSomeIid, reinterpret_cast<void**>(&bound)), S_OK);
    EXPECT_EQ(bound, &object);
    bound->Release();

    // The code is a success, not an error: the name was already there, but a second entry is made
    // with its own cookie. That is why the name still runs after the first Revoke.
    EXPECT_EQ(rot->Register(0, &object, same, &second), MK_S_MONIKERALREADYREGISTERED);
    EXPECT_EQ(rot->Revoke(cookie), S_OK);
    EXPECT_EQ(rot->IsRunning(name), S_OK);  // the second registration stands
    EXPECT_EQ(rot->Revoke(second), S_OK);
    EXPECT_EQ(rot->Revoke(second), E_INVALIDARG);
    // Only the test's own reference is left, so both registrations have given theirs back.
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(rot->IsRunning(name), S_FALSE);
    EXPECT_EQ(rot->GetObject(name, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);
    EXPECT_EQ(name->BindToObject(nullptr, nullptr, kSomeIid, reinterpret_cast<void**>(&bound)), MK_E_NOOBJECT);
    EXPECT_EQ(RunningObjectCount(), 0u);
    name->Release();
    EXPECT_EQ(same->Release(), 0u);  // the table gave back its moniker references
}

TEST(BindContext, HoldsBoundObjectsAndNamedParametersUntilItGoes) {
    IBindCtx* context = nullptr;
    ASSERT_EQ(CreateBindCtx(0, &context), S_OK);
    // Both live on the stack and are held by the context, so the context must be released before
    // they go out of scope.
    Counted bound, param;
    EXPECT_EQ(context->RegisterObjectBound(&bound), S_OK);
    char16_t key[] = u"key";
    EXPECT_EQ(context->RegisterObjectParam(key, &param), S_OK);
    EXPECT_EQ(bound.refs, 2u);
    EXPECT_EQ(param.refs, 2u);
    IUnknown* got = nullptr;
    EXPECT_EQ(context->GetObjectParam(key, &got), S_OK);
    EXPECT_EQ(got, &param);
    // GetObjectParam hands out a new reference; without this release, param would not return to 1
    // below.
    got->Release();
    // The first field gives the size of the record and must be set before the call.
    BIND_OPTS options{sizeof(BIND_OPTS), 0, 0, 0};
    EXPECT_EQ(context->GetBindOptions(&options), S_OK);
    options.dwTickCountDeadline = 500;
    EXPECT_EQ(context->SetBindOptions(&options), S_OK);
    IRunningObjectTable* rot = nullptr;
    EXPECT_EQ(context->GetRunningObjectTable(&rot), S_OK);
    EXPECT_NE(rot, nullptr);
    EXPECT_EQ(context->Release(), 0u);
    EXPECT_EQ(bound.refs, 1u);
    EXPECT_EQ(param.refs, 1u);
}

TEST(TempFileMoniker, IsTheFileMonikerOfPrefixAndNumber) {
    char name[16] = {};
    IMoniker* m = nullptr;
    ASSERT_EQ(OleStdCreateTempFileMoniker("PLEXA", 3, name, sizeof name, &m), S_OK);
    EXPECT_STREQ(name, "PLEXA3");
    EXPECT_EQ(DisplayName(m), u"PLEXA3");
    m->Release();
    // "PLEXA12345" needs 11 bytes with its NUL. The array would hold it, but the size passed is 6,
    // and that is the limit that counts.
    EXPECT_EQ(OleStdCreateTempFileMoniker("PLEXA", 12345, name, 6, &m), E_INVALIDARG);
    EXPECT_EQ(m, nullptr);
}

TEST(DisconnectObject, DropsOutsideHoldsAndExternalLocks) {
    Counted object;
    DWORD a = 0, b = 0;
    ASSERT_EQ(CoHoldForOutside(&object, &a), S_OK);
    ASSERT_EQ(CoHoldForOutside(&object, &b), S_OK);
    ASSERT_EQ(CoLockObjectExternal(&object, TRUE, TRUE), S_OK);
    // One reference of the test's own, two holds and one external lock make 4.
    EXPECT_EQ(object.refs, 4u);
    EXPECT_EQ(CoReleaseOutsideHold(a), S_OK);
    EXPECT_EQ(object.refs, 3u);
    Counted other;
    DWORD c = 0;
    ASSERT_EQ(CoHoldForOutside(&other, &c), S_OK);

    // Hold b and the external lock are still in place, so the count falls from 3 to 1 in one call.
    EXPECT_EQ(CoDisconnectObject(&object, 0), S_OK);
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(CoExternalLockCount(&object), 0u);
    EXPECT_EQ(CoReleaseOutsideHold(b), E_INVALIDARG);  // gone with the disconnect
    // Unlocking without a lock succeeds but must not release anything, or the count would drop
    // below the test's own reference.
    EXPECT_EQ(CoLockObjectExternal(&object, FALSE, TRUE), S_OK);  // nothing left to unlock
    EXPECT_EQ(object.refs, 1u);
    EXPECT_EQ(other.refs, 2u);  // another object's hold stays
    // Disconnecting an object that has nothing left to drop is still a success.
    EXPECT_EQ(CoDisconnectObject(&object, 0), S_OK);
    EXPECT_EQ(CoReleaseOutsideHold(c), S_OK);
    EXPECT_EQ(CoDisconnectObject(nullptr, 0), E_INVALIDARG);
}

}  // namespace
