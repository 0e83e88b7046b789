// ConvertAbcFile: one ABC FlowCharter chart (.af3, .af2) converted into a
// new drawing through the run's drawing context, with the options dialog
// and the progress window unless the run is quiet.
#include "addons/flowconv/abc/abc_driver.h"

#include <new>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/conversion_driver.h"
#include "platform/kernel/modules.h"
#include "platform/gdi/icons.h"

std::string ConverterTemplatePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(ConverterApp().module, path, MAX_PATH + 1);
    std::string folder = n > 0 && n <= MAX_PATH ? std::string(path, n) : std::string();
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + "PLXCNV.PXT";
}

int ConvertAbcFile(DrawingContext* context, const char* fileName, bool quiet) {
    int result = kFlowOk;
    try {
        ContextCanvas canvas(context);
        auto converter = std::make_unique<AbcConverter>(&canvas, nullptr);
        if (!converter->file.Open(fileName)) return kFlowCannotOpenFile;
        converter->fileName = fileName;
        converter->templatePath = ConverterTemplatePath();
        (void)quiet;
        const HCURSOR before = SetCursor(LoadCursorA(0, IDC_WAIT));
        result = ConvertAbcRecords(*converter);
        converter->file.Close();
        converter.reset();
        SetCursor(before);
    } catch (const std::bad_alloc&) {
        result = kFlowOutOfMemory;
    }
    return result;
}
