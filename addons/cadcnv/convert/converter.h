// The CAD converter's run: its context, the page transform, the layer list,
// and the functions of the conversion pipeline that the add-on's entry,
// the dialogs and the entity conversion share.
#pragma once

#include <string>
#include <vector>

#include "addons/addonsupport/proxy_refs.h"
#include "addons/cadcnv/engine/dxf_engine.h"
#include "automation/proxy/typed_interfaces.h"
#include "platform/com/class_objects.h"
#include "shapedb/shape_database.h"
#include "platform/oleaut/variant.h"

// Result codes: string ids of the converter's string table.
constexpr int kCadOk = 0;
constexpr int kCadCancel = 1;
constexpr int kCadFailed = 900;
constexpr int kCadCannotOpen = 901;
constexpr int kCadCannotOpenMore = 902;
constexpr int kCadRelease = 903;
constexpr int kCadCannotImportMore = 904;
constexpr int kCadNotPageWindow = 905;
constexpr int kCadInPlace = 923;
constexpr int kCadDamaged = 929;
constexpr int kCadLibraryRelease = 941;
constexpr int kCadLayersIncomplete = 976;
constexpr int kCadTooManyVertices = 977;
constexpr int kCadNoMemory = 983;
constexpr int kCadNoString = 984;
constexpr int kCadNewDocument = 985;
constexpr int kCadSaveFailed = 986;
constexpr int kCadActivePage = 988;
constexpr int kCadGrouping = 991;

// Sections and row types of the shapes the converter writes.
constexpr short kSectionChar = 3, kSectionPara = 4, kSectionGeometry1 = 10, kSectionUser = 242;
// The row tags of user cells and custom properties.
constexpr short kRowUser = 180, kRowProperty = 182;
constexpr short kRowLineTo = 139, kRowEllipticalArcTo = 144, kRowSplineStart = 165, kRowSplineKnot = 166;

// Add-on numbers.
enum CadAddon : int {
    kAddonExtents = 1,
    kAddonOpen = 2,
    kAddonInsert = 3,
    kAddonLibrary = 4,
    kAddonExport = 5,
    kAddonAppend = 6,
    kAddonBatch = 7,
};

// Unit codes of Automation.
constexpr short kUnitInches = 65, kUnitFeet = 66, kUnitFeetInches = 67, kUnitMiles = 68, kUnitCentimetres = 69,
                kUnitMillimetres = 70, kUnitMetres = 71, kUnitKilometres = 72, kUnitFractionalInches = 73,
                kUnitFractionalMiles = 74, kUnitYards = 75, kUnitUnknown = 32;

struct LayerEntry {
    char name[33];
    unsigned char status;  // 0 not converted, 1 displayed, 2 editable, 3 exported
};

struct LayerList {
    std::vector<LayerEntry> entries;
    std::string prefix;  // of the external reference being converted; empty when none
    bool hasPrefix = false;
};

struct DrawingTransform {
    double unit = 1.0;   // u: drawing units per drawing unit
    double page = 1.0;   // k: internal inches per drawing unit
    double paper = 1.0;  // p: paper size per drawing unit, for text heights and line weights
    double pictureScale = 0;
    int pictureWidth = 0, pictureHeight = 0;
    int largePicture = 0;
    double pictureOnPageWidth = 0, pictureOnPageHeight = 0;
    short lengthUnit = kUnitUnknown;
    short paperUnit = kUnitInches;
    double originX = 0, originY = 0;
    double spare[2] = {0, 0};
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    int paperSpace = 0;
    double width = 0, height = 0;
};

struct ConverterOptions {
    int convertHatch = 0;
    int separateDisplayLayers = 1;
    int smartDimensions = 1;
    int colorInStyleNames = 0;
    int attributeMode = 0;
    int colorMapping = 16;
    int fitPage = 0;  // 0 extents, 1 current view, 2 named view
    int namedView = 0;
};

