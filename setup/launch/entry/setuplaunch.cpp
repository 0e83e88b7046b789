// The launcher: setuplaunch [arguments...] starts setupmain /w [arguments...]
// from its own folder.
#include <string>
#include <vector>

#include "platform/kernel/process_start.h"
#include "setup/launch/launch.h"

int main(int argc, char** argv) {
    return LauncherMain(std::vector<std::string>(argv, argv + argc), ExecutableFolder());
}
