#pragma once

// The local calendar time and the current offset of the local time from UTC.

#include "platform/types.h"

namespace plat {

struct SYSTEMTIME {
    WORD wYear;
    WORD wMonth;     // 1 to 12
    WORD wDayOfWeek; // 0 is Sunday
    WORD wDay;
    WORD wHour;
    WORD wMinute;
    WORD wSecond;
    WORD wMilliseconds;
};

void GetLocalTime(SYSTEMTIME* time);

// Bias is in minutes with UTC = local time + Bias, so a zone one hour ahead
// of UTC has -60. It holds the whole current offset, daylight saving
// included; the result is TIME_ZONE_ID_UNKNOWN, the names stay empty and the
// standard and daylight biases 0.
struct TIME_ZONE_INFORMATION {
    LONG Bias;
    char16_t StandardName[32];
    SYSTEMTIME StandardDate;
    LONG StandardBias;
    char16_t DaylightName[32];
    SYSTEMTIME DaylightDate;
    LONG DaylightBias;
};

inline constexpr DWORD TIME_ZONE_ID_UNKNOWN = 0;
inline constexpr DWORD TIME_ZONE_ID_INVALID = 0xFFFFFFFF;

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info);

} // namespace plat
