// The New dialog on a template folder of 500 templates written by the
// program's writers, from the command's dialog to the list filled and
// painted on the headless backend: on the first opening every summary is
// read (the files in the page cache), on a reopening the listing comes
// from the cache.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "core/base/app_control_block.h"
#include "core/base/errors.h"
#include "core/docinfo/summary_info.h"
#include "core/files/control_text_fields.h"
#include "core/settings/binary_settings.h"
#include "core/store/object_store.h"
#include "dialogs/engine/dialog_runner.h"
#include "dialogs/files/folder_listing.h"
#include "dialogs/engine/formatter_metrics.h"
#include "dialogs/files/new_stencils_dialog.h"
#include "document/documents/document_block_types.h"
#include "document/documents/owned_texts.h"
#include "document/file_layer.h"
#include "document/store/document_save.h"
#include "document/store/file_store.h"
#include "platform/controls/standard_controls.h"
#include "platform/kernel/modules.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_block_types.h"

namespace {

// Both the number of files WriteTemplate is asked for and the count OpenNewDialog expects back in
// the listing, so the two cannot drift apart.
constexpr int kTemplates = 500;

// The caller holds the returned reference and gives it back through Release.
BlockRef* Child(BlockRef* parent, WORD type) {
    BlockRef* r = nullptr;
    CreateBlock(parent, &r, type, kNoId, kNoIndex);
    return r;
}

// Takes the pointer by reference and leaves it null, so a second call on the same variable does
// nothing.
void Release(BlockRef*& r) {
    if (r) ReleaseBlock(&r, nullptr, 0);
    r = nullptr;
}

// A template with its title and description, saved by the program's writer.
void WriteTemplate(const std::string& path, int n) {
    BlockRef* store = nullptr;
    // A nonzero result ends the function before any block is made, and nothing is printed for it;
    // the file count checked in OpenNewDialog is the later test of the folder.
    if (CreateFileStore(nullptr, path.c_str(), &store)) return;
    SetSaveVersion(store, 0x40000);
    BlockRef* root = Child(store, kDocumentRootType);
    BlockRef* info = Child(root, kDocInfoBlockType);
    const std::string title = "Template " + std::to_string(n);
    WriteListString(info, kInfoTitleField, title.c_str(), nullptr);
    WriteListString(info, kInfoCommentsField, "A starting drawing with its shapes and styles.", nullptr);
    // The two block references go back before the write, but the store's own is held until after
    // it, because WriteDocumentFile works on that store.
    Release(info);
    Release(root);
    if (WriteDocumentFile(nullptr, nullptr, store, kSaveInPlace, false)) std::fprintf(stderr, "save failed\n");
    Release(store);
}

// The static's initializer runs on the first call only, so both benchmarks, and the repeated calls
// the library makes to settle its iteration count, share one folder and one start-up. Old files
// are removed first, since a leftover template would spoil the exact count.
std::string Prepare() {
    static const std::string folder = [] {
        const std::string base = std::filesystem::temp_directory_path().string() + "/plexa-new-bench";
        std::filesystem::remove_all(base);
        std::filesystem::create_directories(base + "/templates");
        // Both variables are set ahead of the start-up calls below, and the final 1 replaces a
        // value already in the environment.
        setenv("PLEXA_BACKEND", "headless", 1);
        setenv("PLEXA_WINDIR", base.c_str(), 1);
        InitAppControlBlock();
        CreateErrorTrace();
        StartObjectStore();
        RegisterSheetBlockTypes();
        RegisterDocumentBlockTypes();
        InstallFileLayer();
        CreateSettingsStore();
        InstallStandardControls();
        rsvd_appcb.ResourceModule = GetModuleHandleA(nullptr);
        InitDialogFormatterWith(rsvd_appcb.ResourceModule, MeasureDialogFont());
        // Comes after the object store, block types and file layer are set up, as the writer works
        // through them. Index 7, for example, gives t7.pxt with the title "Template 7".
        for (int i = 0; i < kTemplates; ++i) WriteTemplate(base + "/templates/t" + std::to_string(i) + ".pxt", i);
        const std::string templates = base + "/templates/";
        SetAppString(APPCB_OFFSET(TemplatePath), templates.c_str());
        return templates;
    }();
    return folder;
}

// The dialog's own procedure, and the end at the first paint.
INT_PTR EndAtPaint(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
    // The real procedure goes first: it sees WM_INITDIALOG before the repaint is asked for and
    // WM_PAINT before the dialog is ended, so its own work falls inside the measured time. Its
    // result is returned unchanged.
    const INT_PTR r = NewStencilsDialogProc(dialog, message, wParam, lParam);
    if (message == WM_INITDIALOG) InvalidateRect(dialog, nullptr, TRUE);
    if (message == WM_PAINT) EndDialog(dialog, 1);
    return r;
}

void OpenNewDialog(benchmark::State& state, bool cold) {
    Prepare();
    for (auto _ : state) {
        if (cold) {
            state.PauseTiming();
            // Dropped with the clock stopped, so only the reading that follows is measured, not
            // the clearing.
            DropFolderListings();
            state.ResumeTiming();
        }
        // New for each pass, and alive until RunDialog has returned, because the dialog gets its
        // address through the LPARAM and the check below reads it.
        NewStencilsState s;
        PostMessageA(0, WM_NULL, 0, 0);  // queued input: the dialog stays up to paint
        // 1 is the value EndAtPaint hands to EndDialog; another result is reported as a dialog
        // that was not shown.
        if (RunDialog(rsvd_appcb.ResourceModule, MAKEINTRESOURCEA(kCmdNewDialog), 0, EndAtPaint,
                      reinterpret_cast<LPARAM>(&s)) != 1)
            state.SkipWithError("not shown");
        // The empty test must stay first, as it guards the access to element 0.
        if (s.listings.empty() || s.listings[0].files.size() != kTemplates) state.SkipWithError("list not filled");
    }
}

void BM_NewDialogFirstOpening(benchmark::State& state) { OpenNewDialog(state, true); }
void BM_NewDialogReopening(benchmark::State& state) { OpenNewDialog(state, false); }
// Registered ahead of the reopening run, which then starts with a listing already cached. When a
// filter picks the reopening run alone, its first pass has to fill the cache itself.
BENCHMARK(BM_NewDialogFirstOpening)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_NewDialogReopening)->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
