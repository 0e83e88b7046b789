/*
 * Opens a foreign or native file in the drawing program, from the argument string to the final
 * message. FileOpen connects to the program, parses the arguments, settles on a file and converts
 * it, each step running only while the result is still kFlowOk. The steps share the single
 * ConverterApplication, which holds the context, the quiet flag and the import types. Converters
 * are reached through a table of function pointers that RegisterFlowConverters must fill
 * beforehand; an empty entry ends in kFlowConversionFailed.
 */
#include "addons/flowconv/conversion_driver.h"

#include <cctype>
#include <new>
#include <vector>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/file_names.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"
#include "platform/user/dialogs/message_box.h"

namespace {
FlowConverterServices g_converters{};
constexpr UINT kCaption = 57344;

std::string Lower(std::string s) {
    // The cast matters: tolower is undefined for a negative char, which bytes above 127 can be.
    for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// Runs a converter that may run out of memory: 515 then.
template <class F>
int Guarded(F f) {
    // Memory running out inside a converter thus has its own result, while the same exception
    // elsewhere in FileOpen becomes kFlowException.
    try {
        return f();
    } catch (const std::bad_alloc&) {
        return kFlowOutOfMemory;
    }
}
}  // namespace

void RegisterFlowConverters(const FlowConverterServices* services) {
    if (!services) {
        g_converters = {};
        return;
    }
    // Entries are merged: a null one leaves the earlier converter in place, so several modules can
    // each register their own. Only a null table clears them.
    if (services->ConvertAbcFile) g_converters.ConvertAbcFile = services->ConvertAbcFile;
    if (services->ConvertCorelFlowFile) g_converters.ConvertCorelFlowFile = services->ConvertCorelFlowFile;
    if (services->ImportWithFilter) g_converters.ImportWithFilter = services->ImportWithFilter;
}

ConverterApplication& ConverterApp() {
    static ConverterApplication app;
    return app;
}

std::string ConverterString(UINT id) {
    // A missing string gives an empty result, which ReportConversionResult relies on to choose its
    // fallback.
    char text[1024] = {};
    const int n = LoadStringA(ConverterApp().module, id, text, sizeof text);
    return n > 0 ? std::string(text, static_cast<size_t>(n)) : std::string();
}

ImportTypeSources ConverterImportSources() {
    ConverterApplication& app = ConverterApp();
    ImportTypeSources s;
    s.module = app.module;
    s.profileName = app.profileName;
    // Without a connection the filter paths and the program path keep their default values.
    if (app.context) {
        GetFilterPaths(app.context->application.get(), &s.filterPaths);
        app.context->ProgramFilePath(&s.programPath);
    }
    return s;
}

PLEXA_MODULE_EXPORT int FileOpen(const char* arguments) {
    ConverterApplication& app = ConverterApp();
    app.quiet = false;  // a "/Q" holds for its own run
    int result = kFlowOk;
    try {
        result = ConnectConverterApp();
        std::string fileName;
        if (result == kFlowOk) result = ParseConverterArgs(arguments, &fileName);
        if (result == kFlowOk) result = ChooseSourceFile(&fileName);
        if (result == kFlowOk) result = ConvertSourceFile(&app.importTypes, app.context, fileName.c_str(), app.quiet);
    } catch (const std::bad_alloc&) {
        result = kFlowException;
    }
    // Reported before the release, because the message box takes its owner window from the
    // context.
    ReportConversionResult(result);
    ReleaseConverterApp();
    return result;
}

int ConnectConverterApp() {
    ConverterApplication& app = ConverterApp();
    // Drops a context left from an earlier run, which the connect below would otherwise overwrite
    // and leak.
    ReleaseConverterApp();
    const int connected = DrawingContext::ConnectDrawingContext(&app.context);
    if (connected != kFlowOk || !app.context) {
        app.context = nullptr;
        ShowConverterWarning(ConverterString(kFlowNoContext).c_str());
        // The user has just been told, and this result keeps ReportConversionResult from showing a
        // second message.
        return kFlowSilent;
    }
    GetProfileName(app.context->application.get(), &app.profileName);
    return kFlowOk;
}

int ParseConverterArgs(const char* arguments, std::string* fileName) {
    fileName->clear();
    std::string text = arguments ? arguments : "";
    while (!text.empty()) {
        size_t start = text.find_first_not_of(" \t");
        if (start == std::string::npos) break;
        text.erase(0, start);
        // A switch is "/", one letter, then a blank or the end: a path that
        // starts with "/" is the file name, never a switch, and is never cut.
        const bool isSwitch = text.size() >= 2 && text[0] == '/' && std::isalpha(static_cast<unsigned char>(text[1])) &&
                              (text.size() == 2 || text[2] == ' ' || text[2] == '\t');
        // The rest of the text is the name, blanks included: "/q /x C:\My Files\a.cfl" sets quiet,
        // drops the unknown "/x" and keeps "C:\My Files\a.cfl".
        if (!isSwitch) {
            *fileName = text;
            break;
        }
        if (text[1] == 'Q' || text[1] == 'q') ConverterApp().quiet = true;
        text.erase(0, 2);
    }
    return kFlowOk;
}

int ChooseSourceFile(std::string* fileName) {
    if (!fileName->empty()) {
        // A name that does not exist is cleared, so the run goes on to the file dialog instead of
        // failing.
        if (ConverterFileExists(fileName->c_str())) {
            char full[1024] = {};
            const DWORD n = GetFullPathNameA(fileName->c_str(), sizeof full, full, nullptr);
            // A result of sizeof full or more means that the path did not fit; the name then stays
            // as it was given.
            if (n > 0 && n < sizeof full) *fileName = full;
        } else {
            fileName->clear();
        }
    }
    if (!fileName->empty()) return kFlowOk;
    ConverterApplication& app = ConverterApp();
    std::string filter;
    BuildImportFilter(&app.importTypes, ConverterImportSources(), &filter);
    // The dialog wants strings that end in nulls, with an empty one to close the list. "A|*.a"
    // becomes A, null, *.a and two nulls.
    std::vector<char> filters(filter.begin(), filter.end());
    filters.push_back(0);
    filters.push_back(0);
    for (char& c : filters)
        if (c == '|') c = 0;
    char chosen[1024] = {};
    OPENFILENAMEA record{};
    record.lStructSize = sizeof record;
    record.hwndOwner = app.context ? app.context->ProgramWindow() : 0;
    record.lpstrFilter = filters.data();
    record.nFilterIndex = 1;
    record.lpstrFile = chosen;
    record.nMaxFile = sizeof chosen;
    record.Flags = OFN_FILEMUSTEXIST | OFN_HIDEREADONLY | OFN_SHOWHELP;
    // Cancelling the dialog ends the run without a message.
    if (!GetOpenFileNameA(&record)) return kFlowSilent;
    *fileName = chosen;
    return kFlowOk;
}

int ConvertSourceFile(ImportTypeTable* table, DrawingContext* context, const char* fileName, bool quiet) {
    const ImportTypeSources sources = ConverterImportSources();
    // This result is returned only by the native branch at the end; the other branches answer with
    // their own.
    int result = LoadImportTypes(table, sources);
    const std::string extension = Lower(ConverterFileExtension(fileName));
    if (extension.empty()) return kFlowInvalidFileType;
    const ImportType* type = FindImportType(*table, extension);
    // Tested first, so a listed type that names a filter file goes to the filter even when its
    // extension has a branch of its own below.
    if (type && !type->filterFile.empty()) {
        const std::string& folder = GetFilterFolder(table, sources);
        const std::string& library = GetFilterLibraryPath(table, sources);
        if (library.empty() || !IsPlainFileName(type->filterFile)) return kFlowNoFilterLibrary;
        if (!g_converters.ImportWithFilter) return kFlowConversionFailed;
        // The parts are joined without a separator, so folder has to end in one.
        const std::string libraryPath = folder + library, filterPath = folder + type->filterFile;
        return Guarded([&] { return g_converters.ImportWithFilter(context, fileName, libraryPath.c_str(), filterPath.c_str()); });
    }
    // The program's own documents open whether or not a listed type names them.
    const bool native = extension == "pxd" || extension == "pxw" || extension == "pxs" || extension == "pxt";
    if (!type && !native) return kFlowInvalidFileType;
    // These extensions are not native, so this point is reached only if the type table lists them;
    // the same holds for the next two branches.
    if (extension == "af3" || extension == "af2") {
        if (!g_converters.ConvertAbcFile) return kFlowConversionFailed;
        return Guarded([&] { return g_converters.ConvertAbcFile(context, fileName, quiet); });
    }
    if (extension == "cfl") {
        if (!g_converters.ConvertCorelFlowFile) return kFlowConversionFailed;
        return Guarded([&] { return g_converters.ConvertCorelFlowFile(context, fileName, quiet); });
    }
    if (extension == "bmp" || extension == "dib" || extension == "wmf") return ImportPicture(context, fileName);
    if (!native) return kFlowInvalidFileType;
    // A native document that does not open says so.
    InterfaceHolder<IDocumentProxy> opened;
    // Stays a failure when the context has no documents collection, and so gives
    // kFlowCannotOpenFile.
    HRESULT hr = E_POINTER;
    if (IDocumentsProxy* documents = context->documents.get()) {
        BstrArg name(fileName);
        IDocumentProxy* doc = nullptr;
        if (extension == "pxs") {
            hr = OpenDocumentEx(documents, fileName, 2, opened);
        } else if (FAILED(name.status())) {
            hr = name.status();
        } else {
            // For "pxt" Add starts a new document from the file, while the other extensions open
            // the file itself.
            hr = extension == "pxt" ? documents->Add(name.get(), &doc) : documents->Open(name.get(), &doc);
            if (doc) doc->Release();
        }
    }
    return SUCCEEDED(hr) ? result : kFlowCannotOpenFile;
}

int ImportPicture(DrawingContext* context, const char* fileName) {
    IApplicationProxy* app = context->application.get();
    IDocumentsProxy* documents = context->documents.get();
    if (!app || !documents) return kFlowConversionFailed;
    // Redrawing is off during the import. Past this point there is no early return, so the line
    // that turns it on again is always reached.
    app->put_ScreenUpdating(0);
    int result = kFlowConversionFailed;
    BstrArg empty("");
    IDocumentProxy* doc = nullptr;
    if (SUCCEEDED(documents->Add(empty.get(), &doc)) && doc) {
        IPageProxy* page = nullptr;
        if (SUCCEEDED(app->ActivePage(&page)) && page) {
            BstrArg name(fileName);
            IShapeProxy* shape = nullptr;
            // Success needs a shape as well as a good status; a call that yields no shape leaves
            // the result at kFlowConversionFailed.
            if (SUCCEEDED(name.status()) && SUCCEEDED(page->Import(name.get(), &shape)) && shape) result = kFlowOk;
            if (shape) shape->Release();
        }
        if (page) page->Release();
    }
    if (doc) doc->Release();
    app->put_ScreenUpdating(1);
    return result;
}

int ReportConversionResult(int result) {
    if (ConverterApp().quiet) return 1;
    UINT id;
    switch (result) {
        case kFlowOk: id = kFlowCompleted; break;
        case kFlowFailed: id = kFlowConversionFailed; break;
        case kFlowCancelled: id = kFlowConversionCancelled; break;
        case kFlowSilent: return 3;
        // The remaining result codes serve as their own string numbers, so a new code needs a
        // string under the same number or it shows the internal error text.
        default: id = static_cast<UINT>(result);
    }
    std::string text = ConverterString(id);
    if (text.empty()) text = ConverterString(kFlowInternalError);
    return ShowConverterWarning(text.c_str());
}

int ShowConverterWarning(const char* text) {
    ConverterApplication& app = ConverterApp();
    // Quiet runs answer 1 without a box, so an unattended caller never waits for a click.
    if (app.quiet) return 1;
    const HWND owner = app.context ? app.context->ProgramWindow() : 0;
    return MessageBoxA(owner, text, ConverterString(kCaption).c_str(), MB_ICONEXCLAMATION | MB_OK);
}

void ReleaseConverterApp() {
    ConverterApplication& app = ConverterApp();
    // Clearing the pointer makes repeated calls harmless: both FileOpen and ConnectConverterApp
    // call this.
    delete app.context;
    app.context = nullptr;
}
