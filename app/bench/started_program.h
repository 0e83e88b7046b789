// The program started headless, as the benchmarks run it: in a temporary
// folder of its own (its Windows folder and run-time folder inside), with
// a copy of the sample drawing open; and closed again with its folder.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/startup/library_startup.h"
#include "app/startup/program_start.h"
#include "core/base/app_control_block.h"
#include "document/documents/document_record.h"
#include "platform/kernel/modules.h"
#include "platform/user/messages/message_queue.h"
#include "shell/application_state.h"
#include "shell/commands/command_table.h"
#include "shell/documents/open_by_name.h"

struct StartedProgram {
    std::string root;
    DocumentRecord* doc = nullptr;

    static void Pump() {
        MSG m{};
        while (PeekMessageA(&m, 0, 0, 0, PM_REMOVE)) {
            TranslateMessage(&m);
            DispatchMessageA(&m);
        }
    }
    // The sample drawing open under the file name; false when it is not.
    bool Start(const char* fileName) {
        namespace fs = std::filesystem;
        char tmpl[] = "/tmp/plexa-bench-XXXXXX";
        if (!mkdtemp(tmpl)) return false;
        root = tmpl;
        fs::create_directories(root + "/windir");
        setenv("PLEXA_WINDIR", (root + "/windir").c_str(), 1);
        setenv("PLEXA_BACKEND", "headless", 1);
        setenv("XDG_RUNTIME_DIR", root.c_str(), 1);
        ResetApplicationState();
        PrepareProgram(0, 0);
        SetStartupModuleTable(nullptr);
        if (!rsvd_appcb.ResourceModule) rsvd_appcb.ResourceModule = GetModuleHandleA("plexa32");
        const fs::path path = fs::path(root) / fileName;
        fs::copy_file(fs::path(PLEXA_PROGRAM_DIR) / "sample.pxd", path, fs::copy_options::overwrite_existing);
        if (InitInstance(("\"" + path.string() + "\"").c_str(), 1) != 0) return false;
        doc = FirstDocument();
        return doc != nullptr;
    }
    void Stop() {
        if (doc && IsOpenDocument(doc)) {
            CloseRequest close{sizeof(CloseRequest), 3, 0};
            RunCommandWithText(doc, kCmdClose, &close);
        }
        doc = nullptr;
        ExitInstance();
        FinishProgram();
        ResetApplicationState();
        std::error_code ec;
        if (!root.empty()) std::filesystem::remove_all(root, ec);
        root.clear();
    }
};
