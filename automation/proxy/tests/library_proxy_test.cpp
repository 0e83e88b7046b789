// The main library's proxies for foreign objects: named arguments, the
// classes they know, and E_OUTOFMEMORY for every failure but the object's.
#include <gtest/gtest.h>

#include "automation/proxy/library_proxy.h"
#include "automation/proxy/tests/fake_dispatch.h"
#include "core/component/interface_object.h"

namespace {

// Runs the main library's proxies against FakeDispatch objects, covering calls with named
// parameters, property puts, a proxy without an object, and the choice of type by class. Unlike
// CreateProxy, CreateLibraryProxy takes a reference of its own, so the fake goes from 1 to 2 and
// must be back at 1 after the release. HasLiveObjects shows whether proxies still hold the
// library.
TEST(LibraryProxy, ANamedParameterIsResolvedWithTheMemberName) {
    FakeDispatch colors, color;
    TypedProxyInterface* proxy = nullptr;
    ASSERT_EQ(CreateLibraryProxy(&colors, 52, &proxy), S_OK);
    EXPECT_EQ(colors.refs, 2u);
    EXPECT_EQ(HasLiveObjects(), 1);  // keeps the library loaded
    colors.answer.vt = VT_DISPATCH;
    colors.answer.pdispVal = &color;
    IPowerPointColorProxy* item = nullptr;
    ASSERT_EQ(static_cast<IPowerPointSchemeColorsProxy*>(proxy)->Item(1, &item), S_OK);
    ASSERT_EQ(colors.lookups.size(), 1u);
    // Both names go in one look-up, because a parameter's id is valid only together with its
    // member's.
    EXPECT_EQ(colors.lookups[0], (std::vector<std::string>{"Item", "SchemeColor"}));
    const FakeDispatch::Call& c = colors.calls[0];
    EXPECT_EQ(c.id, 42);
    ASSERT_EQ(c.named, std::vector<DISPID>{101});  // the parameter's id from the same look-up
    ASSERT_EQ(c.args.size(), 1u);
    EXPECT_EQ(c.args[0].vt, VT_I4);  // the name bit is not part of the type
    EXPECT_EQ(c.args[0].lVal, 1);
    ASSERT_NE(item, nullptr);  // a PowerPointColor proxy
    color.answer.vt = VT_I4;
    color.answer.lVal = 0x00FF00;
    LONG rgb = 0;
    ASSERT_EQ(item->ColorRGB(&rgb), S_OK);
    EXPECT_EQ(rgb, 0x00FF00);
    // A look-up would have given 42, so 0 is the member's own fixed id.
    EXPECT_EQ(color.calls[0].id, 0);
    item->Release();
    EXPECT_EQ(color.refs, 1u);

    // A failing call: the exception's code, also when it is 0; a wrong
    // result type: E_OUTOFMEMORY.
    colors.failCode = 2211;
    // 2211 is 0x08A3, which lands in the low word of 0x80040000.
    EXPECT_EQ(static_cast<IPowerPointSchemeColorsProxy*>(proxy)->Item(1, &item), static_cast<HRESULT>(0x800408A3u));
    colors.failCode = 0;
    colors.answer.vt = VT_I2;
    EXPECT_EQ(static_cast<IPowerPointSchemeColorsProxy*>(proxy)->Item(1, &item), E_OUTOFMEMORY);
    EXPECT_EQ(item, nullptr);
    proxy->Release();
    EXPECT_EQ(colors.refs, 1u);
    EXPECT_EQ(HasLiveObjects(), 0);
}

TEST(LibraryProxy, PutsAndLibraryProxyArguments) {
    FakeDispatch window, view;
    TypedProxyInterface* excel = nullptr;
    ASSERT_EQ(CreateLibraryProxy(&window, 46, &excel), S_OK);
    ASSERT_EQ(static_cast<IExcelWindowProxy*>(excel)->put_Zoom(75), S_OK);
    // Again a fixed id: the fake's look-up would have answered 42.
    EXPECT_EQ(window.calls[0].id, 663);
    EXPECT_EQ(window.calls[0].named, std::vector<DISPID>{DISPID_PROPERTYPUT});
    EXPECT_EQ(window.calls[0].args[0].dblVal, 75);
    excel->Release();
}

TEST(LibraryProxy, WithoutObjectNothingIsCalled) {
    IClassFactory* factory = nullptr;
    ASSERT_EQ(GetLibraryProxyClassFactory(&factory), S_OK);
    ProxyEntryInterface* entry = nullptr;
    ASSERT_EQ(factory->CreateInstance(nullptr, IID_ProxyEntryInterface, reinterpret_cast<void**>(&entry)), S_OK);
    factory->Release();
    EXPECT_EQ(entry->GetProxyVersion(), 0u);
    // The same question the proxy module answers up to 4.1; this proxy reports version 0, so 0 is
    // supported and 2.3 is not.
    EXPECT_EQ(entry->IsProxyVersionSupported(0), 1u);
    EXPECT_EQ(entry->IsProxyVersionSupported(0x00020003), 0u);
    EXPECT_EQ(entry->GetProxyDispatch(), nullptr);
    TypedProxyInterface* app = reinterpret_cast<TypedProxyInterface*>(1);
    EXPECT_EQ(entry->GetApplicationProxy(1, &app), E_OUTOFMEMORY);
    EXPECT_EQ(app, nullptr);
    IWordBasicProxy* empty = nullptr;
    // Here even the empty proxy answers the typed interface, which the proxy module's empty proxy
    // refuses. The variable receives a TypedProxyInterface pointer and is therefore cast back
    // before use.
    ASSERT_EQ(entry->QueryInterface(IID_TypedProxyInterface, reinterpret_cast<void**>(&empty)), S_OK);
    EXPECT_EQ(reinterpret_cast<TypedProxyInterface*>(empty)->QueryInterface(IID_IUnknown, reinterpret_cast<void**>(&app)),
              S_OK);
    app->Release();
    // Each reference counts by itself, so the typed part remains valid after entry is released.
    entry->Release();
    empty->Release();
    EXPECT_EQ(HasLiveObjects(), 0);
}

TEST(LibraryProxy, ClassesChooseTheType) {
    FakeDispatch object;
    object.hasClass = true;
    object.classId = CLSID_PowerPointApplication;
    TypedProxyInterface* proxy = nullptr;
    // With no class passed, the object is asked for its own through IPersist.
    ASSERT_EQ(LibraryProxyFromObject(static_cast<IDispatch*>(&object), nullptr, &proxy), S_OK);
    EXPECT_EQ(TypedPartFields(proxy).type->typeCode + 1, kProxyTypePowerPointApplication);
    proxy->Release();
    // The proxy module does not know that class.
    EXPECT_EQ(ProxyFromObject(static_cast<IDispatch*>(&object), nullptr, &proxy), E_INVALIDARG);
    // A class passed in overrides the object's own, which is still PowerPoint's during this loop.
    for (const auto& [clsid, type] : {std::pair{CLSID_PlexaDrawingObject, kProxyTypeDocument},
                                      std::pair{CLSID_ProgramApplication, kProxyTypeApplication},
                                      std::pair{CLSID_WordDocument, kProxyTypeWordDocument}}) {
        ASSERT_EQ(LibraryProxyFromObject(static_cast<IDispatch*>(&object), &clsid, &proxy), S_OK);
        EXPECT_EQ(TypedPartFields(proxy).type->typeCode + 1, type);
        proxy->Release();
    }
    const CLSID other = PlexaIid(0x12345678);
    EXPECT_EQ(LibraryProxyFromObject(static_cast<IDispatch*>(&object), &other, &proxy), E_OUTOFMEMORY);
    EXPECT_EQ(proxy, nullptr);
    // Refused calls have kept no reference either.
    EXPECT_EQ(object.refs, 1u);
}

}  // namespace
