// The messages of list boxes and combo boxes side by side, so that one
// helper serves both, and adding an entry with its item data.
#pragma once

#include "core/base/errors.h"
#include "platform/types.h"
#include "platform/user/messages/message_queue.h"
#include "platform/user/messages/messages.h"

struct ListMessages {
    UINT count, getData, setCursel, getCursel, add, insert, setData, reset, remove, getText;
};
constexpr ListMessages kListBoxMessages = {LB_GETCOUNT,   LB_GETITEMDATA,  LB_SETCURSEL,    LB_GETCURSEL,
                                           LB_ADDSTRING,  LB_INSERTSTRING, LB_SETITEMDATA,  LB_RESETCONTENT,
                                           LB_DELETESTRING, LB_GETTEXT};
constexpr ListMessages kComboBoxMessages = {CB_GETCOUNT,   CB_GETITEMDATA,  CB_SETCURSEL,    CB_GETCURSEL,
                                            CB_ADDSTRING,  CB_INSERTSTRING, CB_SETITEMDATA,  CB_RESETCONTENT,
                                            CB_DELETESTRING, CB_GETLBTEXT};

constexpr ErrorCode kErrListRefused = 65535;

// Adds the text with its item data; its index, or -1 when the control
// refuses it.
inline int AddListEntry(HWND control, const ListMessages& m, const char* text, LPARAM data) {
    const LRESULT at = SendMessageA(control, m.add, 0, reinterpret_cast<LPARAM>(text));
    if (at < 0) return -1;
    SendMessageA(control, m.setData, static_cast<WPARAM>(at), data);
    return static_cast<int>(at);
}
