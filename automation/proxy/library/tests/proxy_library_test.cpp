// The proxy library loaded as a client loads it: its class objects, its
// proxies forwarding to an object of the client's, and its unload test.
#include <gtest/gtest.h>

#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "automation/proxy/tests/fake_dispatch.h"
#include "platform/com/class_objects.h"
#include "platform/kernel/modules.h"

namespace {

// The unload test is asked three times: before anything is made, while a proxy lives, and after
// the last release. The steps between build on one another, so their order matters.
TEST(ProxyLibrary, ServesProxiesAndStaysWhileOneLives) {
    const HMODULE library = LoadLibraryA(PLEXA_PROXY_LIBRARY);
    ASSERT_NE(library, 0u);
    auto getClassObject =
        reinterpret_cast<LPFNGETCLASSOBJECT>(reinterpret_cast<void*>(GetProcAddress(library, "DllGetClassObject")));
    auto canUnload = reinterpret_cast<LPFNCANUNLOADNOW>(reinterpret_cast<void*>(GetProcAddress(library, "DllCanUnloadNow")));
    ASSERT_TRUE(getClassObject && canUnload);
    EXPECT_EQ(canUnload(), S_OK);

    IClassFactory* factory = nullptr;
    ASSERT_EQ(getClassObject(CLSID_ProxyObject, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    ProxyEntryInterface* entry = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)), S_OK);
    factory->Release();
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00020003), 1u);

    FakeDispatch basic;
    basic.AddRef();
    TypedProxyInterface* proxy = nullptr;
    // The class id picks the proxy's type, which is what makes the cast to IWordBasicProxy below
    // valid.
    ASSERT_EQ(entry->ProxyFromObject(static_cast<IDispatch*>(&basic), &CLSID_WordBasic, &proxy), S_OK);
    basic.Release();
    entry->Release();
    // The factory and the entry are gone by now, so the proxy alone must hold the library.
    EXPECT_EQ(canUnload(), S_FALSE);
    ASSERT_EQ(static_cast<IWordBasicProxy*>(proxy)->FileSave(), S_OK);
    // One call on the proxy must reach the client's object as exactly one Invoke, sent as a
    // method.
    ASSERT_EQ(basic.calls.size(), 1u);
    EXPECT_EQ(basic.calls[0].id, 83);
    EXPECT_EQ(basic.calls[0].flags, DISPATCH_METHOD);

    // The stand-alone library names no library file.
    ProxyUnwrapInterface* unwrap = nullptr;
    ASSERT_EQ(proxy->QueryInterface(IID_ProxyUnwrapInterface, reinterpret_cast<void**>(&unwrap)), S_OK);
    EXPECT_EQ(unwrap->GetServerLibraryPath(), nullptr);
    // The proxy must hold the client's own object, not a wrapper around it.
    EXPECT_EQ(unwrap->GetInnerDispatch(), &basic);
    unwrap->Release();

    // A sink of the library's own.
    ASSERT_EQ(getClassObject(CLSID_EventSink, IID_IClassFactory, reinterpret_cast<void**>(&factory)), S_OK);
    AdviseHelperInterface* advise = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_AdviseHelperInterface, reinterpret_cast<void**>(&advise)), S_OK);
    factory->Release();
    EXPECT_EQ(advise->EventAdviseCount(), 0);
    advise->Release();

    proxy->Release();
    // The test's AddRef and Release cancel out, so this checks that the proxy gave back what it
    // took.
    EXPECT_EQ(basic.refs, 1u);
    // Asked before FreeLibrary, because an object still alive after that would be left without its
    // code.
    EXPECT_EQ(canUnload(), S_OK);
    FreeLibrary(library);
}

}  // namespace
