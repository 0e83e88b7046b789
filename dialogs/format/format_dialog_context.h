// What a format command hands its dialog: the action, the document and its
// colour count, the label colours and the parameter record, with the extras
// of the Line and Tabs dialogs.
#pragma once

#include "dialogs/engine/field_helpers.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;

struct FormatDialogContext {
    ActionContext* action = nullptr;
    WORD colourCount = 0;
    DocumentRecord* document = nullptr;
    FieldStateColours colours{};
    FormatParamRecord* record = nullptr;
    // Line: the weight row chosen last and the factor that turns a corner
    // button's paper radius into drawing units.
    int weightRow = 0;
    double roundingScale = 1.0;
    // Tabs: the stop being edited and whether it is a new one.
    FormatField tabPosition{};
    FormatField tabAlignment{};
    bool newStop = false;
};

// The entry of the record, or null past its end.
inline FormatField* ContextField(const FormatDialogContext* context, int index) {
    if (!context || index < 0 || index >= FieldCount(context->record)) return nullptr;
    return &context->record->fields[index];
}
