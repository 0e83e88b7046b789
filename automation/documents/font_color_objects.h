// The Font and Fonts objects over a document's font table, read straight
// from the table by position, name (case ignored) and id, and the Color and
// Colors objects over its colour palette, read and changed through the
// Color Palette request (so that a change runs as a command, with undo),
// each channel changed alone and every other entry written back as it was.
#pragma once

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeFont = 27;
constexpr DWORD kObjectTypeFonts = 28;
constexpr DWORD kObjectTypeColor = 29;
constexpr DWORD kObjectTypeColors = 30;
constexpr IID IID_PlexaFont = {0x000D0714, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaFonts = {0x000D0715, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaColor = {0x000D0716, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaColors = {0x000D0717, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kFontTable;    // 10 members
extern const InterfaceTable kFontsTable;   // 7 members
extern const InterfaceTable kColorTable;   // 15 members
extern const InterfaceTable kColorsTable;  // 6 members

// The palette request's record holds this many entries.
constexpr WORD kPaletteRecordEntries = 24;

// One object of a document, with a key (a font id, a palette index; 0 for
// the collections): retired when its document closes.
class DocumentPartObject final : public DocumentContentObject {
public:
    DocumentPartObject(DWORD objectType, DWORD document, WORD key, IUnknown* outer);
    DWORD Document() const { return document_; }
    WORD Key() const { return key_; }
    void DocumentClosing(DWORD document) override;
    bool AcceptsEventCode(WORD) override { return false; }

private:
    DWORD document_;
    WORD key_;
};

WORD GetFontObject(DWORD document, WORD id, REFIID iid, IUnknown* outer, void** out);
WORD GetColorObject(DWORD document, WORD index, REFIID iid, IUnknown* outer, void** out);
// The reference's document.
WORD GetFontsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
WORD GetColorsObject(const ObjectReference& reference, REFIID iid, IUnknown* outer, void** out);
// Fills the Fonts and Colors slots of the model's factory table.
void InstallFontColorObjectFactories();
