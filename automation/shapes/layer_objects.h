// The Layer object and the Layers collection of a page or master. A page
// keeps its layers as rows of its Layers section; a row is never removed,
// only marked deleted. A Layer names its layer by the name it was made
// with and looks the row up again by that name (case ignored) on every
// call, so that it keeps its layer when others come and go, and fails with
// 1201 once its layer is gone or renamed elsewhere. Every change is a
// request of the layer commands.
#pragma once

#include <string>

#include "automation/base/document_content_object.h"
#include "automation/base/model_objects.h"
#include "automation/base/request_codes.h"
#include "platform/oleaut/typeinfo.h"
#include "sheet/section_map.h"

constexpr DWORD kObjectTypeLayer = 25;
constexpr DWORD kObjectTypeLayers = 26;
constexpr IID IID_PlexaLayer = {0x000D0712, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
constexpr IID IID_PlexaLayers = {0x000D0713, 0x0000, 0x0000, {0xC0, 0, 0, 0, 0, 0, 0, 0x46}};
extern const InterfaceTable kLayerTable;   // 16 members
extern const InterfaceTable kLayersTable;  // 11 members

class LayerObject final : public DocumentContentObject {
public:
    // A name that matches no row of the page's layers closes the session
    // (the factory then answers 1212).
    LayerObject(const ObjectReference& page, const char* name, IUnknown* outer);
    bool IsSameLayer(const ObjectReference& page, const char* name) const;
    const ObjectReference& Page() const { return page_; }
    const std::string& Name() const { return name_; }
    void SetStoredName(const char* name) { name_ = name; }
    bool AcceptsEventCode(WORD code) override { return (code & 0x2000) && (code & 0x0020); }
    // The layer's row (0-based, deleted rows counted) and its position among
    // the rows in use (1-based); false when no row in use has the name.
    bool FindRow(WORD* row, WORD* position) const;

private:
    ObjectReference page_;
    std::string name_;
};

class LayersObject final : public DocumentContentObject {
public:
    LayersObject(const ObjectReference& page, IUnknown* outer);
    bool IsSamePage(const ObjectReference& page) const;
    const ObjectReference& Page() const { return page_; }
    bool AcceptsEventCode(WORD) override { return false; }

private:
    ObjectReference page_;
};

// The page's or master's reference alone (document, kind, index).
ObjectReference LayerPageOf(const ObjectReference& reference);
// The layer of the name (exactly, for reuse); 1212 when it cannot be made.
WORD GetLayerObject(const ObjectReference& page, const char* name, REFIID iid, IUnknown* outer, void** out);
WORD GetLayersObject(const ObjectReference& page, REFIID iid, IUnknown* outer, void** out);
// Fills the Layer and Layers slots of the model's factory table.
void InstallLayerObjectFactories();
