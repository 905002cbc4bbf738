// Dialog items by id, and the groups the arrows move in.

#include "control_support.h"
#include "platform/dialog.h"
#include "platform/windowstate.h"
#include "platform/windowtree.h"
#include "system/outcome.h"

#include <cstdio>
#include <string>
#include <vector>

namespace plat {
namespace {

// Finds dialog items by id to read or set their text, number or check state, and finds the item an
// arrow key should move to within a group. The id functions look the item up with GetDlgItem and
// then work through window text or button messages, so the item itself holds the value. Group
// moves rebuild the group from the dialog's child order on each call, and no state is kept here
// between calls.
bool Usable(HWND hwnd) { return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd); }

// The items of the group `control` is in: from the item with WS_GROUP at or
// before it to the next item with WS_GROUP.
std::vector<HWND> GroupOf(HWND dialog, HWND control) {
    std::vector<HWND> group;
    for (HWND at = GetWindow(dialog, GW_CHILD); at != nullptr; at = GetWindow(at, GW_HWNDNEXT)) {
        // A WS_GROUP item ends the group collected so far. If that group holds `control` the walk
        // stops, otherwise collecting starts over. With A(group) B C(group) D, asking for B stops
        // at C and gives A, B; asking for D gives C, D.
        if ((detail::StyleOf(at) & WS_GROUP) != 0) {
            if (std::find(group.begin(), group.end(), control) != group.end()) {
                break;
            }
            group.clear();
        }
        group.push_back(at);
    }
    return group;
}

// Spaces, a sign, digits and spaces; false for anything else or a number
// out of range.
bool ParseNumber(const std::string& text, bool isSigned, long long& value) {
    size_t at = text.find_first_not_of(' ');
    if (at == std::string::npos) {
        return false;
    }
    // A minus counts only for a signed read. In an unsigned read "-5" stops at the minus with no
    // digits and fails.
    const bool negative = isSigned && text[at] == '-';
    at += negative ? 1 : 0;
    const size_t digits = at;
    value = 0;
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at) {
        value = value * 10 + (text[at] - '0');
        // Checked after each digit, so a long run of digits is refused before `value` can
        // overflow.
        if (value > 0xFFFFFFFFLL) {
            return false;
        }
    }
    if (at == digits || text.find_first_not_of(' ', at) != std::string::npos) {
        return false;
    }
    value = negative ? -value : value;
    // The loop lets through values up to 4294967295, so a signed read still needs this narrower
    // range.
    return isSigned ? value >= -0x80000000LL && value <= 0x7FFFFFFFLL : true;
}

} // namespace

UINT GetDlgItemTextA(HWND dialog, int id, char* buffer, int size) {
    const HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        if (buffer != nullptr && size > 0) {
            buffer[0] = '\0';
        }
        return 0;
    }
    return static_cast<UINT>(GetWindowTextA(item, buffer, size));
}

UINT GetDlgItemInt(HWND dialog, int id, BOOL* translated, BOOL isSigned) {
    const HWND item = GetDlgItem(dialog, id);
    std::string text;
    if (item != nullptr) {
        text.resize(static_cast<size_t>(GetWindowTextLengthA(item)) + 1);
        // The first resize leaves room for the terminator, and this one trims the string to the
        // characters really copied.
        text.resize(
            static_cast<size_t>(GetWindowTextA(item, text.data(), static_cast<int>(text.size()))));
    }
    long long value = 0;
    const bool ok = item != nullptr && ParseNumber(text, isSigned != FALSE, value);
    if (translated != nullptr) {
        *translated = ok ? TRUE : FALSE;
    }
    // A negative result comes back as its unsigned bit pattern: -1 gives 4294967295. Since 0 is
    // also a valid number, only `translated` tells it from a failure.
    return ok ? static_cast<UINT>(value) : 0;
}

BOOL SetDlgItemInt(HWND dialog, int id, UINT value, BOOL isSigned) {
    char text[16];
    if (isSigned != FALSE) {
        std::snprintf(text, sizeof text, "%d", static_cast<int>(value));
    } else {
        std::snprintf(text, sizeof text, "%u", value);
    }
    return SetDlgItemTextA(dialog, id, text);
}

BOOL CheckDlgButton(HWND dialog, int id, UINT check) {
    const HWND item = GetDlgItem(dialog, id);
    if (item == nullptr) {
        return FALSE;
    }
    SendMessageA(item, BM_SETCHECK, check, 0);
    return detail::Succeed(TRUE);
}

UINT IsDlgButtonChecked(HWND dialog, int id) {
    const HWND item = GetDlgItem(dialog, id);
    // A missing item reads the same as an unchecked one.
    return item != nullptr ? static_cast<UINT>(SendMessageA(item, BM_GETCHECK, 0, 0)) : 0;
}

BOOL CheckRadioButton(HWND dialog, int first, int last, int check) {
    if (!IsWindow(dialog)) {
        return detail::FailWith(ERROR_INVALID_WINDOW_HANDLE, FALSE);
    }
    // Ids without an item are skipped. A `check` outside first to last leaves the whole range
    // unchecked.
    for (int id = first; id <= last; ++id) {
        if (const HWND item = GetDlgItem(dialog, id)) {
            SendMessageA(item, BM_SETCHECK, id == check ? BST_CHECKED : BST_UNCHECKED, 0);
        }
    }
    return detail::Succeed(TRUE);
}

HWND GetNextDlgGroupItem(HWND dialog, HWND control, BOOL previous) {
    if (!IsWindow(dialog)) {
        return detail::FailWith(ERROR_INVALID_WINDOW_HANDLE, HWND{nullptr});
    }
    const std::vector<HWND> group = GroupOf(dialog, control);
    const auto self = std::find(group.begin(), group.end(), control);
    if (group.empty() || self == group.end()) {
        return detail::Succeed(control);
    }
    const size_t at = static_cast<size_t>(self - group.begin());
    for (size_t step = 1; step < group.size(); ++step) {
        // Adding the size first keeps the unsigned subtraction from going below zero. In a group
        // of 4 at index 0, one step back is (0 + 4 - 1) % 4 = 3.
        const size_t next = previous != FALSE ? (at + group.size() - step) % group.size()
                                              : (at + step) % group.size();
        if (Usable(group[next])) {
            return detail::Succeed(group[next]);
        }
    }
    return detail::Succeed(control);
}

} // namespace plat
