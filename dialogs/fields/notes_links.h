// What the field dialogs ask of the document's Notes link, filled at
// start-up: the fields of the Notes form linked to the document, and the
// links of a shape to that form's fields with their settings.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct NotesFieldEnumerator;  // the document window's, over one shape's links

constexpr WORD kNotesText = 0, kNotesNumber = 1, kNotesTime = 2;
constexpr int kNotesNameBytes = 32;

#pragma pack(push, 1)
// The record of the link commands 1247 (add), 1248 (delete), 1249 (change).
struct NotesFieldLinkParams {
    WORD size;  // 323
    WORD fieldId;
    char name[kNotesNameBytes];
    WORD read;
    WORD write;
    WORD dataType;   // 0 text, 1 number, 2 time
    BYTE valueKind;  // 231 text, a unit code for a number, 40 for a time
    WORD shapeField; // the shape text written for text: 0 name .. 6 copyright
    BYTE unused[16];
    WORD pageSheet[2];  // the type code and index of the page's sheet reference
    WORD shapeId;
    // A number or time written: the compiled formula of the value; text
    // written: the id of the shape that supplies it, high byte first.
    BYTE formula[256];
};
#pragma pack(pop)
static_assert(sizeof(NotesFieldLinkParams) == 323);
static_assert(offsetof(NotesFieldLinkParams, read) == 36 && offsetof(NotesFieldLinkParams, shapeField) == 43);
static_assert(offsetof(NotesFieldLinkParams, pageSheet) == 61 && offsetof(NotesFieldLinkParams, formula) == 67);

struct NotesFormField {
    std::string name;
    bool isField = true;
    WORD dataType = kNotesText;
};

struct NotesLinkServices {
    // The fields of the Notes form linked to the action's document.
    ErrorCode (*ListFormFields)(ActionContext* context, std::vector<NotesFormField>* out);
    // The enumerator of the links of the action's shape; null when none.
    NotesFieldEnumerator* (*OpenLinks)(ActionContext* context);
    void (*ResetLinks)(NotesFieldEnumerator* links);
    // The next link's field id and name; false after the last.
    bool (*NextLink)(NotesFieldEnumerator* links, WORD* fieldId, std::string* name);
    // Moves to the link of the field id and reads its settings into the
    // record (name, read, write, type, value kind, shape field, formula).
    ErrorCode (*ReadLink)(NotesFieldEnumerator* links, WORD fieldId, NotesFieldLinkParams* record);
    void (*ReleaseLinks)(NotesFieldEnumerator* links);
};
void RegisterNotesLinkServices(const NotesLinkServices* services);
const NotesLinkServices* NotesLinks();

// A Notes field name as the formula that reads it: =LOTUSNOTES("name"),
// the name a string literal with its quotes doubled.
std::string NotesFieldFormula(const std::string& name);
// The name of the first string literal of a formula's text (its doubled
// quotes made single); false when there is none.
bool FirstStringLiteral(const std::string& text, std::string* out);
