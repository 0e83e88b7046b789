// Makes the install source folder from a built program folder:
//   setup_make_source <program folder> <install source folder> <setupmain>
#include <cstdio>
#include <string>
#include <sys/stat.h>

#include "setup/setupmain/install_source.h"

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: setup_make_source <program folder> <source folder> <setupmain>\n");
        return 2;
    }
    mkdir(argv[2], 0755);
    std::string error;
    if (!MakeInstallSource(argv[1], argv[2], argv[3], &error)) {
        std::fprintf(stderr, "setup_make_source: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
