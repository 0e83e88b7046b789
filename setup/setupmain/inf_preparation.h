// The platform's copy of the setup information file: the sections whose
// names end with a platform suffix are merged into their base sections, and
// the files that get long names are listed in a section "LFN_rename". The
// copy is written in the run's private temporary folder, never beside the
// source.
#pragma once

#include <functional>
#include <string>
#include <vector>

// The suffixes of this run: the platform's and the system's, and in
// "NETWORK" mode the other system's too.
std::vector<std::string> PlatformSuffixes();
// The text with each suffixed section's body merged into its base section
// (made when missing); a suffix counts only when the rest of the name is
// exactly that suffix.
std::string MergePlatformSections(const std::string& text, const std::vector<std::string>& suffixes);
// The "LFN_rename" section added for the lines whose file name the lookup
// maps to a long name ("" when it maps none); empty when no line gets one.
std::string LongNameSection(const std::string& text, const std::function<std::string(const std::string&)>& lookup);
// Writes the prepared copy and points STF_SRCINFPATH at it.
void PrepareSetupInfo();
// The run's list of long-name keys (the symbol "LFN_rename").
void PrepareLongNameList();
