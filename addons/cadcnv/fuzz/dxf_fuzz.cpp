// Arbitrary bytes read as a DXF file: every table, block and entity walked
// through the getters; every grip given back.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "addons/cadcnv/engine/dxf_engine.h"
#include "addons/cadcnv/engine/dxf_output.h"

namespace {

// Drives the DXF engine with arbitrary bytes in two rounds and calls abort when a rule is broken,
// which the fuzzer reports as a crash. The first round opens the bytes through the grip interface
// and calls getters on the header, tables, blocks and entities, whatever an entity's type, mostly
// ignoring the results because only the calls matter. Walk passes each entity of a section to
// Entity and releases it, and once the drawing is released no grip may be left. The second round
// parses the same bytes again, copies them to a new output and requires its text to be readable.
void Entity(DXEGRIP e) {
    double p[3], a = 0, b = 0;
    int k = 0;
    long l = 0;
    char text[64];
    DXE_GetEntityType(e);
    DXE_GetEntityTypeName(e, text, sizeof text);
    DXE_GetEntityLayer(e);
    DXE_GetEntityColor(e, &k);
    DXE_GetEntityLinetype(e, text, sizeof text);
    DXE_GetEntityNormal(e, p);
    for (int n = 0; n < 7; ++n) DXE_GetEntityPoint(e, n, p);
    DXE_GetLineStart(e, p);
    DXE_GetArcStartAngle(e, &a);
    DXE_GetCircleRadius(e, &a);
    for (int c = 1; c <= 4; ++c) DXE_GetSolidPoint(e, c, p), DXE_GetTracePoint(e, c, p);
    int length = DXE_GetTextLength(e);
    if (length >= 0) {
        char* buffer = static_cast<char*>(std::malloc(static_cast<size_t>(length) + 1));
        if (buffer) {
            DXE_GetTextString(e, buffer, length + 1);
            std::free(buffer);
        }
    }
    DXE_GetTextAlign(e, p);
    DXE_GetTextStyle(e, &k);
    DXE_GetAttributeTag(e, text, sizeof text);
    DXE_GetAttributePrompt(e, text, sizeof text);
    DXE_GetPolylineType(e, &k);
    DXE_GetPolylineWidths(e, &a, &b);
    DXE_GetVertexBulge(e, &a);
    DXE_GetInsertBlock(e);
    DXE_GetInsertScale(e, p);
    DXE_GetDimensionBlock(e);
    int x = DXE_GetExtendedDataCount(e);
    for (int i = 0; i < x; ++i) {
        DXE_GetExtendedDataCode(e, i);
        DXE_GetExtendedDataString(e, i, text, sizeof text);
        DXE_GetExtendedDataReal(e, i, &a);
        DXE_GetExtendedDataInt(e, i, &l);
    }
    int pairs = DXE_GetEntityPairCount(e);
    for (int i = 0; i < pairs; ++i) DXE_GetEntityPair(e, i, &k, text, sizeof text);
}

// Takes over the section's grip: each entity is released before the next is fetched and the
// section last, so callers must not release it again.
void Walk(DXEGRIP section) {
    while (DXEGRIP e = DXE_GetNextEntity(section)) {
        Entity(e);
        DXE_ReleaseGrip(e);
    }
    DXE_ReleaseGrip(section);
}

}  // namespace

// The append's copy: the read drawing's header, tables, blocks and entities
// into a new one with entries added to its tables; the text it would write
// reads back.
void AppendInMemory(const uint8_t* data, size_t size) {
    DxfDrawing from;
    // Only input that parses without complaint goes on; damaged drawings are covered by the grip
    // round alone.
    if (ParseDxf(std::string(reinterpret_cast<const char*>(data), size), &from) != kDxfOk) return;
    DxfOutput out;
    // The name and version are fixed here, so a failure can't be blamed on the input and aborts.
    if (!StartOutput(&out, "fuzz.dxf", 12)) std::abort();
    for (const char* section : {"HEADER", "TABLES", "BLOCKS"}) CopyOutputSection(&out, from, section);
    for (const DxfEntity& e : from.entities) WriteOutputEntity(&out, false, from, e, "0", {});
    // Added after the copying, so the new entries join tables that already hold the input's own.
    AddOutputTableEntry(&out, kDxfLayerTable, "Plexa Page");
    AddOutputTableEntry(&out, kDxfAppIdTable, "PLEXA");
    DxfDrawing back;
    const int read = ParseDxf(OutputText(out), &back);
    // The written text may come back as damaged, but any other failure aborts.
    if (read != kDxfOk && read != kDxfDamaged) std::abort();
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    DXEGRIP d = DXE_OpenDrawingFromBytes(reinterpret_cast<const char*>(data), static_cast<unsigned>(size), "fuzz.dxf");
    if (!d) {
        int e = DXE_GetError(1);
        // Arbitrary bytes may be refused, but only as unreadable or damaged; another error code
        // counts as a failure.
        if (e != kDxfUnreadable && e != kDxfDamaged) std::abort();
        return 0;
    }
    char text[64];
    double p[3], a = 0, b = 0;
    int k = 0;
    if (DXEGRIP header = DXE_GetTable(d, kDxfHeaderTable)) {
        DXE_GetExtentsMin(header, p);
        DXE_GetExtentsMax(header, p);
        DXE_GetViewCenter(header, p);
        DXE_GetViewHeight(header, &a);
        DXE_GetCurrentColor(header, &k);
        DXE_GetHeaderString(header, "$DWGCODEPAGE", text, sizeof text);
        DXE_ReleaseGrip(header);
    }
    for (int t : {kDxfLayerTable, kDxfBlockTable, kDxfViewTable, kDxfStyleTable, kDxfDimStyleTable, kDxfLinetypeTable,
                  kDxfAppIdTable}) {
        DXEGRIP table = DXE_GetTable(d, t);
        // The count is asked even when the table could not be had, so this call meets a null grip
        // too; only the release is guarded.
        int n = DXE_GetTableCount(table);
        for (int i = 0; i < n; ++i) {
            DXE_GetTableEntryName(table, i, text, sizeof text);
            if (t == kDxfLayerTable) DXE_GetLayerColor(d, i, &k), DXE_GetLayerLinetype(d, i, &k);
            if (t == kDxfViewTable) DXE_GetViewSize(d, i, &a, &b);
            if (t == kDxfDimStyleTable) DXE_GetTableEntryReal(d, t, i, 140, &a), DXE_GetTableEntryString(d, t, i, 5, text, sizeof text);
            if (t == kDxfBlockTable) {
                DXE_GetBlockXrefPath(d, i, text, sizeof text);
                DXE_GetBlockBase(d, i, p);
                // Block contents get the same walk as the main entity section, and Walk gives back
                // the grip opened here.
                Walk(DXE_OpenBlock(d, i));
            }
        }
        if (table) DXE_ReleaseGrip(table);
    }
    Walk(DXE_OpenEntitySection(d));
    DXE_ReleaseGrip(d);
    // Checked only after the drawing itself is released, so one forgotten grip from the walk above
    // is enough to abort.
    if (DXE_GripCount() != 0) std::abort();
    // Runs after the grip check and works on DxfDrawing and DxfOutput directly.
    AppendInMemory(data, size);
    return 0;
}