struct ConverterContext {
    int addon = 0;
    short session = 0;
    void* progress = nullptr;  // the session's progress window (an HWND)
    int masterCellWidth = 50, masterCellHeight = 60;
    DXEGRIP drawing = 0;
    IApplicationProxy* application = nullptr;
    short inPlace = 0;
    bool releaseAnswered = false;
    bool batch = false;
    bool silent = false;  // started with "/s": no boxes, no dialogs
    bool autoScaleUsed = false;
    bool applyStoredPageSettings = false;
    bool temporaryTemplate = false;
    IDocumentProxy* document = nullptr;
    IMastersProxy* masters = nullptr;
    IStylesProxy* styles = nullptr;
    IPageProxy* page = nullptr;
    IWindowProxy* window = nullptr;
    IMasterProxy* editedMaster = nullptr;  // while a block is converted; null on the page
    IShapeProxy* pageSheet = nullptr;
    bool keepSettings = false;
    bool useCustomTemplate = false;
    std::string templatePath;
    std::string destination;
    FILE* log = nullptr;
    bool unitsCellsWritten = false;
    ConverterOptions options;
    int colorCache[256] = {};
    int darkest = -1;  // the black-and-white colour, once found
    short depth = 0;
    std::vector<double> vertices;  // x, y, z triples
    std::vector<int> convertedBlocks;
    std::vector<int> blocksInProgress;  // nesting guard: blocks being converted now
    DrawingTransform* transform = nullptr;
    LayerList layers;
    std::string fileName;  // the file's name part, cut to 31 characters
    int documentColors[24][3] = {};
    int documentColorCount = -1;  // -1: not read yet
    // The shape database server's class factory, asked for once per run.
    IClassFactory* shapeDataFactory = nullptr;
    bool shapeDataAsked = false;
    // ATTDEF and ATTRIB entities waiting for their shape.
    std::vector<DXEGRIP> attributeList;
};

// --- the pipeline -------------------------------------------------------
int RunImportAddon(int addon, short session, const char* file, bool silent);
int ConvertFileList(bool several, char* list, ConverterContext* context);
int ConvertFiles(const std::vector<std::string>& files, ConverterContext* context);
// A progress text (the first opens the session's progress window); 1 when
// the user cancelled.
int ConverterProgress(ConverterContext* context, const std::string& text);
int ConvertDrawingFile(const char* path, ConverterContext* context);
int ConvertDrawingToPage(ConverterContext* context);
int ConvertEntitiesWithProgress(ConverterContext* context);
void FreeConverterContext(ConverterContext* context);
// The file of a run's argument text: after the switches ("/s" and its
// kind); null when there is none. silent: "/s" among the switches.
const char* FileOfArguments(const char* arguments, bool* silent);
// The walk of a several-file list in place: the paths one after another.
std::vector<std::string> FilesOfList(const char* list, size_t size, bool nulSeparated);
// A message of the converter's string table with its argument, or to the
// log in a batch run; the box's answer (6 yes) or 6 when logged.
int ShowCadMessage(ConverterContext* context, int code, const char* argument, unsigned style);
std::string CadString(int id);

// --- page setup (page_setup.cpp) -------------------------------------------
int BeginPageSetup(ConverterContext* context);
int CreateDrawingPage(bool showDialog, ConverterContext* context);
// The step of the grid the origin falls on; 0 when the page is not worth it.
double OriginGridStep(double width, double height, short lengthUnit);
void SnapOriginToGrid(DrawingTransform* t, double width, double height);
// The picture extents of a drawing on paper (step 9).
void SetPictureScale(DrawingTransform* t, double pageWidthMm, double pageHeightMm, double W, double H, double Ds,
                     double Ps);
inline double PageX(const DrawingTransform& t, double x) { return (x - t.originX) * t.page; }
inline double PageY(const DrawingTransform& t, double y) { return (y - t.originY) * t.page; }
inline double UnitX(const DrawingTransform& t, double x) { return (x - t.originX) * t.unit; }
inline double UnitY(const DrawingTransform& t, double y) { return (y - t.originY) * t.unit; }

// --- entities (entities.cpp) ---------------------------------------------------
int ConvertEntity(ConverterContext* context, DXEGRIP entity, DXEGRIP section, DXEGRIP insert, IShapeProxy** shape);
// A polyline with its vertices from the same section; *next gets the first
// entity after them (0 at the section's end), which the caller walks on with.
int ConvertPolylineEntity(ConverterContext* context, DXEGRIP entity, DXEGRIP section, DXEGRIP insert,
                          IShapeProxy** shape, DXEGRIP* next);
// "%10.5lf" of the C locale.
std::string Fixed10_5(double value);
// A number with that many decimals, padded with blanks to width, C locale.
std::string FixedText(double value, int decimals, int width);
// The midpoint of a bulged segment from (x0, y0) to (x1, y1) with half bulge t.
void BulgeMidpoint(double x0, double y0, double x1, double y1, double t, double* mx, double* my);
// The knot value A of a spline row i (degree, closed).
int SplineKnot(int i, int degree, bool closed);
// The fractions of a corner within a box; 0 on an axis without extent.
double CornerFraction(double value, double minimum, double extent);

