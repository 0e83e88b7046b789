// The Connects collection and its Connect objects: the glue that starts at
// one shape, one Connect for every part of it glued to another shape or to
// a guide, telling the two shapes, the two cells and the two part codes.
// Both only read: a Connects is a snapshot of the shape's glue records as
// the cell store held them when it was made, kept while it lives.
#pragma once

#include <vector>

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "model/glue/glue_records.h"
#include "platform/oleaut/typeinfo.h"

constexpr DWORD kObjectTypeConnect = 8;
constexpr DWORD kObjectTypeConnects = 9;
constexpr IID IID_PlexaConnect = {0x000D0703, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaConnects = {0x000D0704, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kConnectTable;   // 11 members
extern const InterfaceTable kConnectsTable;  // 7 members

// The error of a glue record whose part names no cell.
constexpr WORD kErrAutoNoGlueCell = 0xFFFF;

class ConnectsObject final : public DocumentContentObject {
public:
    ConnectsObject(const ObjectReference& reference, std::vector<GlueRecord> records, IUnknown* outer);
    bool IsSameReference(const ObjectReference& reference) const { return SameReference(reference_, reference); }
    const ObjectReference& Reference() const { return reference_; }
    const std::vector<GlueRecord>& Records() const { return records_; }
    bool AcceptsEventCode(WORD) override { return false; }

private:
    ObjectReference reference_;
    std::vector<GlueRecord> records_;
};

class ConnectObject final : public DocumentContentObject {
public:
    ConnectObject(const ObjectReference& reference, WORD index, const GlueRecord& record, IUnknown* outer);
    // The same reference and the same parts, target sheet, row, section and column.
    bool IsSameConnect(const ObjectReference& reference, const GlueRecord& record) const;
    const ObjectReference& Reference() const { return reference_; }
    WORD Index() const { return index_; }
    const GlueRecord& Record() const { return record_; }
    bool AcceptsEventCode(WORD) override { return false; }

private:
    ObjectReference reference_;
    WORD index_;
    GlueRecord record_;
};

// The glue records of the reference's shape as its store holds them now.
WORD CollectConnects(const ObjectReference& reference, std::vector<GlueRecord>* records);
// The live Connects of the shape with its own records, else one of these.
WORD CreateConnectsObject(const ObjectReference& reference, std::vector<GlueRecord> records, REFIID iid,
                          IUnknown* outer, void** out);
// The live Connect of the same connection keeps its first index.
WORD CreateConnectObject(const ObjectReference& reference, WORD index, const GlueRecord& record, REFIID iid,
                         IUnknown* outer, void** out);
// Fills the Connects slot of the model's factory table.
void InstallConnectsObjectFactories();
