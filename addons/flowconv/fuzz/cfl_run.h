// One quiet conversion of a CorelFLOW file for the fuzz targets: the file
// read from its compound file, pre-processed and converted against the
// recording drawing, with a master map of its own that matches every
// rectangle alone in its group.
#pragma once

#include <cstdio>
#include <string>

#include "addons/flowconv/corel/cfl_converter.h"
#include "addons/flowconv/fuzz/recording_cfl_drawing.h"

inline void RunCflFileForFuzz(const std::string& path, size_t size) {
    // Each stream byte can ask for at most a few calls; tiles up to 65,535 a side.
    RecordingCflDrawing drawing(64 * size + 200000);
    std::string map;
    const DWORD key = 0xB97AD485u;
    for (int i = 0; i < 4; ++i) map += static_cast<char>((key >> (8 * i)) & 0xFF);
    map += std::string("basic") + '\0' + "process" + '\0' + std::string(6, '\0');
    CflConverter converter(&drawing, MasterMapTable(map));
    converter.RunCflConversion(path.c_str(), true, false);
}
