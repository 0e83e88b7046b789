// Typing into a shape's text in place: the program started headless with
// the sample drawing, at 100 %, the first box holding 2,000 characters in
// several wrapped paragraphs of 10 pt text, its text open in the editor.
// Each keystroke is a posted WM_CHAR, timed until the messages it leads to
// have been handled (the edit window painted) and the idle bar refresh it
// scheduled has run; typing at the end of the text, and in the middle of
// its first paragraph (the rest of the text moves on). The 99th percentile
// of the keystrokes is reported with the mean.
//
// Run: build/rel/bench/app_bench_typing_bench
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

#include "app/bench/started_program.h"
#include "core/store/array_block.h"
#include "document/documents/doc_windows.h"
#include "document/documents/document_record.h"
#include "drawwin/view/view_record.h"
#include "drawwin/view/zoom.h"
#include "model/shapes/selection_blocks.h"
#include "model/shapes/shape_text.h"
#include "platform/user/windows/painting.h"
#include "platform/user/windows/window.h"
#include "sheet/sheet_cursor.h"
#include "sheet/sheet_record.h"
#include "shell/actions/action_queue.h"
#include "textedit/text_edit_commands.h"
#include "textedit/text_edit_state.h"
#include "textedit/text_edit_window.h"
#include "textedit/typing.h"
#include "textlayout/text_layout_blocks.h"

namespace {

// The program with the sample drawing open and the first box's text in the editor.
struct Session {
    StartedProgram program;
    DocumentRecord* doc = nullptr;
    HWND window = 0;
    DrawingViewRecord* view = nullptr;
    WORD box = 0xFFFF;

    bool Start() {
        if (!program.Start("typing.pxd")) return false;
        doc = program.doc;
        if (!doc || !doc->firstWindow) return false;
        window = doc->firstWindow->window;
        view = GetDrawingView(window);
        if (!view) return false;
        StartedProgram::Pump();
        ChangeViewZoom(view, 1.0, false, nullptr, 1);
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        for (WORD id = 1; id < 200 && box == 0xFFFF; ++id)
            if (SeekSheet(&c, id) == 0 && c.sheetType == kSheetShape) box = id;
        ReleaseSheetCursor(&c);
        if (box == 0xFFFF) return false;
        // 2,000 characters: paragraphs of about 400 that wrap in the box.
        std::string text;
        while (text.size() < 2000) {
            text += "The quick brown fox jumps over the lazy dog while the typing goes on. ";
            if (text.size() % 400 < 72) text += '\n';
        }
        text.resize(2000);
        ClearSelectionLevel(view->selectionRef);
        SelectShapeById(view->selectionRef, box, nullptr);
        for (size_t at = 0; at < text.size(); at += 1000) {
            TextWalkRecord r;
            const std::string part = text.substr(at, 1000);
            SetWalkText(&r, reinterpret_cast<const BYTE*>(part.data()), static_cast<WORD>(part.size()));
            r.wholeText = at == 0 ? 1 : 0;
            if (at) {
                BlockRef* item = nullptr;
                ClearSelectionLevel(view->selectionRef);
                SelectShapeById(view->selectionRef, box, &item);
                SelectTextRange(item, kTextEndPosition, kTextEndPosition);
                ReleaseSelectionItem(&item);
            }
            if (RunCommand(window, kCmdSetText, &r) != 0) return false;
        }
        ClearSelectionLevel(view->selectionRef);
        SelectShapeById(view->selectionRef, box, nullptr);
        if (EditSelectedShapeText(view, nullptr) != 0 || !view->textEditWindow) return false;
        StartedProgram::Pump();
        return true;
    }
    void PlaceCaret(WORD at) {
        TextEditState* s = TextEditOfWindow(view->textEditWindow);
        TextRangeItemRecord r;
        if (!s || !ReadEditRange(s, &r)) return;
        r.start.source = r.end.source = r.anchor = at;
        WriteEditRange(s, r);
        UpdateTypingAnchor(s);
    }
    double TextBytes() {
        SheetCursor c{};
        InitSheetCursor(&c, view->shownSheetRef, 0);
        SheetText t;
        double n = 0;
        // The characters before the closing NUL (a text may lack it).
        if (SeekSheet(&c, box) == 0 && GetSheetText(&c, &t, false, false) == 0) {
            const DWORD count = TextByteCount(t.text);
            BYTE last = 0;
            if (count) ReadElements(t.text, &last, static_cast<WORD>(count - 1), 1);
            n = count - (last == 0 && count ? 1.0 : 0.0);
            ReleaseSheetText(&t);
        }
        ReleaseSheetCursor(&c);
        return n;
    }
    void Stop() {
        if (view && view->textEditWindow) view->textEditWindow = EndTextEdit(view->textEditWindow, true, 0);
        program.Stop();
    }
};

void TimeTyping(benchmark::State& state, bool middle) {
    Session s;
    if (!s.Start()) {
        state.SkipWithError("the drawing did not open for editing");
        s.Stop();
        return;
    }
    s.PlaceCaret(middle ? 150 : kTextEndPosition - 1);
    std::vector<double> ms;
    int n = 0;
    for (auto _ : state) {
        const char c = static_cast<char>('a' + n++ % 26);
        const auto t0 = std::chrono::steady_clock::now();
        PostMessageA(s.view->textEditWindow, WM_CHAR, static_cast<BYTE>(c), 0);
        StartedProgram::Pump();
        UpdateWindow(s.view->textEditWindow);
        RunIdleActions();
        ms.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    std::sort(ms.begin(), ms.end());
    double sum = 0;
    for (double v : ms) sum += v;
    state.counters["mean_ms"] = ms.empty() ? 0 : sum / static_cast<double>(ms.size());
    state.counters["p99_ms"] = ms.empty() ? 0 : ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
    state.counters["text_bytes"] = s.TextBytes();  // 2,000 and what was typed
    s.Stop();
}

void BM_TypingAtTheEnd(benchmark::State& state) { TimeTyping(state, false); }
void BM_TypingInTheFirstParagraph(benchmark::State& state) { TimeTyping(state, true); }
BENCHMARK(BM_TypingAtTheEnd)->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TypingInTheFirstParagraph)->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
