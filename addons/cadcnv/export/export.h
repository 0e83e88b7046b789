// Export and append: the first page of the active document written into a
// new DXF file, or added to an existing one whose header, tables, blocks and
// entities are kept. Shapes become polylines, solids, texts, and inserts of
// blocks with attributes; layers, colours and linetypes follow the export
// options, the shape database's data goes out as extended data.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "addons/cadcnv/convert/converter.h"
#include "platform/com/class_objects.h"

constexpr int kExportColorCache = 24;

// Where the page's points land: shape transforms (x' = a x + b y + c,
// y' = d x + e y + f) from the innermost down, then the drawing's scale and
// origin.
struct ExportTransform {
    double scale = 1;      // drawing units per internal inch
    double paper = 1;      // drawing units per inch of paper
    double tolerance = 0.001;
    double originX = 0, originY = 0, z = 0;
    std::vector<std::array<double, 6>> stack;
};

struct ExportOptions {
    int spare = 0;
    int release = 12;
    int colors = 8;     // 1, 8, 16 or 255
    int linetypes = 1;  // 0 none, 1 standard linetypes, 2 line style names
    int text = 0;       // 0 none, 1 text style names
    int exportFlag = 0;
};

struct ExportContext {
    int addon = kAddonExport;
    short session = 0;
    void* progress = nullptr;  // an HWND
    DXEGRIP output = 0;
    DXEGRIP section = 0;       // the output's entities
    DXEGRIP blockSection = 0;  // made on demand
    DXEGRIP block = 0;         // the block being written (entities go there while set)
    DXEGRIP display = 0;
    DXEGRIP old = 0;  // append: the drawing being added to
    bool dwg = false;
    bool silent = false;
    IApplicationProxy* application = nullptr;
    IDocumentProxy* document = nullptr;
    IPageProxy* page = nullptr;
    int startBlocks = 0;  // blocks the output held when the export began
    ExportTransform transform;
    LayerList layers;  // entry 0: what is on no layer
    int currentLayer = 0;
    int colorCache[kExportColorCache] = {};  // 0: not looked up yet
    int documentColors[kExportColorCache][3] = {};
    int documentColorCount = -1;
    ExportOptions options;
    IClassFactory* shapeData = nullptr;  // the shape database's factory, asked once a run
    bool shapeDataAsked = false;
};

// --- the run (export_file.cpp) ---------------------------------------------
int RunExportAddon(int addon, short session, const char* file, bool silent);
int WriteExportFile(const char* path, ExportContext* context);
void FreeExportContext(ExportContext* context);
// DXF when the file name's last extension is ".dxf" (any case).
bool IsDxfPath(const char* path);
// The name the file dialog proposes: the document's name with its first
// ".pxd" made ".dxf", or ".dxf" appended.
std::string ProposedExportName(const std::string& documentName);
int RunExportLayerDialog(ExportContext* context);

// --- the page (export_shapes.cpp) ------------------------------------------------
int ExportPageSheets(ExportContext* context);
int ExportShape(ExportContext* context, IShapeProxy* shape);
// A point of the shape through the stack and the drawing's scale and origin.
void ExportPoint(const ExportTransform& t, double x, double y, double* outX, double* outY);
void PushShapeTransform(ExportTransform* t, double angle, double flipX, double flipY, double pinX, double pinY,
                        double locPinX, double locPinY);
// A name as a CAD table takes it: letters, digits and "_", others made "_".
std::string SanitisedName(const std::string& name);

// --- texts (export_text.cpp) --------------------------------------------------
int ExportShapeText(ExportContext* context, IShapeProxy* shape);
// The lines of a text broken to the box width w (drawing units), measured
// at height h; a line of no blanks stays whole.
std::vector<std::string> BreakTextLines(const std::string& text, double w, double h);

// --- styles, colours, layers and data (export_styles.cpp) ---------------------------
struct StandardLinetype {
    const char* name;
    int count;
    double dashes[6];
};
// The linetype of line pattern 0 to 23; patterns outside take CONTINUOUS.
const StandardLinetype& StandardLinetypeOf(int pattern);
// The linetype name for a shape (empty: none written), added to the output when missing.
std::string ExportLinetype(ExportContext* context, IShapeProxy* shape);
// The CAD colour index of a document colour index (1 to 255; 7 when none).
int MapColorToAci(ExportContext* context, int documentColor);
// Puts the current export layer on the entity, adding it to the output.
void SetExportLayer(ExportContext* context, DXEGRIP entity);
void WriteExtendedData(ExportContext* context, DXEGRIP entity, IShapeProxy* shape);
// ATTDEFs (15) or ATTRIBs (16) of the shape's custom properties; how many.
int ExportAttributes(ExportContext* context, IShapeProxy* shape, int kind);
// Writes an entity where entities go now (the block being written, else
// the entity section) and releases it; failures are cleared.
void WriteAndRelease(ExportContext* context, DXEGRIP entity);
// A property formula's text without its surrounding quotes (inner doubled
// quotes made single).
std::string UnquotedFormula(const std::string& formula);