// --- styles, colours and text (styles.cpp) ------------------------------------
int ResolveEntityColor(ConverterContext* context, DXEGRIP entity, DXEGRIP insert);
// The document colour index of a CAD colour index; -1 when none.
int MapColorIndex(ConverterContext* context, int color);
// The nearest of the document colours to an RGB value (ties: the lower index).
int NearestColor(const int colors[][3], int count, int r, int g, int b);
// The RGB of a CAD colour in the 256- and 16-colour schemes.
bool AcadColorToRgb(int color, int* r, int* g, int* b);
bool AcadColorToRgb16(int color, int* r, int* g, int* b);
// The document's colours 0 to most - 1 as RGB; how many were read.
int ReadDocumentColorTable(IDocumentProxy* document, int colors[][3], int most);
void ReplaceTextCodes(char* text);
int SetDefaultStyle(ConverterContext* context, DXEGRIP entity, DXEGRIP insert, bool text);
void ApplyLineColor(ConverterContext* context, IShapeProxy* shape, DXEGRIP entity, DXEGRIP insert);
void ApplyFillColor(ConverterContext* context, IShapeProxy* shape, DXEGRIP entity, DXEGRIP insert);
int CreateConverterTextShape(ConverterContext* context, DXEGRIP entity, DXEGRIP insert, IShapeProxy** shape);

// --- layers and blocks (layers_blocks.cpp) ---------------------------------------
int ReadLayerTable(ConverterContext* context, unsigned char status);
int LayerIndexOfEntity(ConverterContext* context, DXEGRIP entity);
void AssignShapeLayer(ConverterContext* context, IShapeProxy* shape, int index);
void ApplyLayerStatusCells(ConverterContext* context);
int ConvertBlockToMaster(ConverterContext* context, DXEGRIP insert, DXEGRIP enclosing, IMasterProxy** master);
// A block by its index made a master; the insert (0 when none) lends its colours.
int ConvertBlockIndexToMaster(ConverterContext* context, int block, DXEGRIP insert, IMasterProxy** master);
bool AnyLayerWithStatus(const ConverterContext* context, unsigned char status);

// --- attributes and extended data (attributes.cpp) ----------------------------
// After an entity converted into shape (null when none): its extended data
// kept on the shape (or, without one, in *slot until the block's shape is
// known), the attributes after an insert converted onto its shape, and the
// ATTDEFs that follow gathered as pending. next is the entity read after
// it; the result is the entity the walk goes on with. An ATTDEF walked
// itself joins the pending ones: *entity becomes 0.
DXEGRIP ReadExtendedData(ConverterContext* context, DXEGRIP* entity, DXEGRIP next, DXEGRIP section, IShapeProxy* shape,
                         ShapeData** slot);
// The listed ATTDEFs and ATTRIBs converted onto the shape; the list emptied.
void ConvertInsertAttributes(ConverterContext* context, DXEGRIP insert, IShapeProxy* shape);
// A block's pending extended data and attributes given to its master's shape
// (null when it has none: they are dropped).
void FinishBlockData(ConverterContext* context, ShapeData** slot, IShapeProxy* shape);
void ReleaseAttributeList(ConverterContext* context);
// The program's own object behind the shape's proxy (what the shape
// database server binds to), counted; null when there is none.
IDispatch* ShapeObjectOf(IShapeProxy* shape);
// Whether a tag can name a row: letters, digits and "_" only.
bool IsRowNameTag(const std::string& tag);

// --- Automation helpers (automation_calls.cpp) --------------------------------------
bool SetCellFormula(IShapeProxy* shape, const char* cell, const std::string& formula);
bool SetCellFormulaSRC(IShapeProxy* shape, short section, short row, short column, const std::string& formula);
bool SetCellResultIU(IShapeProxy* shape, const char* cell, double value);
bool SetCellResultIUSRC(IShapeProxy* shape, short section, short row, short column, double value);
bool SetCellResult(IShapeProxy* shape, const char* cell, short unit, double value);
bool CellResult(IShapeProxy* shape, const char* cell, short unit, double* value);
bool CellResultIU(IShapeProxy* shape, const char* cell, double* value);
bool CellUnits(IShapeProxy* shape, const char* cell, short* unit);
std::string CellFormulaText(IShapeProxy* shape, const char* cell);
template <class T>
void ReleaseProxy(T*& object) {
    if (object) object->Release();
    object = nullptr;
}
