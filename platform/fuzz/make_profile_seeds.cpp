// Writes small profile files into a folder, made by our own writer: keys
// set, replaced and deleted, whole sections written, line ends of both kinds.
#include <cstdio>
#include <fstream>
#include <string>

#include "platform/kernel/profile.h"

int main(int argc, char** argv) {
    if (argc < 2) return 2;
    const std::string dir = argv[1];
    const std::string keys = dir + "/keys.ini";
    std::remove(keys.c_str());
    WritePrivateProfileStringA("Settings", "Units", "2", keys.c_str());
    WritePrivateProfileStringA("Settings", "Name", "\"A quoted value\"", keys.c_str());
    WritePrivateProfileStringA("Recent", "File1", "C:\\DRAWINGS\\PLAN.PXD", keys.c_str());
    WritePrivateProfileStringA("Recent", "File2", "/home/ann/site.pxd", keys.c_str());
    WritePrivateProfileStringA("settings", "Grid", "-12", keys.c_str());
    WritePrivateProfileStringA("Gone", "Key", "value", keys.c_str());
    WritePrivateProfileStringA("Recent", "File2", nullptr, keys.c_str());
    WritePrivateProfileStringA("Gone", nullptr, nullptr, keys.c_str());

    const std::string sections = dir + "/sections.ini";
    std::remove(sections.c_str());
    WritePrivateProfileSectionA("Colours", "Fill=255 255 255\0Line=0 0 0\0", sections.c_str());
    WritePrivateProfileSectionA("Empty", "\0", sections.c_str());
    WritePrivateProfileSectionA("Colours", "Fill=0 0 0\0Shadow=128 128 128\0Text=\0", sections.c_str());

    // A file with Unix line ends keeps them for the lines written into it.
    const std::string unix = dir + "/unix.ini";
    { std::ofstream(unix, std::ios::binary | std::ios::trunc) << "[Paths]\nAddons=addons\n"; }
    WritePrivateProfileStringA("Paths", "Stencils", "stencils", unix.c_str());
    WritePrivateProfileStringA("New", "Key", "1", unix.c_str());
    return 0;
}
