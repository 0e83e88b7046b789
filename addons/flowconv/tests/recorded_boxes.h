// What the converter's tests share beside the started program: the message
// boxes a run showed, and the documents it left open.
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

}  // namespace flowconv_test
