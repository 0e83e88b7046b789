// Library and batch conversion: the page of a library file made a master,
// the blocks of a library's drawings made masters, the batch log, the
// temporary template and the saving of each converted drawing.
#include "addons/cadcnv/convert/library.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <random>

#include "addons/addonsupport/addon_support.h"
#include "addons/cadcnv/convert/converter.h"
#include "platform/kernel/files.h"
#include "platform/kernel/paths.h"

namespace {

// The first line holds string ids for Formatted; the second holds result codes returned beside the
// kCad ones.
constexpr int kSaving = 980, kResults = 993;
constexpr int kDropFailed = 990, kWindowMissing = 989, kDeleteFailed = 992, kCloseFailed = 987;

// Both separators count, so "C:\lib/door.dwg" gives "door.dwg"; a path that ends in a separator
// gives an empty name.
std::string NamePartOf(const char* path) {
    const char* name = path;
    for (const char* p = path; *p; ++p)
        if (*p == '\\' || *p == '/') name = p + 1;
    return name;
}

// The %s is replaced by hand, not by printf, so other percent signs in the string are copied as
// they are and the inserted text is not scanned again: a file called "50%s.pxd" comes out
// unchanged.
std::string Formatted(int id, const std::string& text) {
    std::string pattern = CadString(id), out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == 's') {
            out += text;
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

// The comparison is exact, and a cell that cannot be read on either side counts as a difference,
// which sends ConvertPageToMaster down its longer path.
bool SameCells(IShapeProxy* a, IShapeProxy* b) {
    for (const char* cell : {"Angle", "FlipX", "FlipY", "Height", "LocPinX", "LocPinY", "Width"}) {
        double x = 0, y = 0;
        if (!CellResultIU(a, cell, &x) || !CellResultIU(b, cell, &y) || x != y) return false;
    }
    return true;
}

void NameMaster(IMasterProxy* master, const std::string& name) {
    BSTR b = AnsiToBstr(name.c_str());
    master->put_Name(b);
    SysFreeString(b);
}

// Items are counted from 1. The reference stays empty when there is no such shape, so callers test
// it.
ProxyRef<IShapeProxy> FirstShape(IShapesProxy* shapes) {
    ProxyRef<IShapeProxy> s;
    shapes->Item(ShortVariant(1), s.Out());
    return s;
}

ProxyRef<IMasterProxy> MasterAt(IMastersProxy* masters, short index) {
    ProxyRef<IMasterProxy> m;
    if (masters) masters->Item(ShortVariant(index), m.Out());
    return m;
}

short MasterCount(IMastersProxy* masters) {
    short n = 0;
    if (masters) masters->Count(&n);
    return n;
}

// What was taken from the document is let go before the document itself.
void ReleaseDocument(ConverterContext* c) {
    ReleaseProxy(c->pageSheet);
    ReleaseProxy(c->window);
    ReleaseProxy(c->page);
    ReleaseProxy(c->styles);
    ReleaseProxy(c->masters);
    ReleaseProxy(c->document);
}

}  // namespace

std::string LibraryMasterName(const char* path) {
    std::string name = NamePartOf(path);
    size_t a = name.find(".dwg"), b = name.find(".dxf");
    // npos is the largest size_t, so the minimum is the earlier extension found, or npos when
    // neither is there. "a.dwg.dxf" becomes "a".
    size_t at = std::min(a, b);
    if (at != std::string::npos) name.erase(at);
    return name;
}

std::string FolderWithSeparator(const std::string& folder) {
    if (!folder.empty() && (folder.back() == '\\' || folder.back() == '/')) return folder;
    return folder + "\\";
}

// Only the last extension is changed: "a.b.dwg" becomes "a.b.pxd". Sources of the same name from
// different folders map to the same path, and SaveConvertedDrawing refuses the second.
std::string ConvertedDrawingPath(const std::string& folder, const char* source) {
    std::string name = NamePartOf(source);
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(0, dot) + ".pxd";
    return FolderWithSeparator(folder) + name;
}

// "abc.pxt" gives "abcXXXXX", "letter.pxt" gives "letXXXXX" and "drawings1.pxt" gives "drawXXXXX".
// Names of 5 to 8 characters therefore end up with exactly 8.
std::string TemplateNamePattern(const std::string& templatePath) {
    std::string name = NamePartOf(templatePath.c_str());
    size_t dot = name.rfind('.');
    if (dot != std::string::npos) name.erase(dot);
    if (name.size() < 5) return name + "XXXXX";
    if (name.size() <= 8) return name.substr(0, 3) + "XXXXX";
    return name.substr(0, name.size() - 5) + "XXXXX";
}

// The file is left on disk, empty and closed, to hold the name; the caller writes to it later by
// path, or deletes it. The path returned is the Windows form, not the host one.
std::string CreateUniqueFile(const std::string& folder, const std::string& pattern, const std::string& extension) {
    static std::mt19937 random(static_cast<unsigned>(std::time(nullptr)) ^ static_cast<unsigned>(getpid()));
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyz0123456789";
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = pattern;
        // Each capital X is replaced, including one that came from the template's own name. The
        // minus 1 keeps the terminating zero of kLetters out of the choice.
        for (char& ch : name)
            if (ch == 'X') ch = kLetters[random() % (sizeof kLetters - 1)];
        const std::string path = FolderWithSeparator(folder) + name + extension;
        std::string host;
        if (WinPathToHostExact(path.c_str(), &host) != 0) return {};
        // Made exclusively and never through a link: an existing name is tried again.
        const int fd = ::open(host.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd >= 0) {
            ::close(fd);
            return path;
        }
        // Only a taken name is worth another try; a missing folder or a refused permission would
        // fail the same way each time.
        if (errno != EEXIST) return {};
    }
    return {};
}

