// Link To Document: the Open dialog's file made the shape's link, and a
// link's document opened, inside the program when it is one of its own.
#include <sys/stat.h>

#include <cstring>

#include "addons/addonsupport/addon_support.h"
#include "addons/doclnk/doc_links.h"
#include "platform/comdlg/common_dialogs.h"
#include "platform/kernel/paths.h"
#include "platform/shell/find_executable.h"
#include "platform/user/dialogs/message_box.h"

namespace {

// A path of 199 characters, the longest accepted, becomes 210 with /docname= and its two quotes,
// which stays within the 255 characters ParseAddonArgs reads.
constexpr size_t kPathMax = 200;

std::string FileTitle(const std::string& path) {
    const size_t slash = path.find_last_of("\\/");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool SameIgnoringCase(const std::string& a, const char* b) {
    if (a.size() != std::strlen(b)) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char c = a[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        if (c != b[i]) return false;
    }
    return true;
}

// OK: 1.
int AskResetLink(WORD text) {
    // A name over 128 characters is cut to its file title to keep the message short.
    const LinkContext* c = CurrentLink();
    const std::string shown = c->documentName.size() <= 128 ? c->documentName : FileTitle(c->documentName);
    return LinkMessage(text, kStrLinkError, MB_OKCANCEL, shown) == IDOK ? 1 : 0;
}

bool OpenDrawingInApp() {
    ApplicationHolder app;
    DocumentsHolder documents;
    DocumentHolder opened;
    return GetRunningApplication(&app) == 2 && SUCCEEDED(app.Documents(&documents)) &&
           SUCCEEDED(documents.Open(CurrentLink()->documentName, &opened));
}

// A regular file that is no program: the only kind a link opens.
bool IsOpenableFile(const std::string& name) {
    std::string host;
    struct stat st {};
    return !WinPathToHost(name.c_str(), &host) && stat(host.c_str(), &st) == 0 && S_ISREG(st.st_mode) &&
           (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) == 0;
}

}  // namespace

// The answer steers RunDocumentLink: true ends the run, false goes on to the Open dialog to choose
// a new link. So OK in the reset question yields false and Cancel yields true, and a program that
// fails to start also leads to the dialog.
bool OpenLinkedDocument() {
    LinkContext* c = CurrentLink();
    char program[MAX_PATH + 1] = {};
    UINT found = FindExecutableA(c->documentName.c_str(), "c:\\", program);
    // FindExecutableA reports success with values above 32. Overwriting that with an error code
    // sends a refused file through the same question as one without a program.
    if (found > 32 && !IsOpenableFile(c->documentName)) found = SE_ERR_NOASSOC;
    if (found <= 32) return AskResetLink(found == SE_ERR_FNF ? kStrMissingFile : kStrNoStarter) ? false : true;
    std::string exe = program;
    // Quotes must go before the title is taken, or a quoted path would end in plexa32.exe" and
    // match none of the names below.
    if (exe.size() >= 2 && exe.front() == '"' && exe.back() == '"') exe = exe.substr(1, exe.size() - 2);
    const std::string title = FileTitle(exe);
    if (SameIgnoringCase(title, "plexa32.exe") || SameIgnoringCase(title, "plexa16.exe") ||
        SameIgnoringCase(title, "plexa32")) {
        OpenDrawingInApp();
        return true;
    }
    return OpenWithProgram(exe.c_str(), c->documentName.c_str()) != FALSE;
}

bool LinkToDocument() {
    LinkContext* c = CurrentLink();
    std::string filter = LibString(kStrFileFilter);
    // The last character of the filter string defines its separator, and each occurrence becomes a
    // null: "A|*.x|" turns into two null-ended strings. The terminator of c_str() then supplies
    // the second null that ends the list.
    const char separator = filter.empty() ? '|' : filter.back();
    for (char& ch : filter)
        if (ch == separator) ch = 0;
    char file[MAX_PATH + 1] = {};
    // The buffer is one larger than the copy limit and starts zeroed, so it stays terminated even
    // when the name is cut. The old link's name preselects the file.
    std::strncpy(file, c->documentName.c_str(), MAX_PATH);
    const std::string title = LibString(kStrLinkToDocument);
    OPENFILENAMEA ofn{};
    ofn.lStructSize = sizeof ofn;
    ofn.hwndOwner = c->appWindow;
    ofn.lpstrFilter = filter.c_str();
    ofn.nFilterIndex = 1;
    ofn.lpstrFile = file;
    ofn.nMaxFile = sizeof file;
    ofn.lpstrTitle = title.c_str();
    ofn.Flags = OFN_HIDEREADONLY | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    if (!GetOpenFileNameA(&ofn)) {
        // Only a row this run added goes again; an existing link stays.
        if (c->rowAdded) {
            // The added row is removed together with its section when it is the only one, so a
            // cancelled dialog leaves no empty Actions section behind.
            SHORT rows = 0;
            c->sourceShape.RowCount(kActionsSection, &rows);
            if (rows <= 1) c->sourceShape.DeleteSection(kActionsSection);
            else c->sourceShape.DeleteRow(kActionsSection, c->linkRow);
        }
        return false;
    }
    const std::string path = file;
    if (path.size() >= kPathMax) return false;
    const std::string formula = DocumentLinkFormula(path);
    if (formula.empty()) return false;  // the link stays as it was
    CellHolder action, menu, reset;
    if (FAILED(c->sourceShape.CellsSRC(kActionsSection, c->linkRow, kActionColumn, &action)) ||
        FAILED(action.SetFormula(formula)))
        return false;
    if (FAILED(c->sourceShape.CellsSRC(kActionsSection, c->linkRow, kMenuColumn, &menu)) ||
        FAILED(menu.SetFormula(FormulaStringLiteral(LibString(kStrOpen) + FileTitle(path)))))
        return false;
    // PrepareLinkRows only looks for a reset row and does not add one, so resetRow can still be
    // kNoRow here, after the link's own cells are written.
    if (c->resetRow == kNoRow) return false;
    return SUCCEEDED(c->sourceShape.CellsSRC(kActionsSection, c->resetRow, kMenuColumn, &reset)) &&
           SUCCEEDED(reset.SetFormula(LibString(kStrResetDocumentLink)));
}

// CurrentLink must point at the context before any helper runs, since they all reach their state
// through it, and must be cleared before the context leaves scope. The rows are prepared first
// because LinkToDocument writes to linkRow.
void RunDocumentLink(HWND appWindow, const char* arguments) {
    LinkContext context;
    context.mode = kLinkToDocument;
    CurrentLink() = &context;
    ApplicationHolder app;
    if (GetRunningApplication(&app) == 2) {
        context.appWindow = GetAppWindow(app);
        if (!context.appWindow) context.appWindow = appWindow;
        AddonArgs args;
        ParseAddonArgs(&args, arguments);
        const bool named = GetDocNameArg(args, &context.documentName);
        if (PrepareLinkRows(app, kLinkToDocument) && !(named && OpenLinkedDocument())) LinkToDocument();
    }
    CurrentLink() = nullptr;
}
