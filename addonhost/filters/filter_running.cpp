/*
 * Runs one picture import or export through a filter library from start to finish. A run builds a
 * LoadedFilter, loads the library of the entry, looks up its entry points by name, lets it ask for
 * options and passes it a file specification with the picture. The preferences handle filled by
 * GetFilterInfo goes on to GetFilterPref and then to the import or export call, and is freed
 * afterwards. The filter's result becomes a program error in MapFilterResult, and a cancel is
 * returned without being reported.
 */
#include "addonhost/filters/filter_running.h"

#include <cstring>
#include <string>

#include "core/base/app_control_block.h"
#include "core/settings/settings.h"
#include "platform/kernel/memory.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"

namespace {

// The filter and the support library, loaded for one operation with the
// open-file error boxes off; everything is undone when it goes.
class LoadedFilter {
public:
    // SetErrorMode returns the mode it replaces, so the first call reads the old mode and the
    // second sets it again with the flag added. The mode belongs to the whole process, which is
    // why the destructor must put it back.
    LoadedFilter() {
        previousMode_ = SetErrorMode(0);
        SetErrorMode(previousMode_ | SEM_NOOPENFILEERRORBOX);
        char folder[MAX_PATH] = {};
        GetFiltersFolder(folder, sizeof folder);
        const std::string support = std::string(folder) + (rsvd_appcb.FilterLibrary32 ? rsvd_appcb.FilterLibrary32 : "");
        // The support library is a help when it is there, not a need.
        if (rsvd_appcb.FilterLibrary32 && *rsvd_appcb.FilterLibrary32 && ModuleFileExists(support.c_str()))
            support_ = LoadLibraryA(support.c_str());
    }
    // The filter goes before the support library, the reverse of the loading order, so that the
    // filter never outlives a library it may lean on.
    ~LoadedFilter() {
        if (filter_) FreeLibrary(filter_);
        if (support_) FreeLibrary(support_);
        SetErrorMode(previousMode_);
    }
    // A copy would free the same modules twice and restore the error mode twice.
    LoadedFilter(const LoadedFilter&) = delete;
    LoadedFilter& operator=(const LoadedFilter&) = delete;

    // Only a library given by its full path is loaded: never one found by a search.
    ErrorCode Load(const FilterEntry& entry) {
        // The extra zero byte ends the path even when the entry fills all 265 characters.
        char path[sizeof entry.library + 1] = {};
        std::memcpy(path, entry.library, sizeof entry.library);
        const bool full = path[0] == '\\' || path[0] == '/' || (path[0] && path[1] == ':');
        // A built-in entry is refused here as well, since its library field holds a format in byte
        // 0 and not a path.
        if (entry.kind != kFilterKindLibrary || !full || !ModuleFileExists(path))
            return ReportError(kErrFilterMissing, nullptr, 1);
        filter_ = LoadLibraryA(path);
        return filter_ ? kErrNone : ReportError(kErrFilterLoad, nullptr, 2);
    }
    // Gives null when the library has no such entry, so callers test the result before the call.
    // Nothing checks the signature: Fn must match what the library exports under that name.
    template <typename Fn>
    Fn Find(const char* name) const {
        return reinterpret_cast<Fn>(reinterpret_cast<void*>(GetProcAddress(filter_, name)));
    }

private:
    UINT previousMode_ = 0;
    HMODULE support_ = 0;
    HMODULE filter_ = 0;
};

void FillFileSpec(FilterFileSpec* spec, const char* path, const FilterEntry* exportEntry) {
    std::memset(spec, 0, sizeof *spec);
    if (exportEntry) std::memcpy(spec->type, exportEntry->extension1, 3);
    if (path) std::strncpy(spec->path, path, kFilterPathChars);
}

// Clearing the handle makes a second call harmless, and a handle the filter never filled is
// skipped.
void FreeHandle(HGLOBAL* h) {
    if (*h) GlobalFree(*h);
    *h = 0;
}

}  // namespace

