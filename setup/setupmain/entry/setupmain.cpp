// The setup program: installs the program folder it was built beside into a
// prefix (unattended: setupmain /s1 /p <prefix>).
#include <string>
#include <vector>

#include "setup/setupmain/setup_steps.h"

int main(int argc, char** argv) {
    std::vector<std::string> arguments(argv, argv + argc);
    return SetupMain(arguments);
}
