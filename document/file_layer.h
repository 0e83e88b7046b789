// What the documents subsystem plugs into the object store at its start-up.
#pragma once

#include "core/base/errors.h"

// Registers the file layer's handlers with the object store; idempotent.
void InstallFileLayer();
