// The event and action functions: formulas of event cells open windows, run
// verbs, go to pages, run add-ons, show help, run commands and open files by
// queueing deferred actions that run after the evaluation; PLAYSOUND plays
// at once. They act only for an evaluation that a user's event or
// Automation started; RUNADDON and RUNADDONWARGS also under recalculation,
// since what they start is only an add-on installed in the add-on folders.
// Otherwise nothing is queued, loaded or played and they give FALSE (DOCMD 1).
#pragma once

#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr WORD kFnDefaultEvent = 16459;
constexpr WORD kFnOpenTextWin = 16460;
constexpr WORD kFnOpenGroupWin = 16461;
constexpr WORD kFnOpenSheetWin = 16462;
constexpr WORD kFnDoOleVerb = 16463;
constexpr WORD kFnGoToPage = 16464;
constexpr WORD kFnRunAddon = 16465;
constexpr WORD kFnHelp = 16466;
constexpr WORD kFnOpenPage = 16471;
constexpr WORD kFnRunAddonWArgs = 16505;
constexpr WORD kFnOpenFile = 16507;
constexpr WORD kFnPlaySound = 16513;
constexpr WORD kFnDoCmd = 16514;

// PlaySoundA flags.
constexpr DWORD kSoundAsync = 0x00000001;
constexpr DWORD kSoundNoDefault = 0x00000002;
constexpr DWORD kSoundNoStop = 0x00000010;
constexpr DWORD kSoundNoWait = 0x00002000;
constexpr DWORD kSoundAlias = 0x00010000;
constexpr DWORD kSoundFileName = 0x00020000;

// What the page functions ask of the documents: the id of the page of that
// name in the store's document; non-zero when the store has no document or
// no page has the name.
struct ActionFunctionServices {
    WORD (*FindPageByName)(BlockRef* store, const char* name, WORD* pageId);
};
void RegisterActionFunctionServices(const ActionFunctionServices* services);

// Sets the routines of the functions and the texts that queued actions hand on.
void RegisterActionFunctions();
// Deletes the texts that queued actions still hold (the queue is going).
void FreeQueuedTexts();
// Forgets the sound library (the engine's stop), so that a new start loads it again.
void UnloadSoundLibrary();
