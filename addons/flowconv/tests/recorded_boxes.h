// What the converter's tests share beside the started program: the message
// boxes a run showed, the documents it left open, a small bitmap file.
#pragma once

#include <string>
#include <vector>

#include "document/documents/document_record.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"

namespace flowconv_test {

// The texts of the message boxes shown while recording.
inline std::vector<std::string>& Boxes() {
    static std::vector<std::string> boxes;
    return boxes;
}
inline int RecordBox(const char* text, UINT) {
    Boxes().push_back(text ? text : "");
    return 0;
}
inline int DocumentCount() {
    int n = 0;
    for (DocumentRecord* d = FirstDocument(); d; d = NextDocument(d)) ++n;
    return n;
}
// Closes every document but the one the program started with.
inline void CloseOtherDocuments(DocumentRecord* kept) {
    for (DocumentRecord* d = FirstDocument(); d;) {
        DocumentRecord* next = NextDocument(d);
        if (d != kept) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(d, kCmdClose, &close);
        }
        d = next;
    }
}

// A 2 x 2 bitmap file of 24-bit grey pixels, 70 bytes.
inline std::vector<BYTE> SmallBitmapFile() {
    std::vector<BYTE> b(70, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) b[at + i] = static_cast<BYTE>((v >> (8 * i)) & 0xFF);
    };
    b[0] = 'B';
    b[1] = 'M';
    put32(2, 70);
    put32(10, 54);
    put32(14, 40);
    put32(18, 2);
    put32(22, 2);
    b[26] = 1;
    b[28] = 24;
    put32(34, 16);
    for (size_t i = 54; i < 70; ++i) b[i] = 0x80;
    return b;
}

}  // namespace flowconv_test
