// What closing, the clean export and mailing ask of the subsystems built
// after them: the OLE side of embedded documents, the frame's states and the
// item texts of menus. Filled in at start-up; with a function missing no
// document is embedded or served, nothing is edited in place, no text is
// replaced, and questions are asked.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"

struct DocumentRecord;

struct DocumentCommandServices {
    // The program serves an embedding, and whether a document is edited in place.
    bool (*IsServingEmbedding)();
    bool (*IsEditingInPlace)();
    // The container of an embedded document has not yet taken its data.
    bool (*ContainerLacksData)(DocumentRecord* document);
    // The container's document name that the host gave the embedded document.
    ErrorCode (*GetContainerName)(DocumentRecord* document, char* buffer, int size);
    // Renders for other programs what the clipboard holds of the document.
    void (*RenderClipboardData)(DocumentRecord* document);
    // The frame's no-prompt-on-close flag.
    bool (*IsNoPromptOnClose)();
    // Replaces the text of the menu item that the state record describes.
    void (*SetItemText)(void* stateRecord, const char* text);
};

void RegisterDocumentCommandServices(const DocumentCommandServices* services);
const DocumentCommandServices* DocumentCommands();
