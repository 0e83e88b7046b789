// The CorelFLOW converter's entry from the conversion driver, over the
// run's drawing context, and its slot in the driver's table.
#include <memory>
#include <new>
#include <string>

#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/corel/cfl_converter.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/modules.h"

namespace {
// The folder of the converter library, where its template lies.
std::string ConverterFolder() {
    char path[1024] = {};
    const DWORD n = GetModuleFileNameA(ConverterApp().module, path, sizeof path);
    std::string s(path, n < sizeof path ? n : 0);
    const size_t slash = s.find_last_of("\\/");
    return slash == std::string::npos ? std::string() : s.substr(0, slash + 1);
}

}  // namespace

int ConvertCflFile(DrawingContext* context, const char* path, bool quiet) {
    try {
        ContextCflDrawing drawing(context);
        auto converter = std::make_unique<CflConverter>(&drawing, MasterMapTable(ConverterApp().module, kCflMasterMapResource));
        converter->SetTemplatePath(ConverterFolder() + "PLXCNV.PXT");
        const HCURSOR before = SetCursor(LoadCursorA(0, IDC_WAIT));
        const int result = converter->RunCflConversion(path, quiet);
        SetCursor(before);
        return result;
    } catch (const std::bad_alloc&) {
        return kFlowOutOfMemory;
    }
}

void RegisterCorelFlowConverter() {
    static const FlowConverterServices kServices = {nullptr, &ConvertCflFile, nullptr};
    RegisterFlowConverters(&kServices);
}
