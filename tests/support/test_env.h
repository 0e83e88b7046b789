#pragma once
#include <string>

// The per-run scratch folder made by the shared test main; it holds
// "windir" (the settings folder) and "tmp" (TMPDIR).
const std::string& TestRootDir();
