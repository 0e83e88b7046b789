// The formats of the filter kit: a reader and a writer each, on bytes.
#pragma once

#include "addonhost/filters/kit/kit_image.h"

int ReadPng(const BYTE* bytes, size_t size, KitImage* out);
int WritePng(const KitImage& image, std::vector<BYTE>* out);
int ReadJpeg(const BYTE* bytes, size_t size, KitImage* out);
int WriteJpeg(const KitImage& image, std::vector<BYTE>* out);
int ReadTiff(const BYTE* bytes, size_t size, KitImage* out);
int WriteTiff(const KitImage& image, std::vector<BYTE>* out);
int ReadPcx(const BYTE* bytes, size_t size, KitImage* out);
int WritePcx(const KitImage& image, std::vector<BYTE>* out);
// A PCX file's 128-byte header of a run-length coded picture, without a 16-colour table.
std::vector<BYTE> PcxHeader(int width, int height, int bits, int planes, int bytesPerLine, int pixelsPerInch);
int WriteBmp(const KitImage& image, std::vector<BYTE>* out);
