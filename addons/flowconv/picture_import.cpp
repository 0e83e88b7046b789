/*
 * Imports a picture by loading a graphic filter library and letting it send the drawing back
 * through a callback. RegisterPictureImport offers ImportWithFilter to the converter; it loads
 * both libraries, finds the filter's three exports and brackets RunImport with the filter's own
 * setup calls. RunImport creates the element state and the progress window, then calls ImportFile.
 * While that call runs, the filter calls FilterElementCallback, which passes each request to the
 * active element stream. The filter's status comes back through MapFilterError as one of the
 * converter's results.
 */
#include "addons/flowconv/picture_import.h"

#include <cstring>
#include <memory>

#include "addonhost/filters/element_interface.h"
#include "addons/flowconv/conversion_driver.h"
#include "addons/flowconv/elements/element_stream.h"
#include "addons/flowconv/progress/progress_window.h"
#include "platform/kernel/modules.h"

namespace {

// A module handle of 32 or less is a failed load.
bool Loaded(HMODULE module) { return static_cast<DWORD>(module) > 32; }

template <class Fn>
Fn Entry(HMODULE module, const char* name) {
    // A missing export gives null, which ImportWithFilter checks before calling any of them. The
    // step through void* converts between unlike function pointer types.
    return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

// The import's progress window as the element stream reports into it.
class WindowProgress final : public ElementProgress {
public:
    // The window is borrowed, so it has to outlive this object; RunImport declares it first for
    // that reason.
    explicit WindowProgress(ProgressWindow* window) : window_(window) {}
    void SetStep(const char* text) override { window_->SetStep(text); }
    int Report(int position, int low, int high) override { return window_->Report(position, 100, low, high); }

private:
    ProgressWindow* window_;
};

// Runs one ImportFile with the state block and the progress window made
// for it; both go before the call returns.
int RunImport(DrawingContext* context, ImportFileFn import, DWORD setup, const char* pictureFile) {
    static const ElementCallbacks callbacks = {0, 0, FilterProgress, FilterElementCallback, {}};
    // The record holds pointers to these values, so they must last until the filter's call
    // returns.
    DWORD values[3] = {};
    ElementImportSetup record = {0, setup, 0, {&values[0], &values[1], &values[2]}, &callbacks, {}};

    // The drawing, the window and the progress object are declared ahead of the state that uses
    // them, so they still exist when FreeElementState runs.
    std::unique_ptr<ElementDrawing> drawing(NewContextElementDrawing(context));
    ProgressWindow window;
    WindowProgress progress(&window);
    if (!drawing || CreateElementState(drawing.get(), &progress) != 0) return kFlowOutOfMemory;
    // The handle exists only after CreateElementState has succeeded, so the record starts with 0
    // and is completed here.
    record.stateBlock = ElementStateHandle();
    window.Create(context->ProgramWindow());
    window.SetFile(pictureFile);
    window.Report(0, 100, 0, 100);

    DWORD first = 0, second = 0;
    // The result is kept instead of returned at once, because the window and the state must be
    // cleared after a failed import too.
    const int result = MapFilterError(import("", &first, &second, pictureFile, &record));

    window.Destroy();
    FreeElementState();
    return result;
}

}  // namespace

void RegisterPictureImport() {
    // Static, so the address handed over stays valid after this function returns.
    static const FlowConverterServices kServices = {nullptr, nullptr, &ImportWithFilter};
    RegisterFlowConverters(&kServices);
}

// Folds the filter's many codes into the few results the converter reports: 9 and 63 both mean the
// file cannot be opened, while an unlisted code such as 7 becomes the general conversion failure.
int MapFilterError(int status) {
    switch (status) {
        case 0: return kFlowOk;
        case 1: case 2: case 3: case 4: case 5: case 6: case 10: case 11: case 12: return kFlowNoFilterLibrary;
        case 9: case 63: return kFlowCannotOpenFile;
        case 27: case 770: case 1034: case 1035: case 1036: return kFlowOutOfMemory;
        case 61: return kFlowConversionCancelled;
        case 517: case 1038: case 4354: case 17665: case -24: return kFlowInvalidVersion;
        case 2049: case 2050: return kFlowInvalidFile;
        case -23: return kFlowInvalidFileType;
        default: return kFlowConversionFailed;
    }
}

int ImportWithFilter(DrawingContext* context, const char* pictureFile, const char* libraryPath,
                     const char* filterPath) {
    if (!context || !pictureFile || !libraryPath || !filterPath) return kFlowConversionFailed;
    const HMODULE library = LoadLibraryA(libraryPath);
    // A failed load is a small number and not always 0, so a plain test for null would miss some
    // failures.
    if (!Loaded(library)) return kFlowNoFilterLibrary;
    const HMODULE filter = LoadLibraryA(filterPath);
    if (!Loaded(filter)) {
        FreeLibrary(library);
        return kFlowNoFilterLibrary;
    }
    // Stays the answer when one of the three exports is absent; nothing has been created in the
    // filter by then.
    int result = kFlowNoFilterLibrary;
    const auto create = Entry<CreateSetupFn>(filter, "CreateSetup");
    const auto destroy = Entry<DestroySetupFn>(filter, "DestroySetup");
    const auto import = Entry<ImportFileFn>(filter, "ImportFile");
    if (create && destroy && import) {
        const DWORD setup = create(0, 0, 0, 0);
        if (!setup) {
            result = kFlowOutOfMemory;
        } else {
            result = RunImport(context, import, setup, pictureFile);
            // Runs after a failed import as well. It is code of the filter, so it has to come
            // before the filter is unloaded.
            destroy(setup);
        }
    }
    FreeLibrary(filter);
    FreeLibrary(library);
    return result;
}

// Answers the filter's requests during ImportFile. A positive result is a number of bytes, a
// negative one an error, and 0 says that the request was not carried out or had nothing to give.
extern "C" LONG FilterElementCallback(SHORT request, void* data, WORD size) {
    // The call carries no context, so the state that RunImport created is fetched here; it may be
    // null, which each request using it checks.
    ElementState* s = ActiveElementState();
    switch (request) {
        case kElementRequestStart:
            // Only before the stream has started.
            if (!s) return kElementOutOfMemory;
            // A repeated start answers 0 and leaves the running stream as it is.
            if (ElementStateWord(*s) != kElementsNotStarted) return 0;
            return StartElementStream(*s, static_cast<const BYTE*>(data), data ? size : 0);
        case kElementRequestRead:
            if (!s || ElementStateWord(*s) < kElementsAtRest || !data) return 0;
            return static_cast<LONG>(ReadElementReply(*s, static_cast<BYTE*>(data), size));
        case kElementRequestElement: {
            if (!s || ElementStateWord(*s) < kElementsAtRest || !data) return 0;
            const int error = HandleElement(*s, static_cast<const BYTE*>(data), size);
            // Success reports the whole size as taken; an error of 5 is returned as -5, so the two
            // cannot be confused.
            return error ? -error : size;
        }
        case kElementRequestEnd:
            return s ? EndElementStream(*s) : 0;
        case kElementRequestVersion:
            // A buffer too small for the whole version is left untouched.
            if (!data || size < sizeof kElementInterfaceVersion) return 0;
            std::memcpy(data, &kElementInterfaceVersion, sizeof kElementInterfaceVersion);
            return 4;
        default:
            return 0;
    }
}
