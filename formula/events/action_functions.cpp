/*
 * Connects the action functions of formulas to routines that mostly check the standing of the
 * evaluation, take store and sheet from the value context on top, and queue an action for after
 * the evaluation. Text that has to outlive the evaluation is moved out of its argument into a
 * table, and the queued record carries only a handle, through which the queue reads and deletes
 * the text. Sounds are the exception: they play at once through a library loaded on first use.
 */
#include "formula/events/action_functions.h"

#include <cstring>
#include <map>

#include "core/base/service_tables.h"
#include "core/text/resource_loaders.h"
#include "formula/events/event_cells.h"
#include "formula/values/function_table.h"
#include "formula/values/value_context.h"
#include "platform/kernel/modules.h"
#include "platform/kernel/system.h"
#include "platform/kernel/strings.h"
#include "sheet/sheet_cursor.h"
#include "shell/actions/formula_actions.h"
#include "shell/shell_services.h"

namespace {

const ActionFunctionServices* g_services = nullptr;

// The string blocks that queued actions hold, by the handle in their records.
std::map<DWORD, BlockRef*> g_texts;
// The last handle given out. Handles count up from 1; 0 means no text, as in the record of an
// add-on run without arguments.
DWORD g_lastText = 0;

// Copies at most size - 1 characters and the terminator and returns the copied length:
// "report.txt" with size 7 gives "report" and 6. An unknown handle gives an empty string and 0.
// The entry stays in the table, so the text can be read again until it is deleted.
int ReadQueuedText(DWORD handle, char* buffer, int size) {
    if (!buffer || size <= 0) return 0;
    buffer[0] = 0;
    auto it = g_texts.find(handle);
    if (it == g_texts.end()) return 0;
    ValueRecord v;
    InitValue(&v);
    // The temporary value only borrows the block so that ValueStringText can read it; the table
    // stays the owner.
    v.tag = kTagString;
    v.string = it->second;
    const char* text = ValueStringText(&v);
    lstrcpynA(buffer, text ? text : "", size);
    return lstrlenA(buffer);
}

// An unknown handle, 0 included, is ignored, so callers may pass on a handle that was never set.
void DeleteQueuedText(DWORD handle) {
    auto it = g_texts.find(handle);
    if (it == g_texts.end()) return;
    ValueRecord v;
    InitValue(&v);
    v.tag = kTagString;
    v.string = it->second;
    // The entry goes before the block does, so no handle can lead to a deleted block.
    g_texts.erase(it);
    DeleteValueString(&v);
}

const QueuedTextServices kQueuedTexts = {&ReadQueuedText, &DeleteQueuedText};

// Takes the string block out of the value (which no longer owns it); 0 when
// the value holds no text.
DWORD HandOverString(ValueRecord* v) {
    if (!v || v->tag != kTagString || !v->string) return 0;
    DWORD handle = ++g_lastText;
    // After 0xFFFFFFFF the counter wraps to 0, which is skipped because it means no text.
    if (!handle) handle = ++g_lastText;
    g_texts[handle] = v->string;
    // Without this reset the argument and the table would both refer to the block, and deleting it
    // through one would leave the other dangling.
    InitValue(v);
    return handle;
}

// Gives "" instead of null, so callers can dereference or copy the result unchecked. The text
// belongs to the value: use it before HandOverString empties the value.
const char* TextOf(const ValueRecord* v) {
    const char* t = v ? ValueStringText(v) : nullptr;
    return t ? t : "";
}

bool IsText(const ValueRecord* v) { return v && v->tag == kTagString; }

FunctionResult Answer(WORD value) {
    FunctionResult r;
    r.integer = value;
    return r;
}
FunctionResult False() { return Answer(0); }

const ValueContext* Top() { return TopValueContext(); }
BlockRef* Store() { return Top() ? Top()->store : nullptr; }
WORD Sheet() { return Top() ? Top()->sheet : kNoSheet; }

// Passes the fixed place of the double-click cell, whichever cell holds the formula, since
// DefaultEventAction does nothing for other cells.
FunctionResult DefaultEvent(const FunctionCall&) {
    if (!EvaluationMayAct() || !Store()) return False();
    SheetCursor c;
    InitSheetCursor(&c, Store(), 0);
    if (SeekSheet(&c, Sheet()) == 0) DefaultEventAction(&c, kEventSection, kEventsRow, kCellEventDblClick, nullptr);
    ReleaseSheetCursor(&c);
    return False();
}

FunctionResult OpenTextWin(const FunctionCall&) {
    if (EvaluationMayAct()) QueueOpenTextWindow(Sheet());
    return False();
}

void OpenTargetWindow(WORD command) {
    if (!EvaluationMayAct() || ApplicationModeFlag()) return;
    ObjectTarget t;
    MakeObjectTarget(Store(), Sheet(), &t);  // another store is reported and keeps kind 0
    QueueOpenTargetWindow(t, command);
}

FunctionResult OpenGroupWin(const FunctionCall&) {
    OpenTargetWindow(kCmdOpenGroupWindow);
    return False();
}

FunctionResult OpenSheetWin(const FunctionCall&) {
    OpenTargetWindow(kCmdOpenSheetWindow);
    return False();
}

FunctionResult DoOleVerb(const FunctionCall& call) {
    if (!EvaluationMayAct() || ApplicationModeFlag()) return False();
    VerbTarget v{};
    MakeObjectTarget(Store(), Sheet(), &v.target);
    // The verb is copied into the record itself, cut to fit, so it needs no handle and no later
    // deletion.
    lstrcpynA(v.verb, TextOf(call.args[0].value), sizeof v.verb);
    QueueOleVerb(v);
    return False();
}

// Looks the name up now and queues only the page id; a name that is not found queues nothing. The
// mode, 0 for GoToPageFn and 1 for OpenPageFn, is passed on unchanged.
void GoToPage(const FunctionCall& call, DWORD mode) {
    if (!EvaluationMayAct() || ApplicationModeFlag() || !Store()) return;
    const ActionFunctionServices* s = g_services;
    WORD page = 0;
    if (!s || !s->FindPageByName || s->FindPageByName(Store(), TextOf(call.args[0].value), &page)) return;
    QueueGoToPage(page, mode);
}

FunctionResult GoToPageFn(const FunctionCall& call) {
    GoToPage(call, 0);
    return False();
}

FunctionResult OpenPageFn(const FunctionCall& call) {
    GoToPage(call, 1);
    return False();
}

// RUNADDON acts under recalculation too: a document's cells that refresh an
// add-on continuously run only there, and what the add-on run can start is
// only an add-on installed in the add-on folders.
bool AddonMayRun() {
    EvaluationSource s = CurrentEvaluationSource();
    return MayAct(s) || s == kEvalSourceRecalc;
}

void RunAddon(ValueRecord* name, ValueRecord* arguments) {
    if (!AddonMayRun() || !IsText(name) || !*TextOf(name)) return;
    const FormulaActionServices* a = FormulaActions();
    // This has to come before the hand-over, which empties the name. It is also what holds runs
    // under recalculation to installed add-ons.
    if (!a || !a->IsAddonInstalled || !a->IsAddonInstalled(TextOf(name))) return;
    AddonRunRecord r{};
    ObjectTarget t;
    MakeObjectTarget(Store(), Sheet(), &t);
    r.object.document = t.document;
    r.object.kind = t.kind;
    r.object.index = t.index;
    r.object.subIndex = 0xFFFF;
    r.object.shapeId = t.sheet;
    r.name = HandOverString(name);
    if (IsText(arguments) && *TextOf(arguments)) r.arguments = HandOverString(arguments);
    // Non-zero means the queue did not take the record, so its texts are deleted here; otherwise
    // they would stay in the table until FreeQueuedTexts.
    if (QueueRunAddon(r)) {
        DeleteQueuedText(r.name);
        DeleteQueuedText(r.arguments);
    }
}

FunctionResult RunAddonFn(const FunctionCall& call) {
    RunAddon(call.args[0].value, nullptr);
    return False();
}

FunctionResult RunAddonWArgs(const FunctionCall& call) {
    RunAddon(call.args[0].value, call.args[1].value);
    return False();
}

FunctionResult Help(const FunctionCall& call) {
    if (EvaluationMayAct()) QueueShowHelp(TextOf(call.args[0].value));
    return False();
}

FunctionResult DoCmd(const FunctionCall& call) {
    if (!EvaluationMayAct()) return Answer(1);
    // The result of queueing becomes the formula's value, whereas OpenFile gives FALSE whether or
    // not its action was queued.
    return Answer(QueueDoCommand(call.args[0].integer));
}

FunctionResult OpenFile(const FunctionCall& call) {
    ValueRecord* name = call.args[0].value;
    if (!EvaluationMayAct() || !IsText(name)) return False();
    DWORD handle = HandOverString(name);
    if (QueueOpenFile(handle)) DeleteQueuedText(handle);
    return False();
}

// The sound library, loaded on first use; a load that failed is not tried again.
using PlaySoundProc = BOOL (*)(LPCSTR sound, HMODULE module, DWORD flags);
// The flag tells a library not yet asked for from one that failed to load: in both cases the
// pointers are null.
struct SoundLibrary {
    bool tried;
    HMODULE module;
    PlaySoundProc play;
};
SoundLibrary g_sound{};

PlaySoundProc SoundEntry() {
    if (!g_sound.tried) {
        g_sound.tried = true;
        // The error mode belongs to the whole process, so it is changed only around the load and
        // then put back.
        UINT previous = AddErrorMode(0x8000);
        g_sound.module = LoadLibraryA("WINMM.DLL");
        SetErrorMode(previous);
        if (g_sound.module)
            g_sound.play = reinterpret_cast<PlaySoundProc>(
                reinterpret_cast<void (*)()>(GetProcAddress(g_sound.module, "PlaySoundA")));
    }
    return g_sound.play;
}

FunctionResult PlaySound(const FunctionCall& call) {
    ValueRecord* name = call.args[0].value;
    if (!EvaluationMayAct() || !IsText(name)) return False();
    PlaySoundProc play = SoundEntry();
    DWORD flags = kSoundNoDefault | kSoundNoStop | kSoundNoWait;
    // A non-zero second argument makes the name a sound alias, zero a file name; a zero fourth
    // argument lets the evaluation go on while the sound plays. With both zero the flags are
    // 0x22013.
    if (call.args[1].integer) flags |= kSoundAlias;
    else flags |= kSoundFileName;
    if (!call.args[3].integer) flags |= kSoundAsync;
    // Without the sound library the beep asked for is the fallback.
    BOOL played = play ? play(TextOf(name), 0, flags) : FALSE;
    // The third argument asks for the beep. The answer stays 0 after it, since the sound itself
    // did not play.
    if (!played && call.args[2].integer) {
        const ShellUiServices* ui = ShellUi();
        if (ui && ui->Beep) ui->Beep();
    }
    return Answer(played ? 1 : 0);
}

}  // namespace

