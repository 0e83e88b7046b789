// The CorelFLOW reader: before anything is drawn it walks the Contents
// records once and builds the object tables: one CflObject per record,
// groups by parent id (shapes apart from arrow heads), the arrow heads'
// built-in styles, a signature of each shape group's normalised geometry
// and its key in the CorelFLOW master map, and the masters the conversion
// will need, grouped by stencil.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addons/flowconv/corel/cfl_records.h"
#include "addons/flowconv/maps/master_map.h"

class ProgressWindow;

struct CflGroup {
    DWORD key = 0;  // CRC-32 of the signature, 0 when it is empty
    CflRect bounds;
    std::vector<CflObject*> members;  // in record order
    int arrowStyle = 0;               // arrow-head groups: the built-in arrowhead, 0 none
};

class CflReader {
public:
    explicit CflReader(MasterMapTable map) : map_(std::move(map)) {}

    void SetStream(const BYTE* stream, size_t size) {
        stream_ = stream;
        size_ = size;
    }
    void SetPictureMode(bool on) { pictureMode_ = on; }
    void SetProgress(ProgressWindow* progress) { progress_ = progress; }

    // True when every pass ran; false for an unknown kind, a record past the
    // stream's end, no end record, or a cancel.
    bool PreprocessCflData();

    CflObject* Find(DWORD key);
    CflGroup* ShapeGroup(WORD parent);
    CflGroup* ArrowGroup(WORD parent);
    const std::map<WORD, CflGroup>& ArrowGroups() const { return arrowGroups_; }
    const std::vector<std::string>& NeededStencils() const { return neededStencils_; }
    const std::vector<std::string>& NeededMasters() const { return neededMasters_; }
    const BYTE* Stream() const { return stream_; }
    size_t StreamSize() const { return size_; }

private:
    bool Report(long position, long maximum, int low, int high);
    bool ReadRecords();
    void ClassifyArrowHeads();
    void MarkGroups();
    void MakeSignatures();
    void MatchMasters();
    void ListNeededMasters();

    MasterMapTable map_;
    const BYTE* stream_ = nullptr;
    size_t size_ = 0;
    bool pictureMode_ = false;
    ProgressWindow* progress_ = nullptr;
    std::vector<std::unique_ptr<CflObject>> objects_;
    std::unordered_map<DWORD, CflObject*> byKey_;
    std::map<WORD, CflGroup> shapeGroups_, arrowGroups_;
    std::vector<std::string> neededStencils_, neededMasters_;
};