// A log that is already open is kept, so calling this again within a run does no harm.
int OpenBatchLog(ConverterContext* c, const char* firstPath) {
    if (c->log) return kCadOk;
    const std::string path = CreateUniqueFile(c->destination, "cnvtXXXX", ".log");
    std::string host;
    if (path.empty() || WinPathToHost(path.c_str(), &host) != 0) return kCadFailed;
    // Opened for reading as well, because ShowBatchResults reads the first line back from the same
    // stream.
    c->log = std::fopen(host.c_str(), "w+");
    if (!c->log) return kCadFailed;
    const std::time_t now = std::time(nullptr);
    // The path must stay the first line: ShowBatchResults takes it from there for its message.
    std::fprintf(c->log, "%s\n", path.c_str());
    // asctime ends its text with a newline of its own, so none is added.
    std::fprintf(c->log, "%s", std::asctime(std::localtime(&now)));
    std::fprintf(c->log, "------ %s ---------\n", firstPath);
    return kCadOk;
}

void ShowBatchResults(ConverterContext* c) {
    if (!c->log) return;
    // C requires a flush or a reposition between writing and reading on one stream; the rewind
    // also brings the path line back.
    std::fflush(c->log);
    std::rewind(c->log);
    char line[266] = {};
    if (std::fgets(line, sizeof line, c->log)) {
        if (char* end = std::strchr(line, '\n')) *end = 0;
        // A run started silently shows nothing: the log says it all.
        if (!c->silent) {
            const std::string text = Formatted(kResults, line);
            HostMessageBox(static_cast<WORD>(c->session), AddonModule(), nullptr, 64, 0, text.c_str());
        }
    } else {
        std::clearerr(c->log);
    }
    std::fclose(c->log);
    // Cleared so that a second call does nothing and a later run can open a new log.
    c->log = nullptr;
}

// The name comes from the template in use, whose path is then overwritten in the context. On
// failure the context is left as it was.
int MakeTemporaryTemplate(ConverterContext* c) {
    if (!c->document) return kCadFailed;
    const std::string templatePath = c->templatePath.empty() ? CadString(925) : c->templatePath;
    const std::string path = CreateUniqueFile(c->destination, TemplateNamePattern(templatePath), ".pxt");
    if (path.empty()) return kCadSaveFailed;
    BSTR b = AnsiToBstr(path.c_str());
    short result = 0;
    HRESULT hr = c->document->SaveAs(b, &result);
    SysFreeString(b);
    if (FAILED(hr)) {
        // CreateUniqueFile has already made the file, so a failed save would leave it behind in
        // the destination folder.
        DeleteFileA(path.c_str());
        return kCadSaveFailed;
    }
    c->templatePath = path;
    c->useCustomTemplate = true;
    // This flag is what allows DeleteTemporaryTemplate to delete templatePath; a template the user
    // chose does not carry it.
    c->temporaryTemplate = true;
    return kCadOk;
}

void DeleteTemporaryTemplate(ConverterContext* c) {
    if (!c->temporaryTemplate) return;
    DeleteFileA(c->templatePath.c_str());
    c->temporaryTemplate = false;
}

