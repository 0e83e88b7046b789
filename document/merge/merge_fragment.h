// Merging a fragment: the one entry through which shapes, masters or styles
// of a source document are brought into a target page, master, masters
// collection or styles. It looks the policy up, collects into translation
// tables every shape to copy and every master, style and font they depend
// on, works out the displacement, runs the steps (fonts, styles, masters,
// then shapes or master instances) and hands back what the command needs for
// its undo and for selecting the result. A failure leaves the target as it
// was and no tables.
#pragma once

#include <vector>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

struct ActionContext;
struct DocumentRecord;
struct UndoLog;
struct UndoUnit;

constexpr ErrorCode kErrSelectionMemberEmpty = 2908;

// Transfer format sets.
constexpr WORD kSetShapes = 0;
constexpr WORD kSetStyles = 1;
constexpr WORD kSetMasters = 2;

struct MergeEndpoint {
    DocumentRecord* document = nullptr;
    WORD formatSet = kSetShapes;
    // Source: the object kind (21 page, 30 master, 26 styles, 29 masters),
    // the page or master id, the view word; the selection block of a page or
    // master (null: every shape) or the listed style or master ids (empty: all).
    WORD objectKind = 0xFFFF;
    WORD objectIndex = 0xFFFF;
    WORD view = 0;
    BlockRef* selection = nullptr;
    std::vector<WORD> listed;
    // Target: the receiving page, master, masters list or styles.
    BlockRef* object = nullptr;
};

struct MergeResult {
    WORD storageId = 0xFFFF;  // of the closed tables; 0xFFFF when none were made
    WORD primaryId = 0xFFFF;
    bool multiple = false;
};

// Rectangles are {xmin, xmax, ymin, ymax}.
struct MergeRect {
    double xmin, xmax, ymin, ymax;
};

// The first page or master (the type) of a list in its order: the list also
// holds blocks of no order, such as its names, which a step from the start
// may meet first. 1 when the list has none.
ErrorCode OpenFirstInOrder(BlockRef* list, WORD type, BlockRef** out);

// The centre of a rectangle, an empty extent (a bound of magnitude DBL_MAX)
// taken as -1 to 1 on its axis.
void RectCentre(const MergeRect& r, double* x, double* y);

// With `keep` the tables are closed for the command's undo (result storage
// id), else freed at once. `unit` is the action's undo unit; the target
// document's log in it receives the tables and the rollback entries.
ErrorCode MergeFragment(const MergeEndpoint& source, const MergeEndpoint& target, WORD policyRow, UndoUnit* unit,
                        double x, double y, bool absolute, MergeResult* result, const MergeRect* rect, bool fresh,
                        bool keepIdentifiers, bool keep = true);

// The action's target as a merge's receiving end: the context's document,
// the format set, the target page, master or masters list (a new reference
// the caller releases) and its view; *selection (when asked) the target's
// selection. The error of the target's lookup, or 2520 without the service.
ErrorCode MergeTargetOfAction(ActionContext* context, WORD formatSet, MergeEndpoint* to, BlockRef** selection);

// For a target made just now for the merge: the source's data links, font
// table, name tables and styles replace the target's.
ErrorCode CopyDocumentResources(DocumentRecord* source, DocumentRecord* target);

// The result of a finished merge from its tables.
void GetMergeResult(BlockRef* tables, WORD* primaryId, bool* multiple);

// The document's log in the unit, made on first use.
ErrorCode GetTargetLog(UndoUnit* unit, DocumentRecord* document, UndoLog** out);
