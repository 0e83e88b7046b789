// The CorelFLOW converter: one CorelFLOW diagram (.cfl, a compound file
// whose "Contents" stream holds the diagram) into a new drawing. It asks
// how to convert (dialog 1004) unless quiet, reads the stream, sets the
// drawing up from the converter template with the diagram's page size,
// margins and tiling, and runs three steps over the pre-processed objects:
// the needed masters, the arrow-head masters, the objects. A progress
// window with Cancel follows each step.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "addons/flowconv/corel/cfl_drawing.h"
#include "addons/flowconv/corel/cfl_reader.h"

class ProgressWindow;

class CflConverter {
public:
    CflConverter(CflDrawing* drawing, MasterMapTable map) : drawing_(drawing), reader_(std::move(map)) {}

    // 0 converted, 1 failed, 2 cancelled, 515 out of memory.
    int RunCflConversion(const char* path, bool quiet, bool withProgress = true);
    int ReadCflContents(const char* path);
    int SetupCflDrawing();
    int CopyCflMasters();
    int CreateCflArrows();
    int ConvertCflObjects();

    void SetTemplatePath(std::string path) { templatePath_ = std::move(path); }
    void SetPictureMode(bool on) { pictureMode_ = on; }
    const std::string& FailureText() const { return failure_; }
    const std::vector<BYTE>& Contents() const { return contents_; }
    void SetContents(std::vector<BYTE> bytes) { contents_ = std::move(bytes); }
    CflReader& Reader() { return reader_; }

private:
    struct LineStyle {
        DWORD colour;
        BYTE weight, style;
    };
    struct FontSwitch {
        size_t at;
        int font;
    };
    bool Cancelled(long position, long maximum, int low, int high);
    void ApplyLineStyle(const LineStyle& s);
    void ApplyFillStyle(DWORD colour, BYTE kind);
    void ApplyFont(int fontId);
    bool DropGroupMaster(CflObject* o, const LineStyle& line, DWORD fill, BYTE fillKind, bool* drawn);
    bool ConvertBox(const BYTE* r, bool lookUp);
    bool ConvertLine(const BYTE* r, bool withConnections);
    void DrawVertexRun(const BYTE* r, WORD s, WORD e, bool closed);
    bool ConvertText(const BYTE* r, bool* intoShape);
    void GroupRun();

    CflDrawing* drawing_;
    CflReader reader_;
    ProgressWindow* progress_ = nullptr;
    std::vector<BYTE> contents_;
    bool pictureMode_ = false;
    std::string templatePath_;
    std::string failure_;
    std::map<std::string, std::string> masterNames_;  // "stencil|master" -> the drawing's master
    const BYTE* fonts_[256] = {};
    WORD runParent_ = kCflNoParent;
    std::vector<std::string> runNames_;
    std::vector<CflObject*> runObjects_;
};

// The converter's entry from the conversion driver.
int ConvertCflFile(DrawingContext* context, const char* path, bool quiet);
// Fills the driver's CorelFLOW slot.
void RegisterCorelFlowConverter();
