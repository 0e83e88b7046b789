/*
 * Enters the sketch class in the registry under both its CLSID and its ProgID, each leading to the
 * other, and writes sketch files as the plain bytes of a SketchContents.
 */
#include <cstdio>
#include <cstring>

#include "platform/com/guid.h"
#include "platform/registry/registry.h"
#include "tests/ole/test_sketch.h"

namespace {

void Set(const std::string& key, const char* value) {
    RegSetValueA(HKEY_CLASSES_ROOT, key.c_str(), REG_SZ, value, 0);
}

}  // namespace

void RegisterTestSketchServer(const std::string& modulePath) {
    char text[64];
    GuidToStringA(kTestSketchClass, text, sizeof text);
    const std::string k = std::string("CLSID\\") + text;
    Set(k, "Test Sketch");
    Set(k + "\\InprocServer32", modulePath.c_str());
    Set(k + "\\Insertable", "");
    Set(k + "\\AuxUserType\\2", "Sketch");
    Set(k + "\\Verb\\0", "&Edit,0,2");
    Set(k + "\\Verb\\1", "&Open,0,2");
    Set(k + "\\MiscStatus", "1");
    Set(k + "\\ProgID", kTestSketchName);
    Set(k + "\\Ole1Class", kTestSketchName);
    Set(kTestSketchName, "Test Sketch");
    Set(std::string(kTestSketchName) + "\\CLSID", text);
    Set(".tsk", kTestSketchName);
}

bool WriteSketchFile(const std::string& path, const SketchContents& contents) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(&contents, sizeof contents, 1, f) == 1;
    // The file is closed even after a failed write, and the result of closing counts too, since
    // buffered bytes may fail only when they are flushed there.
    return std::fclose(f) == 0 && ok;
}
