// plexa_rc: compiles a resource script into a C++ source that links the
// resources into a module.
//   plexa_rc --module NAME [--export] [-I folder]... -o out.cpp [--depfile out.d] script.rc
//   plexa_rc --executable [-I folder]... -o out.cpp [--depfile out.d] script.rc
// With --executable the resources belong to whichever executable links them,
// so one compiled script serves every test program that reads them.
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>

#include "tools/rc/rc_compiler.h"

namespace {

int Usage() {
    std::fprintf(stderr,
                 "usage: plexa_rc (--module NAME [--export] | --executable) [-I folder]... -o out.cpp "
                 "[--depfile out.d] script.rc\n");
    return 2;
}

bool ValidModuleName(const std::string& s) {
    if (s.empty()) return false;
    for (char c : s)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-'))
            return false;
    return true;
}

// Writes beside the target and renames over it, so a failed run leaves no half file.
bool WriteWhole(const std::string& path, const std::string& text) {
    std::string tmp = path + ".tmp";
    {
        std::ofstream f(tmp, std::ios::binary | std::ios::trunc);
        if (!f) return false;
        f << text;
        if (!f.flush()) return false;
    }
    return std::rename(tmp.c_str(), path.c_str()) == 0;
}

std::string DepPath(const std::string& p) {
    std::string out;
    for (char c : p) {
        if (c == ' ' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
    return out;
}

}  // namespace

int main(int argc, char** argv) {
    std::string module, output, depfile, script;
    bool exportDirectory = false, executable = false;
    rc::Options options;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= argc) return false;
            into = argv[++i];
            return true;
        };
        if (a == "--module") {
            if (!value(module)) return Usage();
        } else if (a == "-o") {
            if (!value(output)) return Usage();
        } else if (a == "--depfile") {
            if (!value(depfile)) return Usage();
        } else if (a == "--executable") {
            executable = true;
        } else if (a == "--export") {
            exportDirectory = true;
        } else if (a == "-I") {
            std::string d;
            if (!value(d)) return Usage();
            options.includeDirs.push_back(d);
        } else if (!a.empty() && a[0] == '-') {
            return Usage();
        } else if (script.empty()) {
            script = a;
        } else {
            return Usage();
        }
    }
    if (script.empty() || output.empty()) return Usage();
    if (executable ? !module.empty() || exportDirectory : !ValidModuleName(module)) return Usage();

    rc::Result result;
    if (!rc::CompileFile(script, options, result)) {
        std::fprintf(stderr, "%s: error: %s\n", argv[0], result.error.c_str());
        return 1;
    }
    std::string name = script.substr(script.rfind('/') == std::string::npos ? 0 : script.rfind('/') + 1);
    if (!WriteWhole(output, rc::WriteSource(result, module, exportDirectory, name))) {
        std::fprintf(stderr, "%s: error: cannot write %s\n", argv[0], output.c_str());
        return 1;
    }
    if (!depfile.empty()) {
        std::string deps = DepPath(output) + ":";
        for (const std::string& d : result.depends) deps += " \\\n  " + DepPath(d);
        deps += "\n";
        if (!WriteWhole(depfile, deps)) {
            std::fprintf(stderr, "%s: error: cannot write %s\n", argv[0], depfile.c_str());
            return 1;
        }
    }
    return 0;
}
