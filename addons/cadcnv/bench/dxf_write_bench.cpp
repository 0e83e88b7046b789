// The engine's writer putting out release-12 files of 10,000 and 100,000
// entities (lines, arcs, four-vertex polylines, texts, inserts of a block
// with three attribute definitions and their attributes, extended data on
// every tenth entity), and in the same run libdxflib's writer writing the
// same entities (its raw pairs for the attribute definitions and the
// extended data, which it has no writer of).
#include <benchmark/benchmark.h>

#include <dxflib/dl_dxf.h>

#include <filesystem>
#include <memory>
#include <string>

#include "addons/cadcnv/engine/dxf_engine.h"

namespace {

// The same tags name the attribute definitions and the attributes of both writers, so the two
// files carry matching entries.
const char* const kTags[3] = {"TAG", "MAKER", "COST"};

std::string Path(const char* name) { return (std::filesystem::temp_directory_path() / name).string(); }

// One round of the mix: a line, an arc, a polyline, a text, an insert.
constexpr int kMix = 5;

// Each entity goes through one cycle: a grip is made from the drawing, filled, written to its
// block or section, and released. n counts the entities of the mix, not the vertices, attributes
// and sequence ends that hang on them.
void EngineWrite(const std::string& path, int entities) {
    DXEGRIP out = DXE_CreateDXFDrawing(path.c_str(), 12);
    DXE_AddTableEntry(out, kDxfLayerTable, "L1");
    DXE_AddTableEntry(out, kDxfAppIdTable, "PLEXA");
    DXEGRIP blocks = DXE_StartBlockSection(out);
    const double base[3] = {0, 0, 0};
    DXEGRIP block = DXE_StartBlock(out, "PART", base, 2);
    for (int t = 0; t < 3; ++t) {
        DXEGRIP d = DXE_NewEntity(out, kDxfAttDef);
        // The three definitions lie at y = 0, -0.3 and -0.6, the same steps the attributes of each
        // insert take below.
        const double at[3] = {0, -0.3 * t, 0};
        DXE_SetEntityPoint(d, 0, at);
        DXE_SetEntityReal(d, 40, 0.25);
        DXE_SetEntityString(d, 1, "");
        DXE_SetEntityString(d, 2, kTags[t]);
        DXE_SetEntityString(d, 3, kTags[t]);
        DXE_WriteEntity(block, d);
        DXE_ReleaseGrip(d);
    }
    DXE_EndBlock(block);
    DXE_ReleaseGrip(block);
    DXEGRIP section = DXE_GetEntitySection(out);
    int n = 0;
    // Makes, fills and writes one counted entity. Vertices, attributes and sequence ends are
    // written without it, so they leave n alone and get no extended data.
    auto write = [&](int type, auto fill) {
        DXEGRIP e = DXE_NewEntity(out, type);
        DXE_SetEntityLayer(e, "L1");
        fill(e);
        // A round adds five, so n reaches a multiple of ten on the insert of every second round;
        // 10,000 entities give 1,000 inserts with extended data. The 1001 pair comes first because
        // it names the application that owns the pairs after it.
        if (++n % 10 == 0) {
            DXE_AddExtendedData(e, 1001, "PLEXA");
            DXE_AddExtendedData(e, 1000, "shape data");
            DXE_AddExtendedData(e, 1070, "7");
        }
        DXE_WriteEntity(section, e);
        DXE_ReleaseGrip(e);
    };
    // The limit is tested once per round, so a count that is no multiple of five is rounded up:
    // 10,000 makes 2,000 rounds, and 12 would make 3 rounds and 15 entities.
    for (int i = 0; n < entities; ++i) {
        const double a[3] = {i * 0.01, i * 0.02, 0}, b[3] = {i * 0.01 + 1, i * 0.02 + 1, 0};
        write(kDxfLine, [&](DXEGRIP e) { DXE_SetEntityPoint(e, 0, a), DXE_SetEntityPoint(e, 1, b); });
        write(kDxfArc, [&](DXEGRIP e) {
            // The end angle is in radians here; the peer gets the same arc as 85.9436692696
            // degrees, which is 1.5 radians.
            DXE_SetEntityPoint(e, 0, a), DXE_SetEntityReal(e, 40, 1), DXE_SetEntityReal(e, 50, 0),
                DXE_SetEntityReal(e, 51, 1.5);
        });
        write(kDxfPolyline, [&](DXEGRIP e) { DXE_SetEntityInt(e, 70, 1); });
        for (int v = 0; v < 4; ++v) {
            // Vertices belong to the polyline written just before them, so nothing else may come
            // between it and the sequence end. For v from 0 to 3 the offsets are (0,0), (1,0),
            // (0,1) and (1,1).
            DXEGRIP e = DXE_NewEntity(out, kDxfVertex);
            const double p[3] = {a[0] + (v & 1), a[1] + (v >> 1), 0};
            DXE_SetEntityLayer(e, "L1");
            DXE_SetEntityPoint(e, 0, p);
            DXE_WriteEntity(section, e);
            DXE_ReleaseGrip(e);
        }
        DXEGRIP end = DXE_NewEntity(out, kDxfSeqEnd);
        DXE_SetEntityLayer(end, "L1");
        DXE_WriteEntity(section, end);
        DXE_ReleaseGrip(end);
        write(kDxfText, [&](DXEGRIP e) {
            DXE_SetEntityPoint(e, 0, a), DXE_SetEntityReal(e, 40, 0.2), DXE_SetEntityString(e, 1, "Pump 12");
        });
        write(kDxfInsert, [&](DXEGRIP e) {
            // Group 66 announces that attributes follow, which is why the ATTRIB entities and
            // their sequence end must come straight after this insert.
            DXE_SetEntityString(e, 2, "PART"), DXE_SetEntityPoint(e, 0, a), DXE_SetEntityInt(e, 66, 1);
        });
        for (int t = 0; t < 3; ++t) {
            DXEGRIP e = DXE_NewEntity(out, kDxfAttrib);
            const double at[3] = {a[0], a[1] - 0.3 * t, 0};
            DXE_SetEntityLayer(e, "L1");
            DXE_SetEntityPoint(e, 0, at);
            DXE_SetEntityReal(e, 40, 0.25);
            DXE_SetEntityString(e, 1, "value");
            DXE_SetEntityString(e, 2, kTags[t]);
            DXE_WriteEntity(section, e);
            DXE_ReleaseGrip(e);
        }
        end = DXE_NewEntity(out, kDxfSeqEnd);
        DXE_SetEntityLayer(end, "L1");
        DXE_WriteEntity(section, end);
        DXE_ReleaseGrip(end);
    }
    // The grips of the sections go before that of the drawing they came from.
    DXE_ReleaseGrip(section);
    DXE_ReleaseGrip(blocks);
    DXE_ReleaseGrip(out);
}

// Raw pairs belong to whichever entity was begun last, so this must run right after the entity's
// own pairs and before its vertices or attributes. The test picks the same entities as the
// engine's side.
void PeerXData(DL_WriterA& w, int n) {
    if (n % 10) return;
    w.dxfString(1001, "PLEXA");
    w.dxfString(1000, "shape data");
    w.dxfInt(1070, 7);
}

void PeerWrite(const std::string& path, int entities) {
    DL_Dxf dxf;
    // The library hands over a writer the caller has to delete, hence the unique_ptr.
    std::unique_ptr<DL_WriterA> w(dxf.out(path.c_str(), DL_Codes::AC1009));
    // writeHeader leaves its section open, so the section is closed separately.
    dxf.writeHeader(*w);
    w->sectionEnd();
    w->sectionTables();
    // The count given to a table is the number of entries written before its tableEnd: two layers
    // here, one application below.
    w->tableLayers(2);
    dxf.writeLayer(*w, DL_LayerData("0", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    dxf.writeLayer(*w, DL_LayerData("L1", 0), DL_Attributes("", 7, 0, "CONTINUOUS", 1.0));
    w->tableEnd();
    w->tableAppid(1);
    dxf.writeAppid(*w, "PLEXA");
    w->tableEnd();
    w->sectionEnd();
    w->sectionBlocks();
    dxf.writeBlock(*w, DL_BlockData("PART", 2, 0, 0, 0));
    for (int t = 0; t < 3; ++t) {
        w->dxfString(0, "ATTDEF");
        w->dxfString(8, "0");
        w->dxfReal(10, 0), w->dxfReal(20, -0.3 * t), w->dxfReal(30, 0);
        w->dxfReal(40, 0.25);
        w->dxfString(1, "");
        w->dxfString(3, kTags[t]);
        w->dxfString(2, kTags[t]);
        w->dxfInt(70, 0);
    }
    dxf.writeEndBlock(*w, "PART");
    w->sectionEnd();
    w->sectionEntities();
    // Colour 256 and the line type BYLAYER leave the look of the entities to layer L1.
    const DL_Attributes on("L1", 256, -1, "BYLAYER", 1.0);
    int n = 0;
    for (int i = 0; n < entities; ++i) {
        const double x = i * 0.01, y = i * 0.02;
        dxf.writeLine(*w, DL_LineData(x, y, 0, x + 1, y + 1, 0), on);
        // Counting here and not in a helper keeps n in step with the engine's count: five per
        // round, with no step for vertices and attributes.
        PeerXData(*w, ++n);
        dxf.writeArc(*w, DL_ArcData(x, y, 0, 1, 0, 85.9436692696), on);
        PeerXData(*w, ++n);
        dxf.writePolyline(*w, DL_PolylineData(4, 0, 0, 1), on);
        PeerXData(*w, ++n);
        for (int v = 0; v < 4; ++v) dxf.writeVertex(*w, DL_VertexData(x + (v & 1), y + (v >> 1), 0, 0));
        dxf.writePolylineEnd(*w);
        dxf.writeText(*w, DL_TextData(x, y, 0, x, y, 0, 0.2, 1, 0, 0, 0, "Pump 12", "STANDARD", 0), on);
        PeerXData(*w, ++n);
        // The insert is written as raw pairs so that group 66 can be set and the extended data can
        // follow before the first attribute.
        w->dxfString(0, "INSERT");
        w->dxfString(8, "L1");
        w->dxfInt(66, 1);
        w->dxfString(2, "PART");
        w->dxfReal(10, x), w->dxfReal(20, y), w->dxfReal(30, 0);
        PeerXData(*w, ++n);
        for (int t = 0; t < 3; ++t)
            dxf.writeAttribute(*w, DL_AttributeData(x, y - 0.3 * t, 0, x, y - 0.3 * t, 0, 0.25, 1, 0, 0, 0, kTags[t],
                                                    "value", "STANDARD", 0),
                               on);
        w->dxfString(0, "SEQEND");
        w->dxfString(8, "L1");
    }
    w->sectionEnd();
    w->dxfEOF();
    w->close();
}

// Each iteration writes the whole file again under the same path, so the time covers creating,
// filling and closing it. The size is read once after the loop, from the last file written, and
// the file is then removed.
void BM_EngineWrite(benchmark::State& state) {
    const std::string path = Path("cadcnv_write_engine.dxf");
    for (auto _ : state) EngineWrite(path, static_cast<int>(state.range(0)));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

void BM_PeerWrite(benchmark::State& state) {
    const std::string path = Path("cadcnv_write_peer.dxf");
    for (auto _ : state) PeerWrite(path, static_cast<int>(state.range(0)));
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
    std::filesystem::remove(path);
}

}  // namespace

// Both writers run with the same two counts, so their rows compare directly, in time as well as in
// the bytes counter.
BENCHMARK(BM_EngineWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PeerWrite)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
