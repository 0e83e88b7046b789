// A C++ client in another process than the program: it loads plxprx32.so,
// whose entry object starts the registry's local server (the built
// program, headless, with "/Automation") and answers its Application as a
// typed proxy over the Automation channel; the client draws a rectangle and
// hears of it through the library's event sink, which the program calls
// back on the connection while the client waits in a call of its own.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "automation/proxy/event_sink.h"
#include "automation/proxy/proxy_object.h"
#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/guid.h"
#include "platform/ipc/automation_channel_client.h"
#include "platform/kernel/modules.h"
#include "platform/oleaut/bstr.h"
#include "platform/registry/registry.h"

namespace {

int g_heard = 0;
SHORT g_code = 0;

void Heard(AdviseHelperInterface*, SHORT code, TypedProxyInterface*, LONG, LONG, TypedProxyInterface*, VARIANT) {
    ++g_heard;
    g_code = code;
}

BSTR Wide(const char16_t* text) { return SysAllocString(text); }

class ProxyLibraryClient : public ::testing::Test {
protected:
    void SetUp() override {
        char temp[] = "/tmp/pxc-XXXXXX";
        ASSERT_NE(mkdtemp(temp), nullptr);
        root_ = temp;
        for (const char* d : {"windir", "run", "tmp"}) std::filesystem::create_directories(root_ + "/" + d);
        for (const char* name : {"PLEXA_WINDIR", "XDG_RUNTIME_DIR", "TMPDIR", "PLEXA_BACKEND", "DISPLAY"})
            if (const char* v = std::getenv(name)) saved_.emplace_back(name, v);
        setenv("PLEXA_WINDIR", (root_ + "/windir").c_str(), 1);
        setenv("XDG_RUNTIME_DIR", (root_ + "/run").c_str(), 1);
        setenv("TMPDIR", (root_ + "/tmp").c_str(), 1);
        setenv("PLEXA_BACKEND", "headless", 1);
        unsetenv("DISPLAY");
        CoInitialize(nullptr);
        // The class's local server, as setup registers it.
        char key[80] = "CLSID\\";
        GuidToStringA(CLSID_ProgramApplication, key + 6, sizeof key - 6);
        serverKey_ = std::string(key) + "\\LocalServer";
        const std::string server = std::string(PLEXA_PROGRAM_DIR) + "/plexa32 /Automation";
        ASSERT_EQ(RegSetValueA(HKEY_CLASSES_ROOT, serverKey_.c_str(), REG_SZ, server.c_str(),
                               static_cast<DWORD>(server.size())),
                  ERROR_SUCCESS);
        library_ = LoadLibraryA(PLEXA_PROXY_LIBRARY);
        ASSERT_NE(library_, 0u);
        getClassObject_ = reinterpret_cast<LPFNGETCLASSOBJECT>(
            reinterpret_cast<void*>(GetProcAddress(library_, "DllGetClassObject")));
        ASSERT_NE(getClassObject_, nullptr);
    }
    void TearDown() override {
        // The started program ends by its Quit; one that did not is not left behind.
        if (const DWORD copy = ChannelEntryCopy("active", CLSID_ProgramApplication)) {
            for (int i = 0; i < 100 && kill(static_cast<pid_t>(copy), 0) == 0; ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
            kill(static_cast<pid_t>(copy), SIGKILL);
        }
        // The program may still be ending after its entry went: wait for it
        // (at most 5 s) before its folders are removed.
        for (int i = 0; i < 100; ++i) {
            const pid_t ended = waitpid(-1, nullptr, WNOHANG);
            if (ended < 0) break;  // no child left
            if (ended == 0) std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (library_) FreeLibrary(library_);
        // The registry stays loaded for the process: later tests find no local server.
        RegDeleteKeyA(HKEY_CLASSES_ROOT, serverKey_.c_str());
        CoUninitialize();
        for (const char* name : {"PLEXA_WINDIR", "XDG_RUNTIME_DIR", "TMPDIR", "PLEXA_BACKEND", "DISPLAY"}) unsetenv(name);
        for (const auto& [name, value] : saved_) setenv(name.c_str(), value.c_str(), 1);
        std::filesystem::remove_all(root_);
    }
    template <typename T>
    T* Made(REFCLSID clsid, REFIID iid) {
        IClassFactory* factory = nullptr;
        T* made = nullptr;
        if (SUCCEEDED(getClassObject_(clsid, IID_IClassFactory, reinterpret_cast<void**>(&factory)))) {
            factory->CreateInstance(nullptr, iid, reinterpret_cast<void**>(&made));
            factory->Release();
        }
        return made;
    }

    std::string root_, serverKey_;
    std::vector<std::pair<std::string, std::string>> saved_;
    HMODULE library_ = 0;
    LPFNGETCLASSOBJECT getClassObject_ = nullptr;
};

TEST_F(ProxyLibraryClient, StartsTheProgramDrawsAndIsCalledBack) {
    ProxyEntryInterface* entry = Made<ProxyEntryInterface>(CLSID_ProxyObject, IID_ProxyEntryInterface);
    ASSERT_NE(entry, nullptr);
    TypedProxyInterface* typed = nullptr;
    ASSERT_EQ(entry->GetApplicationProxy(0, &typed), S_OK);  // a local server started
    auto* app = static_cast<IApplicationProxy*>(typed);
    BSTR version = nullptr;
    ASSERT_EQ(app->Version(&version), S_OK);
    EXPECT_GT(SysStringLen(version), 0u);
    SysFreeString(version);

    IDocumentsProxy* documents = nullptr;
    ASSERT_EQ(app->Documents(&documents), S_OK);
    BSTR none = Wide(u"");
    IDocumentProxy* drawing = nullptr;
    ASSERT_EQ(documents->Add(none, &drawing), S_OK);
    SysFreeString(none);
    IPagesProxy* pages = nullptr;
    ASSERT_EQ(drawing->Pages(&pages), S_OK);
    VARIANT first;
    first.vt = VT_I2, first.iVal = 1;
    IPageProxy* page = nullptr;
    ASSERT_EQ(pages->Item(first, &page), S_OK);

    // The library's sink hears of the shapes added to the page.
    AdviseHelperInterface* advise = Made<AdviseHelperInterface>(CLSID_EventSink, IID_AdviseHelperInterface);
    ASSERT_NE(advise, nullptr);
    ASSERT_GE(advise->AddEventAdvise(page, static_cast<SHORT>(0x8040), &Heard), 0);
    IShapeProxy* box = nullptr;
    ASSERT_EQ(page->DrawRectangle(1, 2, 3, 1, &box), S_OK);
    // The event comes while the client waits in a later call of its own.
    for (int i = 0; i < 100 && !g_heard; ++i) {
        BSTR name = nullptr;
        ASSERT_EQ(page->Name(&name), S_OK);
        SysFreeString(name);
        if (!g_heard) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(g_heard, 1);
    EXPECT_EQ(static_cast<WORD>(g_code), 0x8040);

    advise->RemoveAllEventAdvises();
    advise->Release();
    box->Release();
    page->Release();
    pages->Release();
    ASSERT_EQ(drawing->put_Saved(-1), S_OK);
    ASSERT_EQ(drawing->Close(), S_OK);
    drawing->Release();
    documents->Release();
    EXPECT_EQ(app->Quit(), S_OK);
    app->Release();
    entry->Release();
}

}  // namespace
