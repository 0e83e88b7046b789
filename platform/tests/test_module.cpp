// A small shared object for the module tests: an ordinal table, a plain
// exported function and (through data/test_module.rc) resources.
#include <cstdlib>

#include "platform/kernel/modules.h"

namespace {
int g_loads = 0;
struct Counter {
    Counter() { ++g_loads; }
} g_counter;
}  // namespace

extern "C" INT_PTR TestModuleAnswer() { return 42; }
extern "C" INT_PTR TestModuleTwice() { return 2 * 42; }
extern "C" INT_PTR TestModuleHidden() { return 7; }  // no ordinal; found by name only
extern "C" INT_PTR TestModuleLoads() { return g_loads; }
// Uses the C library, so that its names are in the module's dependencies.
extern "C" INT_PTR TestModuleUsesLibc() { return static_cast<INT_PTR>(std::strtol("5", nullptr, 10)); }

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
