// ConvertAbcFile: one ABC FlowCharter chart (.af3, .af2) converted into a
// new drawing through the run's drawing context, with the options dialog
// and the progress window unless the run is quiet.
#include "addons/flowconv/abc/abc_driver.h"

#include <memory>
#include <new>

#include "addons/flowconv/abc/abc_converter.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/maps/master_map.h"
#include "platform/gdi/icons.h"
#include "platform/kernel/modules.h"

namespace {

// The converter's progress window as the conversion reports into it.
class WindowProgress final : public AbcProgress {
public:
    // The window is borrowed and must outlive this adapter.
    explicit WindowProgress(ProgressWindow* window) : window_(window) {}
    int SetStep(const char* text) override { return window_->SetStep(text); }
    int Report(LONG n, LONG total, LONG low, LONG high) override {
        return window_->Report(n, total, static_cast<int>(low), static_cast<int>(high));
    }

private:
    ProgressWindow* window_;
};

}  // namespace

std::string ConverterTemplatePath() {
    char path[MAX_PATH + 1] = {};
    const DWORD n = GetModuleFileNameA(ConverterApp().module, path, MAX_PATH + 1);
    // A failed call gives 0 and a truncated path gives the full buffer size, MAX_PATH + 1; both
    // leave the folder empty, so the result is the bare file name.
    std::string folder = n > 0 && n <= MAX_PATH ? std::string(path, n) : std::string();
    const size_t slash = folder.find_last_of("\\/");
    folder = slash == std::string::npos ? std::string() : folder.substr(0, slash + 1);
    return folder + "PLXCNV.PXT";
}

int ConvertAbcFile(DrawingContext* context, const char* fileName, bool quiet) {
    int result = kFlowOk;
    HCURSOR before = 0;
    bool cursorSet = false;
    try {
        ContextCanvas canvas(context);
        ProgressWindow window;
        WindowProgress progress(&window);
        MasterMapTable map(ConverterApp().module, kAbcMasterMapResource);
        // Starts without progress, which is how a quiet run stays. Being declared after canvas,
        // progress and map, it is also destroyed before them, and it holds references to each.
        auto converter = std::make_unique<AbcConverter>(&canvas, nullptr);
        converter->lookup = [&map](const std::string& library, const std::string& master, std::string* stencil,
                                   std::string* masterName) {
            return map.Lookup(AbcMasterKey(library.c_str(), master.c_str()), stencil, masterName);
        };
        // Opening comes before the dialog, so an unreadable file fails without asking for options.
        if (!converter->file.Open(fileName)) return kFlowCannotOpenFile;
        converter->fileName = fileName;
        converter->templatePath = ConverterTemplatePath();
        const HWND owner = context->ProgramWindow();
        if (!quiet) {
            // Any answer but kFlowOk counts as a cancel. The returns up to here happen before the
            // cursor is changed, so they have nothing to restore.
            if (RunAbcOptions(&converter->options, owner) != kFlowOk) return kFlowCancelled;
            if (!window.Create(owner)) return kFlowOutOfMemory;
            converter->progress = &progress;
            window.SetFile(fileName);
            window.Report(0, 100, 0, 100);
        }
        before = SetCursor(LoadCursorA(0, IDC_WAIT));
        cursorSet = true;
        result = ConvertAbcRecords(*converter);
        window.Destroy();
        converter->file.Close();
        // Destroys the chart and with it the pictures, which delete their temporary files, while
        // the wait cursor still shows.
        converter.reset();
    } catch (const std::bad_alloc&) {
        result = kFlowOutOfMemory;
    }
    // Runs after a caught bad_alloc too. The flag is needed because the previous cursor may itself
    // be null.
    if (cursorSet) SetCursor(before);
    return result;
}
