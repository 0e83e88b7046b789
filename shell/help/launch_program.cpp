/*
 * Starts a program only after its path has passed a length test, a textual test that it lies under
 * the given folder, and IsStartableProgram. Each refusal is reported as kErrProgramNotStarted.
 */
#include "shell/help/launch_program.h"

#include "platform/kernel/process.h"
#include "platform/kernel/process_start.h"

namespace {

constexpr size_t kMaxProgramPath = 264;

bool InsideFolder(const std::string& path, const std::string& folder) {
    // The folder must end in '/', so that "/app/" does not match "/apple/tour".
    if (folder.empty() || folder.back() != '/' || path.size() <= folder.size()) return false;
    if (path.compare(0, folder.size(), folder) != 0) return false;
    // Checks each part after the folder: in "/app/a/../b" the second part is "..", which refuses
    // the path.
    for (size_t at = folder.size(); at <= path.size();) {
        size_t next = path.find('/', at);
        if (next == std::string::npos) next = path.size();
        if (path.compare(at, next - at, "..") == 0 || path.compare(at, next - at, ".") == 0) return false;
        at = next + 1;
    }
    return true;
}

}  // namespace

ErrorCode LaunchProgramInFolder(const std::string& path, const std::string& programFolder) {
    if (path.size() > kMaxProgramPath || !InsideFolder(path, programFolder) || !IsStartableProgram(path))
        return ReportError(kErrProgramNotStarted, nullptr, 1);
    const char* arguments[] = {path.c_str(), nullptr};
    if (!StartProgramWithArguments(arguments, nullptr)) return ReportError(kErrProgramNotStarted, nullptr, 2);
    return 0;
}

ErrorCode LaunchProgram(const std::string& path) { return LaunchProgramInFolder(path, ExecutableFolder()); }
