// The add-on side of the entry-point protocol, linked into every add-on
// library: default answers, the add-ons the library's resources describe,
// the sessions the host opened and their windows, dialogs from the
// library's resources centred over their owner, about boxes, message boxes
// shown by the host, the progress dialog, and text helpers.
#pragma once

#include <string>
#include <string_view>

#include "addonhost/addon_protocol.h"
#include "platform/user/dialogs/dialogs.h"

// Resource types of the add-on descriptions.
constexpr WORD kAddonAboutType = 5000;   // id n: u16 dialog id of add-on n's about box; 9999 the default
constexpr WORD kAddonCountType = 5001;   // id 1: u16 number of add-ons
constexpr WORD kAddonRecordType = 5002;  // ids 1 to N: number, flags, mask, option bits, name

constexpr int kMaxLibSessions = 30;
constexpr int kMaxSessionWindows = 25;

// --- entry point ---------------------------------------------------------
// The attach call of the add-on file keeps its module handle; always TRUE.
BOOL AddonDllMain(HINSTANCE module, DWORD reason, LPVOID);
HMODULE AddonModule();
WORD DispatchLibMessage(WORD message, WORD wParam, AddonRequest* request, HMODULE module);
WORD DefaultLibAnswer(WORD message, WORD wParam, void* lParam, HMODULE module);
void SetHostCallback(HostCallbackFn callback);
HostCallbackFn GetHostCallback();
WORD RegisterAddons(WORD sessionId, const AddonRecord* records, int count);
WORD RegisterResourceAddons(WORD sessionId, HMODULE module);
// One add-on description (type 5002): its ten bytes, then its name ended
// within the resource; the record's name points into the bytes. False when
// the bytes hold no whole description.
bool ReadAddonDescription(const BYTE* bytes, DWORD size, AddonRecord* record);
WORD ShowAddonAbout(WORD sessionId, WORD number, HMODULE module);
// caption and text: a pointer, or a string id below 0x10000. The button, or
// 3 when the host refused.
int HostMessageBox(WORD sessionId, HMODULE module, LPCSTR caption, WORD style, WORD textCode, LPCSTR text);

// --- sessions and windows -------------------------------------------------
struct SessionRecord {
    AddonRequest request;
    DWORD word;
};
struct SessionWindowRecord {
    HWND window;
    DWORD instance;
    WORD sessionId;
    DWORD userData;
    DWORD isDialog;
    DWORD modal;
};
// The dialog creation parameter handed with WM_INITDIALOG.
struct SessionDialogParameter {
    WORD sessionId;
    DWORD userData;
    DWORD modal;
};

WORD OpenLibSession(const AddonRequest* request);
// 0, or the window of the session that is still open (nothing changes).
HWND CloseLibSession(WORD sessionId);
WORD AddSessionWindow(HWND window, WORD sessionId, DWORD userData);
WORD AddSessionDialog(HWND window, WORD sessionId, DWORD userData, DWORD modal);
void RemoveSessionWindow(HWND window);
SessionRecord* FindSession(WORD sessionId, int* position = nullptr);
SessionWindowRecord* FindWindowRecord(HWND window, int* position = nullptr);
WORD GetWindowSessionId(HWND window);
SessionRecord* FindWindowSession(HWND window);
DWORD GetWindowUserData(HWND window);
bool IsSessionDialog(HWND window);
bool IsModalSessionDialog(HWND window);
HWND FindSessionWindow(WORD sessionId);
HWND FindNextSessionWindow(WORD sessionId, HWND window);
HWND FindSessionDialog(WORD sessionId);
int LibSessionCount();
int SessionWindowCount();

// --- dialogs ----------------------------------------------------------------
// The host's frame window (HOSTCB_GET_HOST_INFO), 0 when the host gives none.
HWND HostFrameWindow(WORD sessionId);
INT_PTR RunResourceDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, DLGPROC procedure, DWORD userData);
HWND CreateResourceDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, DLGPROC procedure,
                          DWORD userData);
WORD InitSessionDialog(HWND window, const SessionDialogParameter* parameter, bool centre);
// Where a dialog of that size goes over its parent on a screen of that size.
POINT CentredDialogPosition(const RECT& parent, int width, int height, int screenWidth, int screenHeight);
void CloseSessionDialog(HWND window, INT_PTR result);
void ReleaseSessionWindow(HWND window);
INT_PTR DefaultAboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
void CloseSessionWindows(WORD sessionId);

// --- progress dialog (bar form) -----------------------------------------------
constexpr int kProgressFirstLine = 1006;
constexpr int kProgressSecondLine = 1005;
constexpr int kProgressBar = 1007;
HWND OpenProgressDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, LPCSTR first, LPCSTR second);
// 1 once the user has cancelled; a negative fraction leaves the bar as it is.
int UpdateProgress(HWND window, LPCSTR first, LPCSTR second, double fraction);
void CloseProgressDialog(WORD sessionId, HWND* window);
INT_PTR SessionProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
// The text form: lines 100 and 101, no bar.
constexpr int kTextProgressFirstLine = 100;
constexpr int kTextProgressSecondLine = 101;
HWND OpenTextProgressDialog(WORD sessionId, HMODULE module, WORD dialogId, HWND owner, LPCSTR first, LPCSTR second);
int UpdateTextProgress(HWND window, LPCSTR first, LPCSTR second);
INT_PTR TextProgressDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// --- text helpers (code page 1252: every character is one byte) -------------
int FitCharsToBytes(const char* text, int limit);
// Copies text into buffer when it is shorter than room (room shrinks by its
// length); else the whole characters that fit, room 1 and mark 0xFFFE.
void CopyFitting(char* buffer, const char* text, int* room, WORD* mark);
int FindListItem(const char* word, const char* list, char separator = ';');
const char* GetListItem(int n, const char* list, char separator, int* length);
char* TrimBlanks(char* text);
// Outside text made a formula string literal: enclosed in double quotes, each
// inner double quote doubled, so a cell takes it as text and never as formula.
std::string FormulaStringLiteral(std::string_view text);
// Whether text already is one whole string literal: quoted at both ends, every
// quote inside doubled.
bool IsFormulaStringLiteral(std::string_view text);
