// The support library of the filter kit: what every import and export
// filter shares. An import filter reads its file and gives a metafile of one
// STRETCHDIB record at the picture's size and resolution; an export filter
// draws the metafile it is given at 96 pixels an inch and writes that.
#pragma once

#include "addonhost/filters/filter_interface.h"
#include "addonhost/filters/kit/kit_image.h"

#define KIT_EXPORT extern "C" __attribute__((visibility("default")))

// The metafile of one STRETCHDIB record of the image, with its bounds in
// pixels and its resolution as units per inch.
int KitImageToPicture(const KitImage& image, FilterPicture* picture);
// The picture drawn on white at 96 pixels an inch; 5320 for a picture
// without extent or metafile.
int KitPictureToImage(const FilterPicture& picture, KitImage* image);

// A file's bytes (at most 256 MB): 0, 5321 when it cannot be read, 5302 past the limit.
int ReadKitFile(const char* path, std::vector<BYTE>* bytes);

// The entry points' bodies.
int KitFilterInfo(int kind, HGLOBAL* preferences, HGLOBAL* fileTypes);
int KitImport(const FilterFileSpec* file, FilterPicture* picture, KitReader reader);
int KitExport(const FilterFileSpec* file, FilterPicture* picture, KitWriter writer);

// The four entry points of an import filter and of an export filter.
#define KIT_IMPORT_FILTER(reader)                                                                           \
    KIT_EXPORT int GetFilterInfo(int, int, HGLOBAL* p, HGLOBAL* t) { return KitFilterInfo(kFilterInfoImport, p, t); } \
    KIT_EXPORT int ImportGR(HDC, FilterFileSpec* f, FilterPicture* p, HGLOBAL) { return KitImport(f, p, reader); }
#define KIT_EXPORT_FILTER(writer)                                                                           \
    KIT_EXPORT int GetFilterInfo(int, int, HGLOBAL* p, HGLOBAL* t) { return KitFilterInfo(kFilterInfoExport, p, t); } \
    KIT_EXPORT int ExportGR(FilterFileSpec* f, FilterPicture* p, HGLOBAL) { return KitExport(f, p, writer); }
