// What the kit's element filters share: delivering a picture to the
// converter as graphic elements through the callbacks of the import setup
// record, and the cell arrays of a raster picture, cut into strips that each
// fit one element record.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "addonhost/filters/element_interface.h"
#include "addonhost/filters/kit/kit_image.h"

class ElementWriter {
public:
    explicit ElementWriter(const ElementCallbacks* callbacks) : callbacks_(callbacks) {}
    // The version request (4 and a version of at least 1.9), then the start
    // request; a filter status.
    int Start(uint32_t replyCapacity, uint32_t workSize);
    // One element; false when it cannot be sent (too long for a record). A
    // negative answer is kept as the import's status and the stream goes on.
    bool Element(WORD code, const void* data, size_t size);
    bool Element(WORD code, const std::vector<BYTE>& data) { return Element(code, data.data(), data.size()); }
    // Progress in percent; false once the user cancelled.
    bool Progress(int percent);
    // The end request; the import's status: the first refusal of an
    // element, cancel, or 0.
    int End();
    bool cancelled() const { return cancelled_; }

private:
    const ElementCallbacks* callbacks_;
    std::vector<BYTE> record_;
    int status_ = kElementFilterOk;
    bool cancelled_ = false;
    bool started_ = false;
};

// Little-endian field writers for element data.
void PutI16(std::vector<BYTE>* d, int v);
void PutI32(std::vector<BYTE>* d, LONG v);
void PutDouble(std::vector<BYTE>* d, double v);
void PutName(std::vector<BYTE>* d, const std::string& text);  // u16 length, the bytes

// A cell array between the corners p and q (VDC), nx by ny cells of the
// given bits (24: red, green, blue) in rows of `stride` bytes, row 0 first
// at p's side. Cut into strips of whole rows that each fit a record; with
// `grouped` each strip is a segment inside one segment around them all, so
// that the converter makes one shape of them. False when a single row does
// not fit a record or the writer refused an element.
bool WriteCellArray(ElementWriter* writer, int px, int py, int qx, int qy, int nx, int ny, int bits,
                    const BYTE* rows, size_t stride, bool grouped, int progressFrom, int progressTo);

// A raster picture as one metafile of one picture: its extent in pixels
// (y up), metric scaling at its resolution, and its rows as grouped strips.
// A filter status.
int WriteImageElements(const KitImage& image, const std::string& name, ElementWriter* writer);

// The file's bytes (at most the kit's limit); a filter status of the element interface.
int ReadElementFilterFile(const char* fileName, std::vector<BYTE>* bytes);

// The body of ImportFile for a filter that reads with `decode`.
using ElementDecoder = int (*)(const BYTE* bytes, size_t size, const std::string& name, ElementWriter* writer);
int KitImportElements(const char* fileName, ElementImportSetup* setup, ElementDecoder decode);
DWORD KitCreateSetup();
void KitDestroySetup(DWORD setup);
// The raster readers as element decoders; a reader's result mapped to the
// element interface's statuses.
int KitImageElements(const BYTE* bytes, size_t size, const std::string& name, ElementWriter* writer, KitReader reader);
int ElementStatusOfKitResult(int kitResult);

#define KIT_ELEMENT_EXPORT extern "C" __attribute__((visibility("default")))
// The three entries of a filter that delivers elements.
#define KIT_ELEMENT_FILTER(decoder)                                                                      \
    KIT_ELEMENT_EXPORT DWORD CreateSetup(DWORD, DWORD, DWORD, DWORD) { return KitCreateSetup(); }        \
    KIT_ELEMENT_EXPORT void DestroySetup(DWORD setup) { KitDestroySetup(setup); }                        \
    KIT_ELEMENT_EXPORT int ImportFile(const char*, DWORD*, DWORD*, const char* file, ElementImportSetup* s) { \
        return KitImportElements(file, s, decoder);                                                      \
    }
// The same over a raster reader.
#define KIT_RASTER_ELEMENT_FILTER(reader)                                                                 \
    static int RasterElements(const BYTE* b, size_t n, const std::string& name, ElementWriter* w) {      \
        return KitImageElements(b, n, name, w, reader);                                                   \
    }                                                                                                     \
    KIT_ELEMENT_FILTER(RasterElements)
