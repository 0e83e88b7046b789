// The conversion pipeline: a run of an import add-on, its file list, the
// order in which one drawing file is converted, and the messages.
#include <cstdio>
#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/addonsupport/app_server.h"
#include "addons/cadcnv/convert/converter.h"
#include "addons/cadcnv/convert/dialogs.h"
#include "addons/cadcnv/convert/library.h"
#include "platform/kernel/paths.h"
#include "platform/kernel/resources.h"
#include "platform/user/input/beep.h"

namespace {

// Runs an import add-on from its arguments to the finished pages. RunImportAddon fills one
// ConverterContext, gets the file list from the caller or a file dialog, and hands it to
// ConvertFiles, which calls ConvertDrawingFile per file and decides after a failure whether to go
// on. That function opens the drawing, reads layers, sets up document and page, then walks the
// entities. The context carries the state between files: its transform, once made, marks later
// files, and its batch flag sends messages to the log instead of the screen. FinishImportRun
// reports and frees the context.
void ReadDocument(ConverterContext* c) {
    if (c->document) {
        ReleaseProxy(c->masters);
        ReleaseProxy(c->styles);
        c->document->Masters(&c->masters);
        c->document->Styles(&c->styles);
    }
}

// Keeps what follows the last slash or backslash, cut to 31 characters.
std::string NamePart(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    std::string s = name;
    if (s.size() > 31) s.resize(31);
    return s;
}

// Replaces just %s and copies other percent signs as they are. The inserted argument is not
// scanned again, so a file name containing %s stays intact. A null argument inserts nothing.
std::string Format(const std::string& pattern, const char* argument) {
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += argument ? argument : "";
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The first %d becomes the drawing's release, the second 7 and any further one 12, the bounds that
// ConvertDrawingFile tests against.
std::string FormatRelease(int code, const std::string& name, int release) {
    std::string pattern = CadString(code), out;
    int n = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd')) {
            if (pattern[i + 1] == 's') out += name;
            else out += std::to_string(n == 0 ? release : n == 1 ? 7 : 12), ++n;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

int Box(ConverterContext* c, const std::string& text, unsigned style) {
    if (c->batch) {
        if (c->log) std::fprintf(c->log, "%s\n", text.c_str());
        // 6 is the answer callers take as consent, so a batch run goes on without asking.
        return 6;
    }
    std::string caption = CadString(926);
    return HostMessageBox(static_cast<WORD>(c->session), AddonModule(), caption.c_str(), static_cast<WORD>(style), 0,
                          text.c_str());
}

void Progress(ConverterContext* c, const std::string& text, int* cancel) {
    *cancel = 0;
    if (c->batch && !c->progress) {
        // Silent runs show no progress window but still count.
    }
    HWND window = static_cast<HWND>(reinterpret_cast<uintptr_t>(c->progress));
    // The first call opens the window and cannot report a cancel; later calls update it and can.
    // The handle lives in the context, so after CloseProgress the next call opens a new window.
    if (!window) {
        window = OpenProgressDialog(static_cast<WORD>(c->session), AddonModule(), 902, HostFrameWindow(static_cast<WORD>(c->session)),
                                    text.c_str(), "");
        c->progress = reinterpret_cast<void*>(static_cast<uintptr_t>(window));
        return;
    }
    if (UpdateProgress(window, text.c_str(), nullptr, -1) == 1) *cancel = 1;
}

}  // namespace

int ConverterProgress(ConverterContext* c, const std::string& text) {
    int cancel = 0;
    if (!c->silent) Progress(c, text, &cancel);
    return cancel;
}

namespace {

// Does nothing without a window, so it can be called ahead of any message box. Clearing the field
// is what lets Progress start again.
void CloseProgress(ConverterContext* c) {
    if (!c->progress) return;
    HWND window = static_cast<HWND>(reinterpret_cast<uintptr_t>(c->progress));
    CloseProgressDialog(static_cast<WORD>(c->session), &window);
    c->progress = nullptr;
}

// Puts all options back to their defaults, choices made in a dialog included, then takes the
// attribute mode from the open drawing's header.
void ResetOptions(ConverterContext* c) {
    c->options = ConverterOptions{};
    if (DXEGRIP header = DXE_GetTable(c->drawing, kDxfHeaderTable)) {
        int mode = 0;
        if (DXE_GetAttributeMode(header, &mode)) c->options.attributeMode = mode;
        DXE_ReleaseGrip(header);
    }
}

void ScreenUpdating(ConverterContext* c, short on) {
    if (c->application) c->application->put_ScreenUpdating(on);
}

}  // namespace

// A string that cannot be loaded comes back empty; the conversion steps test for that and stop
// with kCadNoString.
std::string CadString(int id) {
    char buffer[512] = {};
    int n = LoadStringA(AddonModule(), static_cast<UINT>(id), buffer, sizeof buffer);
    return n > 0 ? std::string(buffer, static_cast<size_t>(n)) : std::string();
}

int ShowCadMessage(ConverterContext* c, int code, const char* argument, unsigned style) {
    return Box(c, Format(CadString(code), argument), style);
}

// Returns a pointer into the arguments, or null when no file follows the switches. "/s plan.dxf"
// sets silent and returns "plan.dxf".
const char* FileOfArguments(const char* arguments, bool* silent) {
    *silent = false;
    if (!arguments) return nullptr;
    const char* p = arguments;
    // Switches are words of "/" and letters (with "=" and digits after them),
    // before the file; a path keeps its slashes and is never taken as one.
    for (;;) {
        while (*p == ' ') ++p;
        if (*p != '/') break;
        const char* q = p + 1;
        while ((*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z')) ++q;
        if (q == p + 1) break;
        const char* word_end = q;
        if (*q == '=')
            while (*q && *q != ' ') ++q;
        if (*q != ' ' && *q != 0) break;  // "/tmp/plan.dxf": a path
        // The length of two counts the slash and one letter, so /s matches with or without a value
        // after "=", while longer words are skipped.
        if (word_end - p == 2 && (p[1] == 's' || p[1] == 'S')) *silent = true;
        p = q;
        if (!*p) return nullptr;
    }
    return *p ? p : nullptr;
}

// The first word is the folder and the rest are names in it: "C:\dwg a.dxf b.dxf" gives
// C:\dwg\a.dxf and C:\dwg\b.dxf. A single word is already the whole path and is returned as it is.
// In the NUL-separated form an empty string ends the list, and size bounds the scan.
std::vector<std::string> FilesOfList(const char* list, size_t size, bool nulSeparated) {
    std::vector<std::string> files;
    if (!list || size == 0) return files;
    std::vector<std::string> words;
    if (nulSeparated) {
        size_t at = 0;
        while (at < size && list[at]) {
            size_t n = strnlen(list + at, size - at);
            words.emplace_back(list + at, n);
            at += n + 1;
        }
    } else {
        std::string text(list, strnlen(list, size));
        size_t at = 0;
        while (at < text.size()) {
            size_t end = text.find(' ', at);
            if (end == std::string::npos) end = text.size();
            if (end > at) words.push_back(text.substr(at, end - at));
            at = end + 1;
        }
    }
    if (words.size() == 1) return words;
    for (size_t i = 1; i < words.size(); ++i) {
        const std::string& w = words[i];
        // A name that starts with a slash or has a drive colon carries its own folder and is not
        // joined to the first word.
        bool full = !w.empty() && (w[0] == '\\' || w[0] == '/' || (w.size() > 1 && w[1] == ':'));
        std::string folder = words[0];
        if (!folder.empty() && folder.back() != '\\' && folder.back() != '/') folder += '\\';
        files.push_back(full ? w : folder + w);
    }
    return files;
}

// Lets go of what the run holds, the page and document proxies before the application's. It also
// closes the log and the progress window, so nothing may be logged through the context afterwards.
void FreeConverterContext(ConverterContext* c) {
    c->layers.entries.clear();
    ReleaseAttributeList(c);
    ReleaseProxy(c->shapeDataFactory);
    c->shapeDataAsked = false;
    delete c->transform;
    c->transform = nullptr;
    if (c->drawing) DXE_ReleaseGrip(c->drawing);
    c->drawing = 0;
    ReleaseProxy(c->pageSheet);
    ReleaseProxy(c->window);
    ReleaseProxy(c->page);
    ReleaseProxy(c->styles);
    ReleaseProxy(c->masters);
    ReleaseProxy(c->document);
    ReleaseProxy(c->application);
    if (c->log) std::fclose(c->log);
    c->log = nullptr;
    DeleteTemporaryTemplate(c);
    CloseProgress(c);
}

int ConvertDrawingToPage(ConverterContext* c) {
    // A library run keeps putting its files into the document it already has. For the other
    // add-ons a document left from an earlier file is an error.
    if (c->document) return c->addon == kAddonLibrary ? kCadOk : kCadFailed;
    if (c->page) return kCadFailed;
    IDocumentsProxy* documents = nullptr;
    if (FAILED(c->application->Documents(&documents)) || !documents) return kCadFailed;
    int result = kCadOk;
    // Inserting needs a document that is already open; the other add-ons create one from the
    // custom template or the named default.
    if (c->addon == kAddonInsert) {
        short count = 0;
        documents->Count(&count);
        if (count == 0) result = kCadFailed;
        else if (FAILED(c->application->ActiveDocument(&c->document)) || !c->document) result = kCadFailed;
    } else {
        std::string name = c->useCustomTemplate && !c->templatePath.empty() ? c->templatePath : CadString(925);
        BSTR b = AnsiToBstr(name.c_str());
        HRESULT hr = documents->Add(b, &c->document);
        SysFreeString(b);
        if (FAILED(hr) || !c->document) {
            // Without the converter's template, a document of no template.
            BSTR empty = AnsiToBstr("");
            hr = documents->Add(empty, &c->document);
            SysFreeString(empty);
            if (FAILED(hr) || !c->document) result = kCadNewDocument;
        }
    }
    documents->Release();
    if (result) return result;
    ReadDocument(c);
    if (!c->masters) return kCadFailed;
    if (FAILED(c->application->ActivePage(&c->page)) || !c->page || FAILED(c->application->ActiveWindow(&c->window)) ||
        !c->window)
        return kCadNotPageWindow;
    // Smart dimensions need the dimension stencil, which this build does not
    // deliver: they stay off and dimensions go through their blocks.
    c->options.smartDimensions = 0;
    c->window->Activate();
    return kCadOk;
}

int ConvertEntitiesWithProgress(ConverterContext* c) {
    DXEGRIP blocks = DXE_GetTable(c->drawing, kDxfBlockTable);
    // One zeroed entry per block of this drawing, cleared again at the end so that no entry
    // carries over to the next file.
    c->convertedBlocks.assign(static_cast<size_t>(blocks ? DXE_GetTableCount(blocks) : 0), 0);
    if (blocks) DXE_ReleaseGrip(blocks);
    DXEGRIP section = DXE_OpenEntitySection(c->drawing);
    if (!section) return kCadDamaged;
    std::string pattern = CadString(917);
    if (pattern.empty()) {
        DXE_ReleaseGrip(section);
        return kCadNoString;
    }
    // The library's blocks are converted before the entity walk begins.
    if (c->addon == kAddonLibrary) ConvertLibraryBlocks(c);
    ScreenUpdating(c, 0);
    int n = 0, result = kCadOk;
    DXEGRIP e = DXE_GetNextEntity(section);
    while (e) {
        ++n;
        if (!c->batch || c->progress) {
            char text[64];
            std::snprintf(text, sizeof text, pattern.c_str(), n);
            int cancel = 0;
            // The window is refreshed at entities 1, 51, 101 and so on, and a cancel is noticed at
            // those points alone.
            if (n % 50 == 1) Progress(c, text, &cancel);
            if (cancel) {
                DXE_ReleaseGrip(e);
                result = kCadCancel;
                break;
            }
        }
        IShapeProxy* shape = nullptr;
        DXEGRIP next = 0;
        int r;
        // A polyline's vertices follow it in the section, so its converter reads past them and
        // hands back the entity after them. For other types the next one is fetched here.
        if (DXE_GetEntityType(e) == kDxfPolyline) {
            r = ConvertPolylineEntity(c, e, section, 0, &shape, &next);
        } else {
            r = ConvertEntity(c, e, section, 0, &shape);
            next = DXE_GetNextEntity(section);
        }
        // The extended data may move the position on, so the returned grip replaces next. After a
        // failed conversion this is skipped and next is released below.
        if (!r) next = ReadExtendedData(c, &e, next, section, shape, nullptr);
        ReleaseProxy(shape);
        DXE_ReleaseGrip(e);
        if (r) {
            if (next) DXE_ReleaseGrip(next);
            result = r;
            break;
        }
        e = next;
    }
    // Reached after a cancel or an error as well, so the screen does not stay frozen.
    ScreenUpdating(c, 1);
    DXE_ReleaseGrip(section);
    c->convertedBlocks.clear();
    return result;
}

int ConvertDrawingFile(const char* path, ConverterContext* c) {
    if (c->drawing) DXE_ReleaseGrip(c->drawing);
    c->drawing = DXE_OpenDrawing(path);
    // The error is fetched right after opening, before another library call is made.
    int error = DXE_GetError(1);
    if (!c->drawing) return error == kCadDamaged ? kCadDamaged : kCadCannotOpen;
    c->fileName = NamePart(path);
    if (c->log) std::fprintf(c->log, "------ %s ---------\n", path);
    // Every return after a successful open goes through this, which closes the drawing and passes
    // the code on.
    auto finish = [&](int code) {
        DXE_ReleaseGrip(c->drawing);
        c->drawing = 0;
        return code;
    };
    int release = DXE_GetVersionNumber(c->drawing);
    // Releases 7 to 12 pass without a question. For others, such as 13, consent is remembered for
    // the rest of the run; a batch just logs the text and continues.
    if (!c->releaseAnswered && (release < 7 || release > 12)) {
        CloseProgress(c);
        std::string text = FormatRelease(c->addon == kAddonLibrary ? kCadLibraryRelease : kCadRelease, c->fileName, release);
        if (c->batch) {
            if (c->log) std::fprintf(c->log, "%s\n", text.c_str());
        } else {
            if (Box(c, text, 36) != 6) return finish(kCadCancel);
            c->releaseAnswered = true;
        }
    }
    // Must be taken before BeginPageSetup, which creates the transform and would make the first
    // file look like a later one.
    bool first = c->transform == nullptr;
    bool allEditable = c->addon == kAddonLibrary || c->addon == kAddonBatch || c->batch;
    if (ReadLayerTable(c, allEditable ? 2 : 0) == 0) return finish(kCadDamaged);
    if (first) {
        int r = BeginPageSetup(c);
        if (r) return finish(kCadDamaged);
    }
    // A batch keeps the options chosen for its first file; other runs start from the defaults with
    // each drawing.
    if (first || c->addon != kAddonBatch) ResetOptions(c);
    if ((c->addon == kAddonOpen || c->addon == kAddonInsert) && !c->batch) {
        int r = RunLayerDialog(c);
        if (r) return finish(r);
    }
    if (c->addon == kAddonBatch && first) {
        if (!c->silent) {
            int r = RunConverterOptionsDialog(c);
            if (r) return finish(r);
        }
        if (c->destination.empty()) {
            char folder[268] = {};
            GetCurrentDirectoryA(sizeof folder, folder);
            c->destination = folder;
        }
        OpenBatchLog(c, path);  // without a log the messages have nowhere to go
    }
    int r = ConvertDrawingToPage(c);
    if (r) return finish(r);
    // Library and batch runs show the page size dialog for the first file and keep its unit and
    // scales afterwards.
    bool dialog = (c->addon == kAddonLibrary || c->addon == kAddonBatch) ? first : !c->batch;
    r = CreateDrawingPage(dialog, c);
    if (r) return finish(r);
    // Comes after CreateDrawingPage, when the first page has its size and scales.
    if (c->addon == kAddonBatch && first && !c->autoScaleUsed) {
        r = MakeTemporaryTemplate(c);
        if (r) return finish(r);
    }
    int cancel = 0;
    std::string converting = CadString(916);
    if (converting.empty()) return finish(kCadNoString);
    if (!c->batch) Progress(c, Format(converting, c->fileName.c_str()), &cancel);
    if (cancel) return finish(kCadCancel);
    // Set after the first file's dialogs and questions, so those still reach the screen. From here
    // on messages go to the log, while a progress window already open keeps counting entities.
    if (c->addon == kAddonBatch) c->batch = true;
    // With no layer of status 2 the entities are skipped, but the page is still finished and
    // saved.
    if (AnyLayerWithStatus(c, 2)) {
        r = ConvertEntitiesWithProgress(c);
        if (r) return finish(r);
    }
    ScreenUpdating(c, 0);
    ApplyLayerStatusCells(c);
    if (c->window) c->window->DeselectAll();
    ScreenUpdating(c, 1);
    if (c->addon == kAddonLibrary) {
        if (ConverterProgress(c, CadString(921))) return finish(kCadCancel);
        r = ConvertPageToMaster(c, path);
    } else if (c->addon == kAddonBatch) {
        r = SaveConvertedDrawing(c, path);
    }
    return finish(r);
}

int ConvertFileList(bool several, char* list, ConverterContext* c) {
    std::vector<std::string> files;
    if (several) files = FilesOfList(list, std::strlen(list) + 2, false);
    // A list that yields no words, or a run for one file, is taken whole as one path, spaces
    // included.
    if (files.empty()) files.push_back(list);
    return ConvertFiles(files, c);
}

// Returns kCadOk once the list is worked through, even if a batch logged failures on the way. A
// cancel from a file ends the run at once.
int ConvertFiles(const std::vector<std::string>& files, ConverterContext* c) {
    for (size_t i = 0; i < files.size(); ++i) {
        int r = ConvertDrawingFile(files[i].c_str(), c);
        if (r == kCadOk) continue;
        if (r == kCadCancel) return kCadCancel;
        CloseProgress(c);
        bool more = i + 1 < files.size();
        // Result codes double as string numbers: the last file's import failure shows the text of
        // its own code, while a batch or a list with files left uses the "More" texts.
        int code = r == kCadCannotOpen ? (more || c->batch ? kCadCannotOpenMore : kCadCannotOpen)
                                       : (more || c->batch ? kCadCannotImportMore : r);
        std::string text = Format(CadString(code), files[i].c_str());
        if (c->batch) {
            if (c->log) std::fprintf(c->log, "%s\n", text.c_str());
            continue;
        }
        int answer = Box(c, text, more ? 36 : 48);
        // Returning cancel keeps FinishImportRun from beeping or showing the library notice after
        // the user has seen the message.
        if (!more) return kCadCancel;  // shown: the run ends quietly
        if (answer != 6) return kCadCancel;
    }
    return kCadOk;
}

namespace {
// The end of an import run: the beep, the library's notice, the batch's
// results, the context freed.
int FinishImportRun(ConverterContext* c, int result) {
    if (result != kCadCancel) MessageBeep(0xFFFFFFFF);
    if (c->addon == kAddonLibrary && result == kCadOk) result = ShowLibraryNotice(c);
    ShowBatchResults(c);
    // Freed last, since the notice and the batch results are still given the context.
    FreeConverterContext(c);
    return result;
}
}  // namespace

int RunImportAddon(int addon, short session, const char* file, bool silent) {
    ConverterContext c;
    c.addon = addon;
    c.session = session;
    c.batch = silent;
    c.silent = silent;
    void* app = nullptr;
    int got = GetApplicationObject(true, false, &app);
    if (got != 2 || !app) return kCadNoMemory;
    c.application = static_cast<IApplicationProxy*>(app);
    IDocumentsProxy* documents = nullptr;
    short count = 0;
    if (SUCCEEDED(c.application->Documents(&documents)) && documents) {
        documents->Count(&count);
        documents->Release();
    }
    if (count) {
        IDocumentProxy* active = nullptr;
        if (SUCCEEDED(c.application->ActiveDocument(&active)) && active) {
            active->InPlace(&c.inPlace);
            active->Release();
        }
    }
    // An application running in place is refused for all add-ons but the batch. The context is
    // freed here because it already holds the application.
    if (c.inPlace && addon != kAddonBatch) {
        FreeConverterContext(&c);
        return kCadInPlace;
    }
    bool several = addon == kAddonLibrary || addon == kAddonBatch;
    std::string list;
    if (file && *file) {
        list = file;
    } else if (!silent) {
        static const int kTitles[] = {0, 0, 910, 911, 912, 0, 0, 979};
        std::string title = CadString(kTitles[addon >= 0 && addon <= 7 ? addon : 0]);
        // Zero filling guarantees that the bytes after the chosen names are NUL, which the test
        // for several files relies on.
        std::vector<char> buffer(several ? 4096 : 128, '\0');
        int chosen = ChooseDrawingFile(&c, title.c_str(), several, buffer.data(), static_cast<int>(buffer.size()));
        if (chosen) {
            FreeConverterContext(&c);
            return chosen == kCadCancel ? kCadCancel : chosen;
        }
        list = buffer.data();
        // Several files come as the folder, then each name, NUL-separated.
        if (several && buffer[list.size() + 1]) {
            std::vector<std::string> files = FilesOfList(buffer.data(), buffer.size(), true);
            int result = ConvertFiles(files, &c);
            return FinishImportRun(&c, result);
        }
    }
    // Also the end of a silent run that was given no file, since it does not open the file dialog.
    if (list.empty()) {
        FreeConverterContext(&c);
        return kCadCancel;
    }
    // ConvertFileList passes a size two past the text's length; this NUL and the string's own
    // terminator keep those two bytes inside the buffer.
    list.push_back('\0');
    return FinishImportRun(&c, ConvertFileList(several, list.data(), &c));
}