// The direction matters for 5342 and for unlisted codes: 5342 gives 933 on import but 920 on
// export. The codes beside 0 in the first group count as success.
ErrorCode MapFilterResult(int result, bool importing) {
    switch (result) {
    case 0:
    case 5303:
    case 5312:
    case 5317:
        return kErrNone;
    case 5301:
    case 5307:
    case 5308:
    case 5309:
    case 5314:
    case 5316:
    case 5318:
        return kErrFilterUnrecognised;
    case 5302:
    case 5313:
        return kErrFilterTooBig;
    case 5311:
    case 5315:
        return kErrOutOfMemory;
    case 5342:
        return importing ? kErrFilterUnsupported : kErrExportFailed;
    case kFilterCancelled:
        return kErrCancel;
    default:
        return importing ? kErrImportFailed : kErrExportFailed;
    }
}

ErrorCode RunImportFilter(const FilterEntry& entry, const char* path, const FilterRunContext& context,
                          FilterPicture* picture) {
    if (!picture || !path) return ReportError(kErrNullPointer, nullptr, 10);
    // The picture starts out empty so that the metafile test at the end can tell whether the
    // filter delivered one.
    std::memset(picture, 0, sizeof *picture);
    LoadedFilter filter;
    if (ErrorCode e = filter.Load(entry)) return e;
    HGLOBAL preferences = 0, fileTypes = 0;
    if (auto info = filter.Find<GetFilterInfoFn>("GetFilterInfo")) {
        const int kind = info(1, 0, &preferences, &fileTypes);
        FreeHandle(&fileTypes);
        // A library that has GetFilterInfo must call itself an import filter; one without that
        // entry is still tried, with no preferences.
        if (kind != kFilterInfoImport) {
            FreeHandle(&preferences);
            return ReportError(kErrFilterLoad, nullptr, 11);
        }
    }
    if (preferences && !context.skipOptions)
        if (auto pref = filter.Find<GetFilterPrefFn>("GetFilterPref")) pref(context.instance, context.frame, preferences, 0);
    FilterFileSpec spec;
    FillFileSpec(&spec, path, nullptr);
    ErrorCode error = kErrNone;
    // Without ImportGR no error is set here, but the metafile stays null and the run ends with
    // 929.
    if (auto import = filter.Find<ImportGRFn>("ImportGR")) {
        const int result = import(context.reference, &spec, picture, preferences);
        error = MapFilterResult(result, true);
    }
    FreeHandle(&preferences);
    if (error == kErrCancel) return kErrCancel;
    if (error) return ReportError(error, nullptr, 12);
    if (!picture->metafile) return ReportError(kErrImportFailed, nullptr, 13);
    return kErrNone;
}

ErrorCode RunExportFilter(const FilterEntry& entry, const char* path, const FilterRunContext& context,
                          FilterPicture* picture) {
    if (!picture || !path) return ReportError(kErrNullPointer, nullptr, 20);
    LoadedFilter filter;
    if (ErrorCode e = filter.Load(entry)) return e;
    HGLOBAL preferences = 0, fileTypes = 0;
    // Unlike the import, the kind returned is ignored; the call serves to get the preferences.
    if (auto info = filter.Find<GetFilterInfoFn>("GetFilterInfo")) info(1, 0, &preferences, &fileTypes);
    if (preferences && !context.skipOptions)
        if (auto pref = filter.Find<GetFilterPrefFn>("GetFilterPref")) pref(context.instance, context.frame, preferences, 0);
    FilterFileSpec spec;
    FillFileSpec(&spec, path, &entry);
    ErrorCode error = kErrNone;
    // A library without the export entry writes nothing and that is no failure.
    if (auto exportFn = filter.Find<ExportGRFn>("ExportGR")) error = MapFilterResult(exportFn(&spec, picture, preferences), false);
    FreeHandle(&preferences);
    FreeHandle(&fileTypes);
    if (error == kErrCancel) return kErrCancel;
    return error ? ReportError(error, nullptr, 21) : kErrNone;
}
