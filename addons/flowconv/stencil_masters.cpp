// The drawing context's stencil in use, masters copied from it into the
// drawing, and masters built from the shapes on the page.
#include <cstdio>

#include "addons/flowconv/automation_client.h"
#include "addons/flowconv/drawing_context.h"
#include "addons/flowconv/shape_cells.h"

namespace {

// Returns a reference that the caller must release, or null when the name cannot be converted or
// is not found.
IMasterProxy* MasterByKey(IMastersProxy* masters, const std::string& key) {
    VariantArg name(key.c_str());
    if (FAILED(name.status())) return nullptr;
    IMasterProxy* master = nullptr;
    if (FAILED(masters->Item(name.get(), &master))) {
        if (master) master->Release();
        return nullptr;
    }
    return master;
}

// The drawing's newest master: the document's Drop appends it. (Drop's
// result is a Master, which the typed slot declares as a Shape.)
IMasterProxy* LastMaster(IMastersProxy* masters) {
    SHORT count = 0;
    if (!masters || FAILED(masters->Count(&count)) || count < 1) return nullptr;
    IMasterProxy* master = nullptr;
    // Items are numbered from 1, so the count is also the index of the last one.
    VariantArg last = VariantArg::Short(count);
    if (FAILED(masters->Item(last.get(), &master)) && master) {
        master->Release();
        master = nullptr;
    }
    return master;
}

// Gives the other spelling under which a master may be stored: "process" becomes "process.0",
// while "A&B" becomes "A&&B" and gets no suffix.
std::string SecondName(const std::string& name) {
    if (name.find('&') == std::string::npos) return name + ".0";
    std::string doubled;
    for (char c : name) {
        doubled += c;
        if (c == '&') doubled += '&';
    }
    return doubled;
}

}  // namespace

// A document that is already open under this name is used as it is, and otherwise the file is
// opened. stencilOpenedHere_ records which of the two happened, because CloseStencil depends on
// it.
int DrawingContext::OpenStencil(const char* name) {
    if (!documents.get()) return kFlowFailed;
    VariantArg key(name);
    IDocumentProxy* found = nullptr;
    if (SUCCEEDED(key.status()) && SUCCEEDED(documents->Item(key.get(), &found)) && found) {
        std::string held, named;
        if (stencilDocument.IsSet()) {
            GetTextMember(stencilDocument.get(), &IDocumentProxy::FullName, &held);
            GetTextMember(found, &IDocumentProxy::FullName, &named);
        }
        // When the stencil found is the one already held, only the extra reference is dropped.
        // stencilOpenedHere_ must keep its value, or a stencil opened here earlier would no longer
        // be closed.
        if (stencilDocument.IsSet() && held == named) {
            found->Release();
            return kFlowOk;
        }
        // The old stencil has to go before the new one is adopted, since CloseStencil acts on
        // whatever is held at that moment.
        CloseStencil();
        stencilDocument.Adopt(found);
        stencilOpenedHere_ = false;
        return kFlowOk;
    }
    if (found) found->Release();
    // The old stencil is let go before the open is tried, so a failed open leaves no stencil in
    // use.
    CloseStencil();
    BstrArg path(name);
    IDocumentProxy* opened = nullptr;
    if (FAILED(path.status()) || FAILED(documents->Open(path.get(), &opened)) || !opened) {
        if (opened) opened->Release();
        return kFlowFailed;
    }
    stencilDocument.Adopt(opened);
    stencilOpenedHere_ = true;
    return kFlowOk;
}

int DrawingContext::CloseStencil() {
    // Only a stencil that OpenStencil opened itself is closed. One that was found open loses just
    // the reference held here and stays open for its other users.
    if (stencilOpenedHere_ && stencilDocument.IsSet()) stencilDocument->Close();
    stencilDocument.Release();
    stencilOpenedHere_ = false;
    return kFlowOk;
}

