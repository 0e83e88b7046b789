// Feeds one input as the operand of the text commands, as Automation or an
// add-on hands it over: the first byte picks the record (replace text,
// insert field or add a text shape) and whether a range is selected, the
// rest fills the record. An accepted replacement text then has its editing
// codes applied; an accepted text shape's text must lie within the input.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "textedit/add_text_shape.h"
#include "textedit/text_edit_commands.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const BYTE pick = data[0];
    ++data;
    --size;
    if (pick & 4) {
        TextShapeRequest r;
        if (ReadTextShapeRequest(data, size, &r) != 0) return 0;
        if (r.text < data || r.text + r.textLength >= data + size || r.text[r.textLength] != 0) __builtin_trap();
        return 0;
    }
    if (pick & 1) {
        FieldRecord r{};
        std::memcpy(&r, data, std::min(size, sizeof r));
        CheckFieldRecord(&r, std::min(size, sizeof r));
        return 0;
    }
    TextWalkRecord r{};
    std::memcpy(&r, data, std::min(size, sizeof r));
    if (CheckTextWalkRecord(&r, std::min(size, sizeof r)) != 0) return 0;
    WORD backspaces = r.backspaces, deletes = r.deletes;
    const BYTE* nul = static_cast<const BYTE*>(std::memchr(r.text, 0, sizeof r.text));
    const WORD length = static_cast<WORD>(nul - r.text);
    const WORD out = FilterEditText(r.text, length, pick & 2, &backspaces, &deletes);
    if (out > length || r.text[out] != 0) __builtin_trap();
    return 0;
}
