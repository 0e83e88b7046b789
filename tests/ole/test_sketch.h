// The test server of the container's tests: an in-process server of one
// class, "Test Sketch", whose objects are a coloured box of an extent. It
// draws through its data object only (metafile pictures), keeps its colour
// and extent in its storage's "Contents" stream or in a .tsk file, and is
// registered with an OLE 1 class name, so that OLE 1 objects of that name
// convert to it.
#pragma once

#include <string>

#include "platform/com/unknown.h"

// {7C2A9E10-3F4B-4D5A-8E6C-1B2D3F4A5C01}
constexpr CLSID kTestSketchClass = {0x7C2A9E10, 0x3F4B, 0x4D5A, {0x8E, 0x6C, 0x1B, 0x2D, 0x3F, 0x4A, 0x5C, 0x01}};
// {7C2A9E10-3F4B-4D5A-8E6C-1B2D3F4A5C02}
constexpr IID IID_ITestSketch = {0x7C2A9E10, 0x3F4B, 0x4D5A, {0x8E, 0x6C, 0x1B, 0x2D, 0x3F, 0x4A, 0x5C, 0x02}};
constexpr char kTestSketchName[] = "TestSketch";  // its ProgID and OLE 1 class name

// What the tests ask of a running sketch.
struct ITestSketch : IUnknown {
    STDMETHOD_(DWORD, Colour)() PURE;
    // A new colour: the sketch's data changes and its sinks are told.
    STDMETHOD_(void, SetColour)(DWORD colour) PURE;
    // While set, Close answers OLE_E_PROMPTSAVECANCELLED.
    STDMETHOD_(void, RefuseClose)(BOOL refuse) PURE;
    STDMETHOD_(LONG, VerbsDone)() PURE;
};

// The sketch's file and stream bytes: colour (u32), extent cx and cy (i32, HIMETRIC).
struct SketchContents {
    DWORD colour;
    LONG cx, cy;
};

// Writes the class's registry entries: its server module, insertable,
// names, verbs
// ("&Edit" 0, "&Open" 1), misc status (recompose on resize), ProgID, OLE 1
// class and the .tsk extension.
void RegisterTestSketchServer(const std::string& modulePath);
// Writes a .tsk file.
bool WriteSketchFile(const std::string& path, const SketchContents& contents);
