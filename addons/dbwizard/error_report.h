// How the database add-on tells the user of failures: the session's error
// report (a short message, an ODBC detail the user can unfold, a button
// that opens the readme), plain message boxes by string number, and the
// centring rule of every dialog of the add-on.
#pragma once

#include <string>

#include "platform/types.h"

// The add-on's captions.
constexpr UINT kStrWizardError = 2107, kStrDatabaseMessage = 2200, kStrPlexaError = 2201,
               kStrOdbcSourceError = 2202, kStrRefreshShape = 2203, kStrUpdateRecord = 2204,
               kStrSelectRecord = 2205, kStrWizardWarning = 2206, kStrDeleteShapeAndRecord = 2207,
               kStrMemoryError = 2208, kStrDrawingMonitor = 2210;
constexpr UINT kStrOdbcErrorFormat = 2106, kStrOutOfMemory = 2134;
constexpr int kErrorGroup = 1099, kErrorText = 1092, kDetailButton = 1, kDetailGroup = 1100, kDetailText = 1093,
              kReadmeButton = 1105;

// A string of the add-on's table (the module 0: the executable's own).
std::string AddonString(HMODULE module, UINT id);
// The text with its first "%s" replaced by the argument.
std::string FormatWithArgument(const std::string& format, const std::string& argument);

class ErrorReport {
public:
    explicit ErrorReport(HMODULE module = 0) : module_(module) {}
    void SetModule(HMODULE module) { module_ = module; }
    void SetProgramInstance(HMODULE instance) { instance_ = instance; }
    void SetMessage(int kind, UINT caption, UINT text);
    void SetMessageWithArgument(int kind, UINT caption, UINT format, const std::string& argument);
    void SetDetail(WORD flag, const std::string& caption, const std::string& text);
    void SetDetailFromStrings(WORD flag, UINT caption, UINT text);
    // The readme flag becomes the value when the readme can be opened.
    void CheckReadme(bool value);
    void Show(HWND owner);
    void Clear();

    bool pending() const { return pending_; }
    bool readme() const { return readme_; }
    WORD detailFlag() const { return detailFlag_; }
    int kind() const { return kind_; }
    const std::string& caption() const { return caption_; }
    const std::string& text() const { return text_; }
    const std::string& detailCaption() const { return detailCaption_; }
    const std::string& detailText() const { return detailText_; }

private:
    HMODULE module_ = 0;
    HMODULE instance_ = 0;
    HWND owner_ = 0;
    bool pending_ = false;
    bool readme_ = false;
    WORD detailFlag_ = 0;
    int kind_ = 0;
    std::string caption_, text_, detailCaption_, detailText_;
};

// The readme beside the program ("SAMPLES/README.TXT" under the folder of
// the instance's module), empty when it does not exist.
std::string ReadmePath(HMODULE instance);
// Opens the readme with the desktop's viewer (an argument vector, no shell).
bool OpenReadme(const std::string& path);

// Message boxes with the add-on's strings; the box's answer.
int ShowMessage(HMODULE module, HWND owner, UINT style, UINT caption, UINT text);
int ShowMessageWithArgument(HMODULE module, HWND owner, UINT style, UINT caption, UINT format,
                            const std::string& argument);
// A question with Yes and No; true for Yes. noByDefault makes No the
// default answer (what a box answers where nobody can).
bool AskYesNo(HWND owner, const std::string& caption, const std::string& question, bool noByDefault = false);
// What the session hands its ODBC objects for their own messages.
using MessageBoxCallback = int (*)(HWND owner, UINT style, const char* caption, const char* text);
int DefaultMessageBoxCallback(HWND owner, UINT style, const char* caption, const char* text);

// Moves the window over the centre of the reference window, kept on the screen.
void CentreWindow(HWND reference, HWND window);
