// Masters as shapes: the kind word that tells the drop, glue and connector
// code whether a master is one one-dimensional shape, the bounds a stencil
// keeps for a master and a master drag draws, the checks before masters are
// deleted, the new name of a master carried to its instances, and naming.
#pragma once

#include <cstddef>

#include "core/base/errors.h"
#include "core/store/block_ref.h"
#include "platform/types.h"

constexpr WORD kMasterBoundsType = 43;
constexpr WORD kMasterDragEntryType = 268;
constexpr WORD kMasterPromptBlock = 2;
constexpr ErrorCode kErrMasterEditWindowOpen = 510;
constexpr ErrorCode kErrMasterInUse = 2518;  // between the steps of PrepareMastersForDelete only
constexpr UINT kIdsBreakMasterLinks = 4010;
constexpr WORD kNoticeShapeText = 2106;
constexpr WORD kNoticeShapeName = 2125;

struct MasterRect {
    double left, top, right, bottom;
};
struct MasterPoint {
    double x, y;
};

#pragma pack(push, 1)
// The bounds record of a master (block type 43), relative to its origin.
struct MasterBoundsRecord {
    WORD unused;
    MasterRect shapes;
    MasterRect drawn;
    MasterPoint begin;
    MasterPoint end;
};
#pragma pack(pop)
static_assert(sizeof(MasterBoundsRecord) == 98);
static_assert(offsetof(MasterBoundsRecord, drawn) == 34);
static_assert(offsetof(MasterBoundsRecord, begin) == 66);
static_assert(offsetof(MasterBoundsRecord, end) == 82);

// Bits 0-3: 5 when GlueType has bit 1, else 1; 8-11 DynFeedback; 12-15
// WalkPreference. 1 when the row cannot be read.
WORD GetShapeKindWord(BlockRef* sheet);
// 2 unless the master is one top-level one-dimensional shape, whose kind
// word it then is (also 2 when the master cannot be read).
WORD GetMasterShapeKind(BlockRef* masterList, WORD masterId);
int IsOneDShapeMaster(BlockRef* masterList, WORD masterId);
// The last top-level shape of the master's page sheet (its store is the
// master); 1 when it has none.
ErrorCode GetLastMasterMember(BlockRef* master, WORD* shape);

void SetDefaultMasterBounds(MasterRect* shapes, MasterRect* drawn, MasterPoint* begin, MasterPoint* end);
// The origin is the pin of a single top-level shape (its endpoints the
// points when it is one-dimensional), else the centre of the shapes.
ErrorCode GetMasterOrigin(BlockRef* master, const MasterRect* shapes, MasterPoint* begin, MasterPoint* end,
                          MasterPoint* origin, WORD* kind);
// The bounds relative to the origin; the defaults on any failure.
ErrorCode ComputeMasterBounds(BlockRef* master, MasterRect* shapes, MasterRect* drawn, MasterPoint* begin,
                              MasterPoint* end, WORD* kind);
// From the drag item's first child (type 268: the master's id at offset 2,
// the mode word at 4): the master's stored bounds or computed ones, the drag
// mode (2 when the word is 0, else 1) and DrawingScale / PageScale.
ErrorCode GetMasterDragBounds(BlockRef* item, MasterRect* shapes, MasterRect* drawn, MasterPoint* begin,
                              MasterPoint* end, WORD* mode, double* scaleRatio);

// Before the masters are deleted: 510 while an edit window shows one; with
// instances on the pages, the question (unless quiet; 13 for Cancel), then
// the instances are cut loose with the undo log.
ErrorCode PrepareMastersForDelete(BlockRef* masterList, const WORD* masterIds, int count, bool quiet,
                                  void* undoLog);
// Carries the master's new name to the instances named after the old one;
// with rename 0 (undo, redo) only their notices are queued.
ErrorCode RenameMasterInstances(BlockRef* master, const char* oldName, const char* newName, int rename,
                                void* undoLog);

// Names a page, master or other sheet object; undoable, an object-kind name
// ("Page.3") gives the default name.
ErrorCode SetObjectName(BlockRef* object, const char* name, bool undoable, void* undoLog);
// Names the master whose name the master shows (its name source), else itself.
ErrorCode SetMasterName(BlockRef* object, const char* name, bool undoable, void* undoLog);
ErrorCode RemoveNameOfValue(BlockRef* object);
ErrorCode SetMasterPrompt(BlockRef* master, const char* text);
