// The class and interface of the test in-process server (test_inproc_server.cpp).
#pragma once

#include "platform/com/unknown.h"

// {6A1F0C2E-5B7D-4E21-9C3A-0D4B8E6F1A01}
constexpr CLSID kTestServerClass = {0x6A1F0C2E, 0x5B7D, 0x4E21, {0x9C, 0x3A, 0x0D, 0x4B, 0x8E, 0x6F, 0x1A, 0x01}};
// {6A1F0C2E-5B7D-4E21-9C3A-0D4B8E6F1A02}
constexpr IID IID_ITestServerValue = {0x6A1F0C2E, 0x5B7D, 0x4E21, {0x9C, 0x3A, 0x0D, 0x4B, 0x8E, 0x6F, 0x1A, 0x02}};

struct ITestServerValue : IUnknown {
    STDMETHOD_(LONG, Value)() PURE;
};
