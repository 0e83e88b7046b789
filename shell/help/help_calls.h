// The calls of the help engine. Every help file is looked up by its name in
// the HelpPath folders; a name found nowhere there shows nothing. Failures
// of the engine are not reported.
#pragma once

#include "platform/types.h"

constexpr UINT kStrProgramHelpFile = 5122;  // "PLEXA.HLP"
constexpr char kContextKeywordMark = '#';   // string 5123: "#200" names context 200

// The program's help file found in the help folders (buffer of 265); false
// and an empty buffer when it is not there.
bool FindHelpFile(char* buffer, int size);
// An empty file stands for the program's help file in each call below.
void ShowHelpContents(const char* file);
void ShowHelpTopic(const char* file, DWORD context, bool popup);
void ShowHelpKey(const char* file, const char* keyword);
// An empty keyword: the contents; "#" and a number other than 0: that
// context as a popup; else the keyword.
void ShowHelpKeyword(const char* file, const char* keyword);
// Closes help when a help call was made since it was last closed.
void CloseHelp();
bool IsHelpEngineUsed();

// Menu help: the file at the topic, or at its contents.
void ShowMenuHelp(const char* file, DWORD topic, bool contents);
