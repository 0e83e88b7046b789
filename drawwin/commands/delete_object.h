// Delete Object (1486): the selected shapes of a drawing window deleted with
// their group members, shapes that LockDelete or a locked layer protect
// passed over with one warning (an error for Automation), and the shapes
// that go named to Automation clients before and after ("/shapes=...").
#pragma once

#include <string>

#include "core/base/errors.h"
#include "platform/types.h"

struct ActionContext;
struct BlockRef;
struct DocumentRecord;

constexpr WORD kCmdDeleteObjectCommand = 1486;
constexpr ErrorCode kErrShapesProtected = 1306;  // Automation: string 26306
// Automation event codes of a deletion.
constexpr WORD kEventWindowDeleting = 702;
constexpr WORD kEventSelectionDeleting = 901;
constexpr WORD kEventShapesDeleted = 801;

// What a deletion tells Automation clients, filled when they land; with
// nothing registered no one listens and no event fires.
struct ShapeDeleteEventServices {
    // Whether some event list of the document listens for the event.
    bool (*HasEventListeners)(DocumentRecord* document, WORD event);
    // Fires the selection event; text is the event text or null.
    void (*FireSelectionEvent)(BlockRef* selection, WORD event, const char* text);
};
void RegisterShapeDeleteEventServices(const ShapeDeleteEventServices* services);

// The event text of the shapes that go: "/shapes=" and one entry per shape,
// separated by ";", in a block that starts at 1024 characters and grows by
// 1024 while below 8192; past that, or for an entry that cannot fit, the
// whole text is "/shapes=many" and takes no further entries.
class DeletedShapesText {
public:
    DeletedShapesText();
    void Add(const std::string& entry);
    const std::string& Text() const { return text_; }
    size_t Capacity() const { return capacity_; }

private:
    std::string text_;
    size_t capacity_;
    bool many_ = false;
};

// Phases 1 and 3, and phase 2.
ErrorCode DeleteSelectedShapes(ActionContext* context);
ErrorCode UndoDeleteSelectedShapes(ActionContext* context);
WORD DeleteObjectCommand(ActionContext* context, void* parameter);
