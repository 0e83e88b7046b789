// Where the spelling engine and its dictionaries are: the paths configured,
// the spelling library in the program folder, or the shared proofing tools
// named in the registry.
#pragma once

#include "core/base/errors.h"
#include "find/spell_engine.h"

constexpr ErrorCode kErrSpellingFilesMissing = 14;

// The program folder + "System\Spelling\" + the library's file name, else
// the program folder + the file name; 14 when neither exists.
ErrorCode GetDefaultSpellerPath(char* buffer, DWORD size);

// The shared proofing tools' engine and dictionary (Spelling\1033\Normal,
// else Spelling\2057\Normal) and custom dictionary; a null buffer is not
// read. Keys are opened for reading only. Buffers of keys that cannot be
// opened are left as they are.
int ReadProofingToolsPaths(char* engine, DWORD engineSize, char* dictionary, DWORD dictionarySize, char* custom,
                           DWORD customSize);

// A stored path as a full path: a relative one is taken from the program
// folder. False when it does not fit.
bool FullSpellingPath(const char* stored, char* out, DWORD size);

// Checks the configured engine and dictionary ("SpellLibraryPath",
// "MainDictionaryPath") and finds them where missing, for the engine kind
// of the options (which becomes 1 when only the shared proofing tools are
// there); with clear, the engine path is looked for afresh. What was found
// is written back to the initialisation file. custom receives the shared
// tools' custom dictionary when those were newly found (else it is
// emptied). 0, or 14 when a file is missing.
ErrorCode LocateSpellingFiles(WORD clear, SpellOptionWords* options, char* custom, DWORD customSize);

// The engine and dictionary paths of a set-up from the settings, as full paths.
void FillSpellSetupPaths(SpellSetup* setup);
