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
int WriteBmp(const KitImage& image, std::vector<BYTE>* out);
