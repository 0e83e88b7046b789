// The COM base in one include: IUnknown and GUIDs, HRESULTs, the task
// allocator, initialisation counts, class objects and external locks.
#pragma once

#include "platform/com/class_objects.h"
#include "platform/com/com_init.h"
#include "platform/com/external_lock.h"
#include "platform/com/guid.h"
#include "platform/com/hresult.h"
#include "platform/com/persist.h"
#include "platform/com/task_memory.h"
#include "platform/com/unknown.h"
