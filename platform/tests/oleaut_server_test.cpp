// What an Automation server asks of the layer: type libraries built from
// the member tables a module exports, the active objects of classes, and
// the values of a version resource.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/com/hresult.h"
#include "platform/fuzz/version_block.h"
#include "platform/kernel/version_info.h"
#include "platform/oleaut/active_object.h"
#include "platform/oleaut/bstr.h"
#include "platform/oleaut/type_library.h"

namespace {

// Widens char by char with no code page conversion, which is enough for the plain paths used here.
std::vector<OLECHAR> Wide(const std::string& s) { return std::vector<OLECHAR>(s.begin(), s.end() + 1); }

// Goes by the BSTR's stored length and not by a NUL, and narrows each character without
// conversion.
std::string Ansi(BSTR b) {
    std::string s;
    for (UINT i = 0; i < SysStringLen(b); ++i) s += static_cast<char>(b[i]);
    return s;
}

// A number after the path picks one of the module's libraries, counting from 1, and no number
// means the first. The module has two, so \3 must fail.
TEST(OleautServer, TypeLibrariesOfAModuleByNumber) {
    const IID answer = {0x5EC0A0A1, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    struct Case {
        std::string suffix;
        HRESULT result;
        const char* name;
    } cases[] = {{"", S_OK, "TestModule"}, {"\\1", S_OK, "TestModule"}, {"\\2", S_OK, "SecondLibrary"},
                 {"\\3", TYPE_E_CANTLOADLIBRARY, nullptr}};
    for (const Case& c : cases) {
        auto path = Wide(PLEXA_TEST_MODULE + c.suffix);
        // Starts as a bad non-null value, so finding null after a failure proves that the call
        // cleared it.
        ITypeLib* lib = reinterpret_cast<ITypeLib*>(1);
        ASSERT_EQ(LoadTypeLib(path.data(), &lib), c.result) << c.suffix;
        if (FAILED(c.result)) {
            EXPECT_EQ(lib, nullptr);
            continue;
        }
        BSTR name = nullptr;
        // Index -1 asks about the library itself and not one of its types. The returned string is
        // the caller's to free.
        ASSERT_EQ(lib->GetDocumentation(-1, &name, nullptr, nullptr, nullptr), S_OK);
        EXPECT_EQ(Ansi(name), c.name);
        SysFreeString(name);
        ITypeInfo* info = nullptr;
        // Both libraries are expected to describe a type with this GUID whose member "answer" has
        // the id 1.
        ASSERT_EQ(lib->GetTypeInfoOfGuid(answer, &info), S_OK);
        OLECHAR member[] = {'a', 'n', 's', 'w', 'e', 'r', 0};
        LPOLESTR names[] = {member};
        MEMBERID id = -1;
        EXPECT_EQ(info->GetIDsOfNames(names, 1, &id), S_OK);
        EXPECT_EQ(id, 1);
        info->Release();
        lib->Release();
    }
    for (const char* missing : {"/nonexistent/plxnone32.so", ""}) {
        auto path = Wide(missing);
        ITypeLib* lib = nullptr;
        EXPECT_EQ(LoadTypeLib(path.data(), &lib), TYPE_E_CANTLOADLIBRARY) << missing;
    }
}

// An object that counts its references.
struct Counted : IUnknown {
    LONG refs = 1;
    STDMETHODIMP QueryInterface(REFIID riid, void** out) override {
        if (!IsEqualIID(riid, IID_IUnknown)) return E_NOINTERFACE;
        *out = this;
        AddRef();
        return S_OK;
    }
    STDMETHODIMP_(ULONG) AddRef() override { return static_cast<ULONG>(++refs); }
    STDMETHODIMP_(ULONG) Release() override { return static_cast<ULONG>(--refs); }
};

TEST(OleautServer, ActiveObjectsByClass) {
    const CLSID clsid = {0x5EC0A0B1, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
    Counted strong, weak;
    // A non-null start shows that a failed lookup sets the result to null.
    IUnknown* found = reinterpret_cast<IUnknown*>(1);
    EXPECT_EQ(GetActiveObject(clsid, nullptr, &found), MK_E_UNAVAILABLE);
    EXPECT_EQ(found, nullptr);
    DWORD first = 0, second = 0;
    ASSERT_EQ(RegisterActiveObject(&strong, clsid, ACTIVEOBJECT_STRONG, &first), S_OK);
    // The same class is registered twice. The weak registration takes no reference, so that object
    // must outlive it; here it is revoked before the test ends.
    ASSERT_EQ(RegisterActiveObject(&weak, clsid, ACTIVEOBJECT_WEAK, &second), S_OK);
    EXPECT_NE(first, 0u);
    EXPECT_NE(first, second);
    EXPECT_EQ(strong.refs, 2);  // held by its registration
    EXPECT_EQ(weak.refs, 1);
    ASSERT_EQ(GetActiveObject(clsid, nullptr, &found), S_OK);
    EXPECT_EQ(found, &strong);  // the first registration answers
    // Gives back the reference the lookup added. The count falls from 3 to 2, and revoking the
    // registration then brings it to 1.
    found->Release();
    EXPECT_EQ(RevokeActiveObject(first, nullptr), S_OK);
    EXPECT_EQ(strong.refs, 1);
    // A cookie works once; after that its number is unknown.
    EXPECT_EQ(RevokeActiveObject(first, nullptr), E_INVALIDARG);
    // With the strong registration gone, the lookup falls through to the weak one.
    ASSERT_EQ(GetActiveObject(clsid, nullptr, &found), S_OK);
    EXPECT_EQ(found, &weak);
    found->Release();
    EXPECT_EQ(RevokeActiveObject(second, nullptr), S_OK);
    EXPECT_EQ(GetActiveObject(clsid, nullptr, &found), MK_E_UNAVAILABLE);
    // Starts at 5 so that the zero below can only come from the failed call.
    DWORD cookie = 5;
    EXPECT_EQ(RegisterActiveObject(nullptr, clsid, ACTIVEOBJECT_STRONG, &cookie), E_INVALIDARG);
    EXPECT_EQ(cookie, 0u);
}

TEST(OleautServer, VersionValuesByPath) {
    VS_FIXEDFILEINFO fixed{};
    fixed.dwSignature = kVersionSignature;
    fixed.dwProductVersionMS = 0x00050000;
    std::vector<BYTE> fixedBytes(sizeof fixed);
    std::memcpy(fixedBytes.data(), &fixed, sizeof fixed);
    const std::vector<BYTE> version = {'5', '.', '0', 0};
    const std::vector<BYTE> translation = {0x09, 0x04, 0xE4, 0x04};
    // A tree of nested nodes, each with a key, a value and children. A query path names the keys
    // below the root, and "\" alone gives the root's own value, the fixed block.
    auto root = version_block::Node(
        "VS_VERSION_INFO", fixedBytes,
        {version_block::Node("StringFileInfo", {},
                     {version_block::Node("040904E4", {}, {version_block::Node("ProductVersion", version, {})})}),
         version_block::Node("VarFileInfo", {}, {version_block::Node("Translation", translation, {})})});
    struct Case {
        const char* path;
        bool found;
        std::vector<BYTE> value;
    } cases[] = {
        {"\\", true, fixedBytes},
        {"\\VarFileInfo\\Translation", true, translation},
        {"\\stringfileinfo\\040904e4\\productversion", true, version},  // keys without case
        {"\\StringFileInfo\\040904E4\\ProductName", false, {}},
        {"\\VarFileInfo", false, {}},  // a node without a value
    };
    for (const Case& c : cases) {
        void* value = nullptr;
        UINT length = 0;
        EXPECT_EQ(VerQueryValueA(root.data(), c.path, &value, &length), c.found ? TRUE : FALSE) << c.path;
        // The outputs are not checked when nothing is found.
        if (!c.found) continue;
        // The length counts the NUL: "5.0" gives 4. It must match before the bytes are compared,
        // as it sets how many are read.
        ASSERT_EQ(length, c.value.size()) << c.path;
        EXPECT_EQ(std::memcmp(value, c.value.data(), length), 0) << c.path;
    }
    // A child whose length reaches past its parent is not walked into.
    auto damaged = root;
    // The root's header and key take 20 bytes and the fixed block follows, so the first child
    // starts right after both.
    const size_t child = 20 + sizeof fixed;  // StringFileInfo
    // Enlarges the child's length field in the copy; root itself stays whole.
    damaged[child] = 0xFF;
    void* value = nullptr;
    UINT length = 0;
    EXPECT_FALSE(VerQueryValueA(damaged.data(), "\\StringFileInfo\\040904E4\\ProductVersion", &value, &length));
    EXPECT_EQ(value, nullptr);
    // A module without a version resource.
    DWORD handle = 7;
    // Zero means there is no version data, and the handle must be set to 0 as well, which the
    // starting 7 makes visible.
    EXPECT_EQ(GetFileVersionInfoSizeA(PLEXA_TEST_MODULE, &handle), 0u);
    EXPECT_EQ(handle, 0u);
}

}  // namespace
