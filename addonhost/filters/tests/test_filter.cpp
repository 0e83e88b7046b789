// A filter library for the tests, doing what its control block says; built
// twice: with every entry point, and (TEST_FILTER_BARE) with GetFilterInfo only.
#include "addonhost/filters/filter_interface.h"
#include "platform/gdi/metafile.h"
#include "platform/kernel/memory.h"

struct TestFilterControl {
    int info = kFilterInfoImport;  // what GetFilterInfo answers
    int result = 0;                // what ImportGR and ExportGR answer
    bool givePreferences = false;
    bool giveMetafile = true;
    int preferenceCalls = 0, importCalls = 0, exportCalls = 0;
    char lastType[4] = {};
};

namespace {
TestFilterControl g_control;
}

#define TEST_EXPORT extern "C" __attribute__((visibility("default")))

TEST_EXPORT TestFilterControl* TestFilterControlBlock() { return &g_control; }

TEST_EXPORT int GetFilterInfo(int, int, HGLOBAL* preferences, HGLOBAL* fileTypes) {
    *preferences = g_control.givePreferences ? GlobalAlloc(GHND, 16) : 0;
    *fileTypes = GlobalAlloc(GHND, 8);
    return g_control.info;
}

#ifndef TEST_FILTER_BARE
TEST_EXPORT int GetFilterPref(HINSTANCE, HWND, HGLOBAL, int) { return ++g_control.preferenceCalls, 0; }

TEST_EXPORT int ImportGR(HDC, FilterFileSpec*, FilterPicture* picture, HGLOBAL) {
    ++g_control.importCalls;
    if (g_control.giveMetafile) {
        picture->metafile = static_cast<DWORD>(CloseMetaFile(CreateMetaFileA(nullptr)));
        picture->right = picture->bottom = 100;
        picture->unitsPerInch = 100;
    }
    return g_control.result;
}

TEST_EXPORT int ExportGR(FilterFileSpec* file, FilterPicture*, HGLOBAL) {
    ++g_control.exportCalls;
    for (int i = 0; i < 4; ++i) g_control.lastType[i] = file->type[i];
    return g_control.result;
}
#endif
