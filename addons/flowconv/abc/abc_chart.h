// The in-memory model of an ABC FlowCharter chart, filled record by record
// by the reader and turned into a drawing by the conversion pass: the chart
// with its fonts, masters and drawable objects, each object with its bounds,
// attributes, texts and links. Coordinates are chart units (320 an inch,
// x to the right, y downwards).
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "addons/flowconv/drawing_context.h"
#include "platform/types.h"

class AbcConverter;

// Result codes of the model's operations beyond the converter's own.
constexpr int kAbcNotImplemented = 513;

// Little-endian reads at unaligned positions; the caller has checked the bytes.
inline uint16_t AbcU16(const BYTE* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
inline int16_t AbcI16(const BYTE* p) { return static_cast<int16_t>(AbcU16(p)); }
inline uint32_t AbcU32(const BYTE* p) {
    return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<uint32_t>(p[3]) << 24);
}
inline int32_t AbcI32(const BYTE* p) { return static_cast<int32_t>(AbcU32(p)); }

// The text of n bytes at p, up to its first zero byte.
std::string AbcText(const BYTE* p, size_t n);

// A rect of four i16 (left, top, right, bottom) at p.
struct AbcRect {
    LONG left = 0, top = 0, right = 0, bottom = 0;
    LONG Width() const { return right - left; }
    LONG Height() const { return bottom - top; }
};
AbcRect AbcRectAt(const BYTE* p);

// The kept payloads of one TextBlock, one FontMap and one Text record.
struct AbcTextContainer {
    std::vector<BYTE> textBlock, fontMap, text;
    bool hasBlock = false, hasMap = false, hasText = false;
};

struct AbcFont {
    BYTE logFont[50] = {};
    SHORT drawingFont = 0;
    LONG size = 44;
    SHORT style = 0;  // 0x01 bold, 0x02 italic, 0x04 underline
    std::string FaceName() const;
};

struct AbcMaster {
    std::vector<BYTE> record;    // the Master payload (139 bytes)
    std::vector<BYTE> metafile;  // with its text records turned into escapes; empty: none
    std::string masterName;      // the drawing's master that stands for it
    LONG resolution = 0;         // 0 not built, 1 stencil, 2 metafile after the map, 3 metafile
    LONG useCount = 0;
    SHORT alignment = 1;
    std::string Name() const;         // at offset 0
    std::string LibraryName() const;  // at offset 64
    AbcRect TextRect() const { return AbcRectAt(record.data() + 77); }
    AbcRect PictureRect() const { return AbcRectAt(record.data() + 89); }
    AbcRect FrameRect() const { return AbcRectAt(record.data() + 97); }
    uint16_t Flags() const { return AbcU16(record.data() + 113); }
    int32_t Number() const { return AbcI32(record.data() + 115); }
    SHORT NominalWidth() const { return AbcI16(record.data() + 123); }
    SHORT NominalHeight() const { return AbcI16(record.data() + 125); }
};

enum class AbcClass { Plain, MasterShape, TextItem, Picture, Line };

class AbcObject {
public:
    explicit AbcObject(AbcClass c = AbcClass::Plain) : cls(c) {}
    virtual ~AbcObject() = default;
    AbcObject(const AbcObject&) = delete;
    AbcObject& operator=(const AbcObject&) = delete;

    virtual int Draw(AbcConverter& converter);
    virtual int Connect(AbcConverter&) { return kFlowOk; }
    virtual int AddVertex(SHORT, SHORT) { return kAbcNotImplemented; }
    virtual int AttachData(const BYTE*, DWORD) { return kAbcNotImplemented; }
    // Takes the label or drops it.
    virtual void AddChild(std::unique_ptr<AbcObject>) {}
    virtual AbcObject* NextChild(AbcObject*) { return nullptr; }

    const AbcClass cls;
    uint16_t id = 0;
    uint16_t order = 0;
    AbcRect bounds;
    AbcMaster* master = nullptr;
    LONG itemKind = -1;
    SHORT objectKind = 0;  // version 3 only
    LineStyleRecord line{};
    FillStyleRecord fill{};
    AbcTextContainer text[2];
    LONG number = 0;
    std::string numberText;
    std::string link, launchCommand, launchFolder;
    size_t recordIndex = 0;  // position in the chart's object list
    bool named = false;      // its shape was made and carries its "_VID." name
};

class AbcMasterShape : public AbcObject {
public:
    AbcMasterShape() : AbcObject(AbcClass::MasterShape) {}
    int Draw(AbcConverter& converter) override;
};

class AbcTextItem : public AbcObject {
public:
    AbcTextItem() : AbcObject(AbcClass::TextItem) {}
    int Draw(AbcConverter& converter) override;
};

class AbcPicture : public AbcObject {
public:
    AbcPicture() : AbcObject(AbcClass::Picture) {}
    ~AbcPicture() override;
    int Draw(AbcConverter& converter) override;
    int AttachData(const BYTE* payload, DWORD length) override;
    std::string fileName;  // the temporary .dib file, empty until written
};

class AbcLine : public AbcObject {
public:
    AbcLine() : AbcObject(AbcClass::Line) {}
    int Draw(AbcConverter& converter) override;
    int Connect(AbcConverter& converter) override;
    int AddVertex(SHORT x, SHORT y) override;
    void AddChild(std::unique_ptr<AbcObject> child) override;
    AbcObject* NextChild(AbcObject* previous) override;

    std::vector<uint32_t> vertices;  // x in the low half, y in the high half
    LONG lineKind = 0;
    uint16_t beginId = 0, endId = 0;
    std::vector<std::unique_ptr<AbcObject>> children;
};
SourcePoint AbcVertex(uint32_t packed);

struct AbcChart {
    BYTE version = 0;  // byte 14 of FileHead; 0 before it
    WORD versionWord = 0;
    BYTE itemSettings[7] = {};
    BYTE tilingMode = 0;
    uint16_t numberFont = 0;
    DWORD numberColour = 0;
    LONG extentRight = 0, extentBottom = 0;
    LONG tileColumns = 1, tileRows = 1;
    LONG paperWidth = 0, paperHeight = 0;
    LONG marginLeft = 0, marginTop = 0, marginRight = 0, marginBottom = 0;

    std::vector<std::unique_ptr<AbcFont>> fonts;
    std::vector<std::unique_ptr<AbcMaster>> masters;  // descending library name
    std::vector<std::unique_ptr<AbcObject>> objects;  // record order

    AbcMaster* MasterByNumber(int32_t number) const;
    AbcObject* ObjectById(uint16_t id) const;
    AbcFont* FontAt(size_t index) const { return index < fonts.size() ? fonts[index].get() : nullptr; }
    // Inserts in descending order of library name; false when the number is known.
    AbcMaster* AddMaster(std::unique_ptr<AbcMaster> master);
    AbcObject* AddObject(std::unique_ptr<AbcObject> object);
    void SetBounds(AbcObject* object, const AbcRect& r);
    // The printable size in chart units: paper less margins, 0 under an inch.
    LONG PrintableWidth() const;
    LONG PrintableHeight() const;

private:
    std::unordered_map<int32_t, AbcMaster*> masterByNumber_;
    std::unordered_map<uint16_t, AbcObject*> objectById_;
};
