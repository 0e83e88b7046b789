// The argument text an add-on run receives ("/doc=1 /page=1 /shape=Sheet.3
// /docname="c:\plans\a.pxd""), taken apart into the object it names and
// the other key and value pairs.
#pragma once

#include <string>
#include <utility>
#include <vector>

enum AddonArgsKind { kArgsNone = 0, kArgsApplication = 1, kArgsPage = 2, kArgsMaster = 3, kArgsStyle = 4 };

struct AddonArgs {
    int kind = kArgsNone;
    int application = 0;
    int document = 0;
    int page = 0;
    int master = 0;
    std::string name;  // the shape's or the style's
    // The other arguments in their order; an absent key or value is empty.
    std::vector<std::pair<std::string, std::string>> pairs;
};

// At most the first 255 characters are read. The kind.
int ParseAddonArgs(AddonArgs* args, const char* text);
// The value of the first "docname" pair (any case); false when none.
bool GetDocNameArg(const AddonArgs& args, std::string* name);
// The argument text that names a linked document: "/docname=" and the path
// in quotes; empty for a path holding a quote, which cannot travel there.
std::string DocNameArgument(const std::string& path);
