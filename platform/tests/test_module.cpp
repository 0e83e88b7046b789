// A small shared object for the module tests: an ordinal table, a plain
// exported function and (through data/test_module.rc) resources.
#include <cstdlib>
#include <string>

#include "platform/kernel/modules.h"
#include "platform/oleaut/typeinfo.h"

namespace {
int g_loads = 0;
struct Counter {
    Counter() { ++g_loads; }
} g_counter;
}  // namespace

// Attach and detach calls leave their marks in PLXTMOD32_EVENTS ("A", "D");
// with PLXTMOD32_REFUSE set the attach call refuses the load.
extern "C" __attribute__((visibility("default"))) BOOL DllMain(HINSTANCE, DWORD reason, LPVOID) {
    const char* seen = std::getenv("PLXTMOD32_EVENTS");
    std::string events = (seen ? seen : "") + std::string(reason == DLL_PROCESS_ATTACH ? "A" : "D");
    setenv("PLXTMOD32_EVENTS", events.c_str(), 1);
    return reason != DLL_PROCESS_ATTACH || !std::getenv("PLXTMOD32_REFUSE");
}

extern "C" INT_PTR TestModuleAnswer() { return 42; }
extern "C" INT_PTR TestModuleTwice() { return 2 * 42; }
extern "C" INT_PTR TestModuleHidden() { return 7; }  // no ordinal; found by name only
extern "C" INT_PTR TestModuleLoads() { return g_loads; }
// Uses the C library, so that its names are in the module's dependencies.
extern "C" INT_PTR TestModuleUsesLibc() { return static_cast<INT_PTR>(std::strtol("5", nullptr, 10)); }

// Two type libraries of member tables, as LoadTypeLib reads a module's.
namespace {
constexpr IID kAnswerIid = {0x5EC0A0A1, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kFirstLibrary = {0x5EC0A0A2, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
constexpr GUID kSecondLibrary = {0x5EC0A0A3, 0, 0, {1, 2, 3, 4, 5, 6, 7, 8}};
const MemberEntry kAnswerMembers[] = {{"Answer", 1, INVOKE_PROPERTYGET, nullptr, 0, VT_I4, nullptr}};
const InterfaceTable kAnswerTable = {&kAnswerIid, "IAnswer", kAnswerMembers, 1, 1, 0};
const InterfaceTable* const kInterfaces[] = {&kAnswerTable};
const TypeLibTable kFirst = {&kFirstLibrary, "TestModule", kInterfaces, 1, 1, 0};
const TypeLibTable kSecond = {&kSecondLibrary, "SecondLibrary", kInterfaces, 1, 2, 0};
const TypeLibTable* const kLibraries[] = {&kFirst, &kSecond};
}  // namespace
extern "C" __attribute__((visibility("default"))) const TypeLibTable* const* PlexaTypeLibraries(UINT* count) {
    *count = 2;
    return kLibraries;
}

namespace {
INT_PTR NamelessExport() { return 99; }

const PlexaExport kExports[] = {
    PLEXA_EXPORT(1, TestModuleAnswer),
    PLEXA_EXPORT(2, TestModuleTwice),
    PLEXA_EXPORT(5, TestModuleLoads),
    {9, nullptr, reinterpret_cast<FARPROC>(&NamelessExport)},
};
const PlexaModuleRecord kModule = {"plxtmod32", kExports, sizeof kExports / sizeof kExports[0]};
}  // namespace

PLEXA_MODULE_TABLE(kModule)
