// Feeds a Help By Topic record (1429, as add-ons and Automation send it) to
// its handler: a record whose size, file or keyword does not end inside its
// field is refused with 200; any other names a file found only in the help
// folder, and the viewer is asked for nothing else.
#include <cstring>
#include <fstream>
#include <string>

#include "core/base/app_control_block.h"
#include "platform/fuzz/fuzz_support.h"
#include "platform/user/system/win_help.h"
#include "shell/actions/formula_actions.h"
#include "shell/help/help_commands.h"

namespace {

std::string g_folder;
std::string g_shown;
int g_calls = 0;

bool Record(const char* const* arguments) {
    ++g_calls;
    g_shown = arguments[1] ? arguments[1] : "";
    return true;
}

void Prepare() {
    if (!g_folder.empty()) return;
    g_folder = FuzzFolder();
    std::ofstream(g_folder + "/other.hlp") << "help";
    rsvd_appcb.HelpPath = g_folder.data();
    SetHelpViewerStarter(&Record);
}

bool Check(const uint8_t* data, size_t size) {
    Prepare();
    HelpParameterRecord r{};
    std::memcpy(&r, data, size < sizeof r ? size : sizeof r);
    const bool fits = r.size >= sizeof r && std::memchr(r.file, 0, sizeof r.file) && std::memchr(r.topic, 0, sizeof r.topic);
    ActionContext c{};
    c.phase = kPhaseDo;
    c.commandId = kCmdHelpByTopic;
    g_calls = 0;
    g_shown.clear();
    const WORD e = HelpByTopicCommand(&c, &r);
    if (!fits) return e == 200 && g_calls == 0 ? true : FuzzCheckFailed("a record that does not fit is refused");
    if (g_calls > 1) return FuzzCheckFailed("one help call at most");
    if (g_calls == 1 && g_shown.rfind(HelpFileUrl(g_folder + "/other.hlp", ""), 0) != 0)
        return FuzzCheckFailed("only the help folder's file opens");
    if (e == 0 && g_calls == 0) return FuzzCheckFailed("success shows help");
    return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!Check(data, size)) FuzzFault();
    return 0;
}