int SaveConvertedDrawing(ConverterContext* c, const char* source) {
    const std::string path = ConvertedDrawingPath(c->destination, source);
    const std::string name = NamePartOf(path.c_str());
    int cancel = ConverterProgress(c, Formatted(kSaving, name));
    // A cancel returns before the close and the release, so the document is still open in the
    // context for the caller to deal with.
    if (cancel) return kCadCancel;
    int r = kCadOk;
    // An existing drawing is never replaced by a batch run.
    if (GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES) {
        r = kCadSaveFailed;
    } else {
        BSTR b = AnsiToBstr(path.c_str());
        short result = 0;
        HRESULT hr = c->document ? c->document->SaveAs(b, &result) : E_FAIL;
        SysFreeString(b);
        if (FAILED(hr)) r = kCadSaveFailed;
    }
    // The close is tried even after a failed save. The test of r comes last so that it cannot skip
    // the close, and it keeps the earlier error as the one reported.
    if (c->document && FAILED(c->document->Close()) && r == kCadOk) r = kCloseFailed;
    ReleaseDocument(c);
    return r;
}

// An empty page succeeds without a master. A lone shape that matches its one-shape master only has
// that master renamed; otherwise the shapes are grouped, dropped on the document as a new master
// and removed from the page.
int ConvertPageToMaster(ConverterContext* c, const char* path) {
    if (!c->page || !c->document) return kCadFailed;
    ProxyRef<IShapesProxy> shapes;
    if (FAILED(c->page->Shapes(shapes.Out())) || !shapes) return kCadFailed;
    short n = 0;
    shapes->Count(&n);
    if (n == 0) return kCadOk;
    const std::string name = LibraryMasterName(path);
    if (n == 1) {
        ProxyRef<IShapeProxy> only = FirstShape(shapes.Get());
        ProxyRef<IMasterProxy> master;
        if (only && SUCCEEDED(only->Master(master.Out())) && master) {
            ProxyRef<IShapesProxy> masterShapes;
            short count = 0;
            if (SUCCEEDED(master->Shapes(masterShapes.Out())) && masterShapes && SUCCEEDED(masterShapes->Count(&count)) &&
                count == 1) {
                ProxyRef<IShapeProxy> s = FirstShape(masterShapes.Get());
                if (s && SameCells(only.Get(), s.Get())) {
                    // The block's master serves: it takes the file's name.
                    NameMaster(master.Get(), name);
                    return only->Delete() == S_OK ? kCadOk : kDeleteFailed;
                }
            }
        }
    }
    ProxyRef<IShapeProxy> shape;
    if (n > 1) {
        // SelectAll and Group work on the window's selection, so several shapes cannot be joined
        // without one.
        if (!c->window) return kWindowMissing;
        if (FAILED(c->window->SelectAll()) || FAILED(c->window->Group())) return kCadGrouping;
    }
    // After the grouping the first shape is the group; with n equal to 1 it is the single shape.
    shape = FirstShape(shapes.Get());
    if (!shape) return kCadGrouping;
    // Counted before the drop, since both the position and the new master's index, k + 1, come
    // from it.
    const short k = MasterCount(c->masters);
    const int cw = c->masterCellWidth, ch = c->masterCellHeight;
    // Masters fill rows of three, each at the centre of its cell. With k = 4 and cells of 100 by
    // 80, x is 1 * 100 + 50 = 150 and y is 1 * 80 + 40 = 120.
    const short x = static_cast<short>((k % 3) * cw + cw / 2), y = static_cast<short>((k / 3) * ch + ch / 2);
    ProxyRef<IShapeProxy> dropped;
    if (FAILED(c->document->Drop(shape.Get(), x, y, dropped.Out()))) return kDropFailed;
    ProxyRef<IMasterProxy> master = MasterAt(c->masters, static_cast<short>(k + 1));
    if (!master) return kDropFailed;
    NameMaster(master.Get(), name);
    // The page must be emptied: shapes left on it would be counted and grouped by a later call on
    // the same page.
    return shape->Delete() == S_OK ? kCadOk : kDeleteFailed;
}

void ConvertLibraryBlocks(ConverterContext* c) {
    DXEGRIP blocks = DXE_GetTable(c->drawing, kDxfBlockTable);
    const int n = blocks ? DXE_GetTableCount(blocks) : 0;
    if (blocks) DXE_ReleaseGrip(blocks);
    for (int b = 0; b < n; ++b) {
        char name[64] = {};
        // Anonymous blocks (hatches, dimensions) are no symbols.
        if (!DXE_GetBlockName(c->drawing, b, name, sizeof name) || !name[0] || name[0] == '*') continue;
        IMasterProxy* master = nullptr;
        // The result is not looked at, so one block that fails does not stop the rest. The
        // returned reference is released at once, as only the master in the document is wanted.
        ConvertBlockIndexToMaster(c, b, 0, &master);
        ReleaseProxy(master);
    }
}
