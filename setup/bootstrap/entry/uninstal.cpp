// The bootstrapper: uninstal [/u] [/s folder] [/i file] [setup's switches]
// runs setupmain from a private temporary copy; uninstal /y|/z file1 file2
// appends or copies one file.
#include <string>
#include <vector>

#include "platform/kernel/process_start.h"
#include "setup/bootstrap/bootstrap.h"

int main(int argc, char** argv) {
    return BootstrapMain(std::vector<std::string>(argv, argv + argc), ExecutableFolder());
}
