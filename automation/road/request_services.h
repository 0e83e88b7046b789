// The answers of the request layer that the add-on host passes on: the
// Application's alert response.
#pragma once

#include "platform/types.h"

// 0 shows boxes, else the button every box answers.
WORD AutomationAlertResponse();