int DrawingContext::CopyStencilMaster(const char* name, std::string* uniqueId) {
    uniqueId->clear();
    if (!stencilDocument.IsSet() || !document.get() || !name) return kFlowFailed;
    IMastersProxy* stencilMasters = nullptr;
    if (FAILED(stencilDocument->Masters(&stencilMasters)) || !stencilMasters) {
        if (stencilMasters) stencilMasters->Release();
        return kFlowFailed;
    }
    IMasterProxy* master = MasterByKey(stencilMasters, name);
    // The exact name is tried first, and the second spelling only when that finds nothing.
    if (!master) master = MasterByKey(stencilMasters, SecondName(name));
    stencilMasters->Release();
    if (!master) return kFlowFailed;
    IShapeProxy* copyShape = nullptr;
    const HRESULT hr = document->Drop(master, 0, 0, &copyShape);
    master->Release();
    if (FAILED(hr) || !copyShape) {
        if (copyShape) copyShape->Release();
        return kFlowFailed;
    }
    copyShape->Release();
    // The new master is fetched again as the last in the list, because its id is read through the
    // master interface. If it cannot be fetched, the call still succeeds with an empty uniqueId.
    IMasterProxy* copy = LastMaster(masters.get());
    if (copy) {
        GetTextMember(copy, &IMasterProxy::UniqueID, uniqueId);
        copy->Release();
    }
    return kFlowOk;
}

// Groups everything on the page, turns the group into a master and removes it from the page. The
// result is kFlowOk even when no master was made, so a caller must look at uniqueId, which is then
// empty.
int DrawingContext::BuildMasterFromPage(const char* name, const char* prompt, std::string* uniqueId,
                                        const SourcePoint* pin) {
    uniqueId->clear();
    // Updating is switched on only while selecting and grouping, and the earlier setting is put
    // back straight after.
    const SHORT before = SetScreenUpdating(1);
    if (window.get()) {
        window->SelectAll();
        window->Group();
    }
    SetScreenUpdating(before);
    // Everything must have become one shape: were the group not made, the
    // page's first shape would be taken into the master and deleted.
    SHORT count = 0;
    if (ShapeCount(&count) != kFlowOk || count != 1) return kFlowOk;
    IShapeProxy* group = nullptr;
    if (shapes.get()) {
        VariantArg first = VariantArg::Short(1);
        if (FAILED(shapes->Item(first.get(), &group)) && group) {
            group->Release();
            group = nullptr;
        }
    }
    if (!group) return kFlowOk;
    if (pin) {
        // All four measures are read before any local pin is written, because ShapeLeft and
        // ShapeBottom subtract those same cells.
        const double w = ShapeWidth(group), h = ShapeHeight(group);
        const double left = ShapeLeft(group), bottom = ShapeBottom(group);
        const PagePoint q = MapPoint(*pin);
        char text[64];
        if (w == 0) SetCellResult(group, "LocPinX", q.x - left);
        else {
            // The pin is stored as a share of the width so that it keeps its relative place when
            // the shape is resized: left 2, width 4 and a point at 3 give "Width*0.250000". A zero
            // width cannot be divided by, so the branch above stores the plain distance.
            std::snprintf(text, sizeof text, "Width*%f", (q.x - left) / w);
            SetCellFormulaByName(group, "LocPinX", text);
        }
        if (h == 0) SetCellResult(group, "LocPinY", q.y - bottom);
        else {
            std::snprintf(text, sizeof text, "Height*%f", (q.y - bottom) / h);
            SetCellFormulaByName(group, "LocPinY", text);
        }
    }
    IShapeProxy* made = nullptr;
    if (document.get()) document->Drop(group, 0, 0, &made);
    const bool mastered = made != nullptr;
    if (made) made->Release();
    // The page's shapes go only once they are in the master: a drop that
    // made none leaves them on the page, grouped.
    if (mastered) group->Delete();
    group->Release();
    // The list is consulted only after a drop that worked. Otherwise its last entry would be some
    // older master, which would then be renamed.
    if (IMasterProxy* master = mastered ? LastMaster(masters.get()) : nullptr) {
        BstrArg masterName(name), masterPrompt(prompt);
        master->put_Name(masterName.get());
        master->put_Prompt(masterPrompt.get());
        GetTextMember(master, &IMasterProxy::UniqueID, uniqueId);
        master->Release();
    }
    return kFlowOk;
}
