/*
 * Drives the COM base calls from the client side and watches reference counts to see who holds
 * what. CountedObject and TestFactory live on the test's stack and are never deleted by Release,
 * so a count back at 1 shows that the code under test returned what it took. Class registrations
 * and initialisation counts outlive single calls, so tests that register a factory revoke it or
 * uninitialise the thread before the factory leaves scope. The fixture ComBase initialises COM
 * around its tests, while tests of initialisation itself use plain TEST and balance their own
 * calls. Registry entries go in through RegisterServer and are not removed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "platform/com/com_base.h"
#include "platform/kernel/modules.h"
#include "platform/registry/registry.h"
#include "platform/tests/counting_object.h"
#include "platform/tests/test_inproc_server.h"

namespace {

constexpr CLSID kLocalClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x01}};
constexpr CLSID kMissingClass = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x02}};
constexpr IID kOtherIid = {0x11111111, 0x2222, 0x3333, {0x44, 0x44, 0x55, 0x55, 0x55, 0x55, 0x55, 0x03}};

// A counted object with a second interface at another address.
struct IFirst : IUnknown {};
struct ISecond : IUnknown {};

// IFirst and ISecond each derive from IUnknown on their own, so the object holds two IUnknown
// parts at different addresses. That lets a test tell whether a call returned the requested
// interface or merely some pointer to the object.
class CountedObject : public IFirst, public ISecond {
public:
    // A direct cast to IUnknown would be ambiguous with two such bases. Going through IFirst picks
    // one, and QueryInterface must return the same one for IID_IUnknown, since COM compares that
    // pointer to decide whether two interfaces belong to one object.
    IUnknown* Identity() { return static_cast<IFirst*>(this); }
    STDMETHODIMP QueryInterface(REFIID riid, void** ppv) override {
        if (riid == IID_IUnknown) {
            *ppv = Identity();
        } else if (riid == kOtherIid) {
            *ppv = static_cast<ISecond*>(this);
        } else {
            *ppv = nullptr;
            return E_NOINTERFACE;
        }
        // Both successful branches arrive here, so each pointer handed out carries one reference
        // that the receiver has to release.
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return ++refs; }
    STDMETHODIMP_(ULONG) Release() override { return --refs; }
    ULONG refs = 1;
};

class TestFactory final : public CountingObject<IClassFactory, IID_IClassFactory> {
public:
    // Hands out the one embedded product every time, so a test can compare the returned pointer
    // with a known address. The counter goes up before the query, so a creation that ends in
    // E_NOINTERFACE is counted too.
    STDMETHODIMP CreateInstance(IUnknown* outer, REFIID riid, void** ppv) override {
        ++created;
        return product.QueryInterface(riid, ppv);
    }
    STDMETHODIMP LockServer(BOOL) override { return S_OK; }
    int created = 0;
    CountedObject product;
};

class ComBase : public ::testing::Test {
protected:
    // Insists on S_OK rather than S_FALSE, so an initialisation left open on this thread by an
    // earlier test fails here instead of blurring later results.
    void SetUp() override { ASSERT_EQ(CoInitialize(nullptr), S_OK); }
    void TearDown() override { CoUninitialize(); }
};

TEST(TaskAllocator, AllocatesResizesAndReportsSizes) {
    // A request for zero bytes still yields a real block, which has to be freed like any other.
    void* p = CoTaskMemAlloc(0);
    ASSERT_NE(p, nullptr);
    CoTaskMemFree(p);

    auto* bytes = static_cast<BYTE*>(CoTaskMemAlloc(10));
    ASSERT_NE(bytes, nullptr);
    std::memset(bytes, 7, 10);
    IMalloc* malloc = nullptr;
    ASSERT_EQ(CoGetMalloc(MEMCTX_TASK, &malloc), S_OK);
    EXPECT_EQ(malloc->GetSize(bytes), 10u);
    // Growing may move the block, so the old pointer is replaced at once. Index 9 is the last of
    // the ten bytes filled before, and the new bytes after it have no defined content.
    bytes = static_cast<BYTE*>(CoTaskMemRealloc(bytes, 5000));
    ASSERT_NE(bytes, nullptr);
    EXPECT_EQ(malloc->GetSize(bytes), 5000u);
    EXPECT_EQ(bytes[9], 7);  // contents kept
    // The block is gone after this call although the result is null, so bytes must not be freed
    // again.
    EXPECT_EQ(CoTaskMemRealloc(bytes, 0), nullptr);  // frees
    void* q = malloc->Alloc(3);
    malloc->Free(q);
    malloc->Release();
    EXPECT_EQ(CoGetMalloc(2, &malloc), E_INVALIDARG);
    CoTaskMemFree(nullptr);
}

TEST(ComInit, CountsPerThread) {
    EXPECT_FALSE(CoIsInitializedOnThread());
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    EXPECT_EQ(CoInitialize(nullptr), S_FALSE);
    EXPECT_EQ(OleInitialize(nullptr), S_FALSE);  // COM already; its own count starts now
    // The new thread starts uninitialised even though its creator has three initialisations open.
    // OleInitialize alone is enough to bring COM up there, and its second call answers S_FALSE
    // from that thread's own count.
    std::thread([] {
        EXPECT_FALSE(CoIsInitializedOnThread());
        EXPECT_EQ(OleInitialize(nullptr), S_OK);
        EXPECT_EQ(OleInitialize(nullptr), S_FALSE);
        OleUninitialize();
        OleUninitialize();
        EXPECT_FALSE(CoIsInitializedOnThread());
    }).join();
    // Three initialisations are open on this thread: two from CoInitialize and one that
    // OleInitialize took. This call and the next leave one, so COM is still up; the third closes
    // it.
    OleUninitialize();
    CoUninitialize();
    EXPECT_TRUE(CoIsInitializedOnThread());
    CoUninitialize();
    EXPECT_FALSE(CoIsInitializedOnThread());
    CoUninitialize();  // unmatched: nothing happens
    EXPECT_EQ(CoInitialize(nullptr), S_OK);
    CoUninitialize();
}

TEST(ComInit, ClassObjectsNeedInitialisation) {
    TestFactory factory;
    // The cookie starts at 99, and p below starts non-null, so the checks show that the failing
    // calls clear their out parameters rather than leave them alone.
    DWORD cookie = 99;
    EXPECT_EQ(CoRegisterClassObject(kLocalClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie),
              CO_E_NOTINITIALIZED);
    EXPECT_EQ(cookie, 0u);
    void* p = &cookie;
    EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_ALL, IID_IUnknown, &p), CO_E_NOTINITIALIZED);
    EXPECT_EQ(p, nullptr);
    // A refused registration must not keep a reference to the factory.
    EXPECT_EQ(factory.refs, 1u);
}

TEST_F(ComBase, RegisteredClassCreatesUntilRevoked) {
    TestFactory factory;
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_NE(cookie, 0u);
    // One reference is the test's own and the other belongs to the registration, which keeps it
    // until the class is revoked.
    EXPECT_EQ(factory.refs, 2u);

    for (int i = 0; i < 2; ++i) {
        IUnknown* obj = nullptr;
        // Asking for kOtherIid makes the result the ISecond part, whose address differs from
        // Identity(), so the comparison below fails if the requested interface id is not passed
        // through to the factory.
        ASSERT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_INPROC_SERVER, kOtherIid, reinterpret_cast<void**>(&obj)),
                  S_OK);
        EXPECT_EQ(obj, static_cast<ISecond*>(&factory.product));
        obj->Release();
    }
    EXPECT_EQ(factory.created, 2);
    EXPECT_EQ(factory.refs, 2u);  // the creations gave their references back

    // The factory's own answer is passed on.
    void* p = &cookie;
    // The class is found here, and the refusal comes from the factory's QueryInterface. A failed
    // lookup would have given REGDB_E_CLASSNOTREG instead.
    EXPECT_EQ(CoGetClassObject(kLocalClass, CLSCTX_INPROC_SERVER, nullptr, kOtherIid, &p), E_NOINTERFACE);
    EXPECT_EQ(p, nullptr);
    // Registered only in-process: a local-server request does not find it.
    EXPECT_EQ(CoGetClassObject(kLocalClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, &p), REGDB_E_CLASSNOTREG);

    // Revoking drops the registration's reference, taking refs from 2 to 1, and retires the
    // cookie, so a second revoke is an argument error.
    EXPECT_EQ(CoRevokeClassObject(cookie), S_OK);
    EXPECT_EQ(factory.refs, 1u);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
    EXPECT_EQ(CoCreateInstance(kLocalClass, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
    EXPECT_EQ(CoCreateInstance(kMissingClass, nullptr, CLSCTX_ALL, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
}

TEST_F(ComBase, SingleAndMultipleUseLocalServers) {
    TestFactory single, multiple;
    DWORD c1 = 0, c2 = 0;
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, &single, CLSCTX_LOCAL_SERVER, REGCLS_SINGLEUSE, &c1), S_OK);
    IClassFactory* f = nullptr;
    ASSERT_EQ(CoGetClassObject(kLocalClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&f)),
              S_OK);
    EXPECT_EQ(f, &single);
    f->Release();
    // Used once: gone for further requests though still registered.
    EXPECT_EQ(CoGetClassObject(kLocalClass, CLSCTX_LOCAL_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&f)),
              REGDB_E_CLASSNOTREG);
    // Being used up hides the class from requests but does not end the registration, so the cookie
    // still has to be revoked.
    EXPECT_EQ(CoRevokeClassObject(c1), S_OK);
    EXPECT_EQ(single.refs, 1u);

    // A multiple-use local server also answers in-process requests.
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, &multiple, CLSCTX_LOCAL_SERVER, REGCLS_MULTIPLEUSE, &c2), S_OK);
    ASSERT_EQ(CoGetClassObject(kLocalClass, CLSCTX_INPROC_SERVER, nullptr, IID_IClassFactory, reinterpret_cast<void**>(&f)),
              S_OK);
    EXPECT_EQ(f, &multiple);
    f->Release();
    EXPECT_EQ(CoRegisterClassObject(kLocalClass, &multiple, CLSCTX_LOCAL_SERVER, REGCLS_SUSPENDED, &c1), E_INVALIDARG);
    EXPECT_EQ(CoRevokeClassObject(c2), S_OK);
}

// Does without the ComBase fixture because the uninitialise in the middle must be the last one on
// the thread; an initialisation held by SetUp would keep the registration alive.
TEST(ComInitEnd, LastUninitializeRevokesTheThreadsClassObjects) {
    TestFactory factory;
    ASSERT_EQ(CoInitialize(nullptr), S_OK);
    DWORD cookie = 0;
    ASSERT_EQ(CoRegisterClassObject(kLocalClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    EXPECT_EQ(factory.refs, 2u);
    CoUninitialize();
    EXPECT_EQ(factory.refs, 1u);
    EXPECT_EQ(CoRevokeClassObject(cookie), E_INVALIDARG);
}

// Stores the module path as the default value of CLSID\{...}\InprocServer32. The id is written
// from offset 6, over the prefix's terminator. The prefix takes 6 characters, a braced id 38, the
// suffix 15 and the terminator 1, so 60 of the 80 bytes are used.
void RegisterServer(const CLSID& clsid, const char* module) {
    char key[80] = "CLSID\\";
    GuidToStringA(clsid, key + 6, sizeof(key) - 6);
    std::strcat(key, "\\InprocServer32");
    ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, key, REG_SZ, module, 0), ERROR_SUCCESS);
}

TEST_F(ComBase, InprocServerFromTheRegistry) {
    RegisterServer(kTestServerClass, PLEXA_TEST_SERVER);
    ITestServerValue* value = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_ITestServerValue,
                               reinterpret_cast<void**>(&value)),
              S_OK);
    EXPECT_EQ(value->Value(), 4242);
    ASSERT_NE(GetModuleHandleA("plxtsrv32"), 0u);
    // A second object does not load the server again.
    IUnknown* second = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestServerClass, nullptr, CLSCTX_ALL, IID_IUnknown, reinterpret_cast<void**>(&second)),
              S_OK);
    second->Release();
    // The server refuses aggregation itself.
    void* p = nullptr;
    EXPECT_EQ(CoCreateInstance(kTestServerClass, second, CLSCTX_ALL, IID_IUnknown, &p), CLASS_E_NOAGGREGATION);

    CoFreeUnusedLibraries();  // an object is alive: the server stays
    EXPECT_NE(GetModuleHandleA("plxtsrv32"), 0u);
    EXPECT_EQ(value->Value(), 4242);
    value->Release();
    // The last object went with the release above, so this time the server is unloaded and the
    // lookup by module name finds nothing.
    CoFreeUnusedLibraries();
    EXPECT_EQ(GetModuleHandleA("plxtsrv32"), 0u);

    // Registered in-process classes come before the registry.
    TestFactory factory;
    DWORD cookie = 0;
    // The registry entry for this class is still in place, so both sources could answer. Getting
    // the factory's own product shows which one was asked first.
    ASSERT_EQ(CoRegisterClassObject(kTestServerClass, &factory, CLSCTX_INPROC_SERVER, REGCLS_MULTIPLEUSE, &cookie), S_OK);
    IUnknown* obj = nullptr;
    ASSERT_EQ(CoCreateInstance(kTestServerClass, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, reinterpret_cast<void**>(&obj)),
              S_OK);
    EXPECT_EQ(obj, factory.product.Identity());
    obj->Release();
    CoRevokeClassObject(cookie);
}

TEST_F(ComBase, InprocServerErrors) {
    const CLSID noModule = {0x22222222, 0, 0, {1, 2, 3, 4, 5, 6, 7, 1}};
    const CLSID noExport = {0x22222222, 0, 0, {1, 2, 3, 4, 5, 6, 7, 2}};
    const CLSID emptyName = {0x22222222, 0, 0, {1, 2, 3, 4, 5, 6, 7, 3}};
    RegisterServer(noModule, "/nonexistent/folder/nothing.dll");
    RegisterServer(noExport, PLEXA_TEST_MODULE);
    RegisterServer(emptyName, "");
    struct Case {
        const CLSID* clsid;
        HRESULT hr;
    } cases[] = {{&noModule, CO_E_DLLNOTFOUND}, {&noExport, CO_E_ERRORINDLL}, {&emptyName, CO_E_DLLNOTFOUND},
                 {&kMissingClass, REGDB_E_CLASSNOTREG}};
    // A path that does not exist and an empty name both report a missing DLL, whereas a class with
    // no entry at all is reported as not registered. Pointing p at itself makes it non-null before
    // each call, so the null check proves it was cleared.
    for (const Case& c : cases) {
        void* p = &p;
        EXPECT_EQ(CoCreateInstance(*c.clsid, nullptr, CLSCTX_INPROC_SERVER, IID_IUnknown, &p), c.hr);
        EXPECT_EQ(p, nullptr);
    }
    // Without CLSCTX_INPROC_SERVER the registry is not asked.
    void* p = nullptr;
    // Writes a working entry first, so that the failure below can only come from the requested
    // context and not from an absent key.
    RegisterServer(kTestServerClass, PLEXA_TEST_SERVER);
    EXPECT_EQ(CoCreateInstance(kTestServerClass, nullptr, CLSCTX_LOCAL_SERVER, IID_IUnknown, &p), REGDB_E_CLASSNOTREG);
}

TEST(ExternalLock, HoldsOneReferencePerLockOnTheIdentity) {
    CountedObject obj;
    ISecond* second = &obj;
    // Locks once through each interface. Both land on the same object's count because locks are
    // kept by identity, so refs goes from 1 to 3 and asking through second reports 2.
    EXPECT_EQ(CoLockObjectExternal(second, TRUE, TRUE), S_OK);
    EXPECT_EQ(CoLockObjectExternal(obj.Identity(), TRUE, TRUE), S_OK);
    EXPECT_EQ(obj.refs, 3u);
    EXPECT_EQ(CoExternalLockCount(second), 2u);
    EXPECT_EQ(CoLockObjectExternal(obj.Identity(), FALSE, TRUE), S_OK);
    // The unlocks come in the other order from the locks, which works because either interface
    // leads to the same entry.
    EXPECT_EQ(CoLockObjectExternal(second, FALSE, FALSE), S_OK);
    EXPECT_EQ(obj.refs, 1u);
    // An unlock without a lock releases nothing.
    EXPECT_EQ(CoLockObjectExternal(obj.Identity(), FALSE, TRUE), S_OK);
    EXPECT_EQ(obj.refs, 1u);
    EXPECT_EQ(CoLockObjectExternal(nullptr, TRUE, TRUE), E_INVALIDARG);
}

}  // namespace
