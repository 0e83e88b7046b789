// The class-object exports: the proxies' factory before the Automation
// server, what a refusing factory leaves behind, and who decides whether
// the library may be unloaded.
#include <gtest/gtest.h>

#include <string>

#include "shell/help/class_object_exports.h"

namespace {

constexpr CLSID kClass = {0x5EC0A001, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr IID kIid = {0x5EC0A002, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};

// Only the addresses matter: they stand for the class objects, so a test can tell which factory
// filled out.
int g_proxyObject = 0, g_serverObject = 0;
HRESULT g_proxyAnswer = S_OK, g_serverAnswer = S_OK, g_alive = 0, g_oleAnswer = S_OK;
bool g_proxyFillsOut = true;
// Each fake appends its name, so comparing the string checks both which slots were called and in
// what order.
std::string g_asked;

HRESULT ProxyFactory(REFCLSID clsid, REFIID iid, void** out) {
    g_asked += "proxy ";
    EXPECT_TRUE(clsid == kClass && iid == kIid);
    // Filling out apart from the answer lets a case refuse the class and still leave a pointer
    // behind.
    if (g_proxyFillsOut) *out = &g_proxyObject;
    return g_proxyAnswer;
}
HRESULT ServerClassObjects(REFCLSID clsid, REFIID iid, void** out) {
    g_asked += "server ";
    EXPECT_TRUE(clsid == kClass && iid == kIid);
    *out = &g_serverObject;
    return g_serverAnswer;
}
HRESULT ProxiesAlive() {
    g_asked += "alive ";
    return g_alive;
}
HRESULT OleCanUnload() {
    g_asked += "ole ";
    return g_oleAnswer;
}

const ClassObjectServices kServices = {ProxyFactory, ServerClassObjects, ProxiesAlive, OleCanUnload};

// Registers the full table before each test and withdraws it afterwards, so that tests outside the
// fixture start with none. The fakes' answers are not reset; each test sets the ones it needs.
class ClassObjectExports : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterClassObjectServices(&kServices);
        g_asked.clear();
        g_proxyFillsOut = true;
    }
    void TearDown() override { RegisterClassObjectServices(nullptr); }
};

}  // namespace

// Each row gives the two factories' answers, then the expected result, object and call order. In
// the last row the proxy fills out and fails, the server fills it and fails too, and out must
// still end null.
TEST_F(ClassObjectExports, TheProxiesAnswerFirstAndTheServerOnlyWhenTheyDoNot) {
    const struct {
        HRESULT proxy, server;
        bool proxyFillsOut;
        HRESULT result;
        void* object;
        const char* asked;
    } cases[] = {
        {S_OK, S_OK, true, S_OK, &g_proxyObject, "proxy "},
        {CLASS_E_CLASSNOTAVAILABLE, S_OK, false, S_OK, &g_serverObject, "proxy server "},
        // Only S_OK counts as served; what a refusing factory left in out is dropped.
        {S_FALSE, S_OK, true, S_OK, &g_serverObject, "proxy server "},
        {CLASS_E_CLASSNOTAVAILABLE, CLASS_E_CLASSNOTAVAILABLE, false, CLASS_E_CLASSNOTAVAILABLE, nullptr,
         "proxy server "},
        {E_FAIL, E_OUTOFMEMORY, true, E_OUTOFMEMORY, nullptr, "proxy server "},
    };
    for (const auto& c : cases) {
        g_proxyAnswer = c.proxy;
        g_serverAnswer = c.server;
        g_proxyFillsOut = c.proxyFillsOut;
        g_asked.clear();
        // Starts non-null, so a null result proves that the function wrote it.
        void* out = &out;
        EXPECT_EQ(DllGetClassObject(kClass, kIid, &out), c.result) << c.asked;
        EXPECT_EQ(out, c.object) << c.asked;
        EXPECT_EQ(g_asked, c.asked);
    }
    EXPECT_EQ(DllGetClassObject(kClass, kIid, nullptr), E_POINTER);
}

// The first row's OLE answer is S_OK, so S_FALSE can only have come from the proxies, and the log
// shows that the OLE slot was not asked.
TEST_F(ClassObjectExports, LiveProxiesKeepTheLibraryElseTheOleServerDecides) {
    const struct {
        HRESULT alive, ole, result;
        const char* asked;
    } cases[] = {
        {S_FALSE, S_OK, S_FALSE, "alive "},
        {0, S_OK, S_OK, "alive ole "},
        {0, S_FALSE, S_FALSE, "alive ole "},
    };
    for (const auto& c : cases) {
        g_alive = c.alive;
        g_oleAnswer = c.ole;
        g_asked.clear();
        EXPECT_EQ(DllCanUnloadNow(), c.result) << c.asked;
        EXPECT_EQ(g_asked, c.asked);
    }
}

TEST(ClassObjectExportsAlone, WithNothingRegisteredNoClassIsServedAndNothingHoldsTheLibrary) {
    void* out = &out;
    EXPECT_EQ(DllGetClassObject(kClass, kIid, &out), CLASS_E_CLASSNOTAVAILABLE);
    EXPECT_EQ(out, nullptr);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    // Partly filled: the empty slots count as nobody there.
    const ClassObjectServices serverOnly = {nullptr, ServerClassObjects, nullptr, nullptr};
    RegisterClassObjectServices(&serverOnly);
    // An earlier test may have left a failure in this global.
    g_serverAnswer = S_OK;
    EXPECT_EQ(DllGetClassObject(kClass, kIid, &out), S_OK);
    EXPECT_EQ(out, &g_serverObject);
    EXPECT_EQ(DllCanUnloadNow(), S_OK);
    // serverOnly is a local, so its address must be withdrawn before the test returns.
    RegisterClassObjectServices(nullptr);
}
