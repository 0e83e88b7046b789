// The ABC FlowCharter conversion: the conversion object with its reader
// state, the record reader over a read-ahead file, and the conversion pass
// that turns the chart into a drawing through a canvas.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "addons/flowconv/abc/abc_canvas.h"
#include "addons/flowconv/abc/abc_chart.h"
#include "addons/flowconv/progress/progress_window.h"

// Record types the reader knows by name.
enum AbcRecordType : int {
    kAbcFileHead = 0,
    kAbcChartAttr = 1,
    kAbcShape = 5,
    kAbcVertex = 7,
    kAbcMaster = 0x24,
    kAbcMetaFile = 0x27,
    kAbcDib = 0x2A,
    kAbcFont = 0x30,
    kAbcTextBlock = 0x32,
    kAbcFontMap = 0x34,
    kAbcText = 0x36,
    kAbcLink = 0x38,
    kAbcLaunchCmd = 0x39,
    kAbcLineText = 0x3A,
    kAbcLaunchDir = 0x3C,
    kAbcOleData = 0x48,
    kAbcBof = 257,
    kAbcEof = 258,
    kAbcUnknown = 0x7FFF,
};

struct AbcRecordRow {
    int type;
    uint16_t length;
    uint16_t rule;  // 0 exactly length bytes, 1 at least
    const char* name;
};
// The 38 rows, searched in order; the last answers every other type.
extern const AbcRecordRow kAbcRecordTable[38];
const AbcRecordRow& FindAbcRecordRow(int type);

// A file read through a buffer of 4096 bytes; larger reads go direct.
class ReadAheadFile {
public:
    ReadAheadFile() = default;
    ~ReadAheadFile() { Close(); }
    ReadAheadFile(const ReadAheadFile&) = delete;
    ReadAheadFile& operator=(const ReadAheadFile&) = delete;
    bool Open(const char* fileName);
    // Reads from bytes in memory instead (tests and fuzzing).
    void OpenMemory(const BYTE* data, size_t size);
    void Close();
    bool IsOpen() const { return file_ != INVALID_HANDLE_VALUE || memory_; }
    // Bytes delivered; a short count means the end.
    size_t Read(void* destination, size_t count);
    // Bytes not yet read; stops no read, only bounds allocations.
    uint64_t Remaining() const;

private:
    size_t ReadSource(void* destination, size_t count);
    HANDLE file_ = INVALID_HANDLE_VALUE;
    uint64_t fileSize_ = 0, filePosition_ = 0;
    const BYTE* memory_ = nullptr;
    size_t memorySize_ = 0, memoryPosition_ = 0;
    BYTE buffer_[4096];
    size_t next_ = 0, unread_ = 0;
};

// Progress of a run: step text and bar; a non-zero answer is the user's Cancel.
class AbcProgress {
public:
    virtual ~AbcProgress() = default;
    virtual int SetStep(const char* text) = 0;
    virtual int Report(LONG n, LONG total, LONG low, LONG high) = 0;
};

// The ABC master map: stencil file and master for a library and master name.
using AbcMasterLookup =
    std::function<bool(const std::string& library, const std::string& master, std::string* stencil,
                       std::string* masterName)>;

class AbcConverter {
public:
    AbcConverter(AbcCanvas* canvas, AbcProgress* progress) : canvas(canvas), progress(progress) {}
    AbcCanvas* canvas;
    AbcProgress* progress;  // may be null: quiet
    AbcMasterLookup lookup;
    AbcOptions options;  // shapes (the map), retain numbers, a third set by nothing
    std::string fileName;
    std::string templatePath;  // the converter's PLXCNV.PXT
    ReadAheadFile file;
    AbcChart chart;

    // Reader state.
    int recordType = kAbcBof;
    DWORD recordLength = 0;
    std::vector<BYTE> buffer;  // grows, never shrinks
    AbcMaster* currentMaster = nullptr;
    AbcObject* currentObject = nullptr;
    AbcObject* textTarget = nullptr;
    bool truncated = false;  // the file ended inside a record

    int Step(const std::string& text) { return progress ? progress->SetStep(text.c_str()) : 0; }
    int Report(LONG n, LONG total, LONG low, LONG high) {
        return progress ? progress->Report(n, total, low, high) : 0;
    }
};

// The reader.
int ReadAbcRecord(AbcConverter& converter);
int DispatchAbcRecord(AbcConverter& converter);
int CheckAbcFileHead(AbcConverter& converter, const BYTE* payload, DWORD length);
// Reads every record, then runs the pass; a file cut inside a record gives
// 268 after converting what came before it.
int ConvertAbcRecords(AbcConverter& converter);

// Value mappings of the Shape record.
SHORT AbcLinePattern(int16_t pattern);
SHORT AbcFillPattern(BYTE pattern);
SHORT AbcArrowStyle(BYTE style);

// Text and fonts.
int ResolveAbcFonts(AbcConverter& converter);
std::string AbcTextString(const AbcTextContainer& container);
int SetAbcObjectText(AbcConverter& converter, const AbcTextContainer& container);
int FormatAbcText(AbcConverter& converter, const AbcTextContainer& container, bool runs);

// The pass and its steps.
int ConvertAbcChart(AbcConverter& converter);
int BuildAbcMasters(AbcConverter& converter);
int DrawAbcObjects(AbcConverter& converter);
int ConnectAbcObjects(AbcConverter& converter);

// Masters, shapes, items, pictures.
void FindMetafileInRecord(AbcMaster* master, const BYTE* payload, DWORD length);
int BuildAbcMaster(AbcConverter& converter, AbcMaster* master);
int BuildMasterFromMetafile(AbcConverter& converter, AbcMaster* master, std::string* name);
int DrawAbcRectangle(AbcConverter& converter, AbcObject* object);
int InsertItemField(AbcConverter& converter, AbcObject* item);
int SetItemPageNumber(AbcConverter& converter, AbcObject* item, LONG n);
int RepeatOnPageTiles(AbcConverter& converter, AbcObject* item, LONG x, LONG y);
// The double-click formula of a link; empty for none.
std::string AbcLinkFormula(const std::string& link);

// The whole run over bytes in memory (tests and fuzzing): read, then convert.
int ConvertAbcBytes(AbcConverter& converter, const BYTE* data, size_t size);