// Only the pointer is kept, so the table must live as long as it is registered. With null the page
// functions do nothing.
void RegisterActionFunctionServices(const ActionFunctionServices* services) { g_services = services; }
PLEXA_SERVICE_TABLE(ActionFunctionServices, g_services);

void RegisterActionFunctions() {
    static const struct {
        WORD id;
        FunctionRoutine routine;
    } kRoutines[] = {
        {kFnDefaultEvent, DefaultEvent}, {kFnOpenTextWin, OpenTextWin},     {kFnOpenGroupWin, OpenGroupWin},
        {kFnOpenSheetWin, OpenSheetWin}, {kFnDoOleVerb, DoOleVerb},         {kFnGoToPage, GoToPageFn},
        {kFnOpenPage, OpenPageFn},       {kFnRunAddon, RunAddonFn},         {kFnRunAddonWArgs, RunAddonWArgs},
        {kFnHelp, Help},                 {kFnDoCmd, DoCmd},                 {kFnOpenFile, OpenFile},
        {kFnPlaySound, PlaySound},
    };
    for (const auto& r : kRoutines) SetFunctionRoutine(r.id, r.routine);
    RegisterQueuedTextServices(&kQueuedTexts);
}

// Starts from the first entry each time because DeleteQueuedText erases it, which would invalidate
// a running iterator. The handle counter is not reset, so old handles are not soon given to new
// texts.
void FreeQueuedTexts() {
    while (!g_texts.empty()) DeleteQueuedText(g_texts.begin()->first);
}

void UnloadSoundLibrary() {
    if (g_sound.module && g_sound.module != static_cast<HMODULE>(~0u)) FreeLibrary(g_sound.module);
    // Clears the entry point too, which would otherwise point into the unloaded library.
    g_sound = SoundLibrary{};
}
