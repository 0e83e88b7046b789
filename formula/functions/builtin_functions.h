// The registration of every family of built-in functions that has routines
// here (the engine's start-up calls it once).
#pragma once

void RegisterBuiltinFunctions();
