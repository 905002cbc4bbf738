/*
 * Checks that the local time and the time zone bias follow the TZ variable, and that a fake can
 * stand in for both. Most tests set the zone first through a scoped helper, since the bias read
 * back depends on it. The fake counts only inside its own block, after which the zone decides
 * again.
 */
#include "platform/localtime.h"

#include "platform/error.h"
#include "platform/test.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <ctime>

namespace plat {
namespace {

// Points the zone at TZ for its lifetime.
class Zone {
public:
    // The member is set up before the body runs, so tzset already reads the new TZ.
    explicit Zone(const char* tz) : m_Env("TZ", tz) { ::tzset(); }
    ~Zone() { ::tzset(); }

private:
    quarnel::test::ScopedEnv m_Env;
};

TEST(LocalTime, TheBiasIsUtcMinusLocalInMinutes) {
    struct Case {
        const char* tz;
        LONG bias;
    };
    // POSIX writes hours west of Greenwich as positive, the same sign as the bias: "BEHIND+5"
    // gives 5 * 60 = 300, "HALF-5:30" gives -330.
    const Case cases[] = {{"UTC0", 0}, {"AHEAD-1", -60}, {"BEHIND+5", 300}, {"HALF-5:30", -330}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tz);
        const Zone zone(c.tz);
        TIME_ZONE_INFORMATION info{};
        // Starting from 7 shows that the call itself writes the zero.
        info.DaylightBias = 7;
        EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
        EXPECT_EQ(info.Bias, c.bias);
        EXPECT_EQ(info.StandardBias, 0);
        EXPECT_EQ(info.DaylightBias, 0);
    }
}

TEST(LocalTime, TheRealTimeIsTheCalendarOfNow) {
    const Zone zone("UTC0");
    // std::time may read a coarse clock that lags the one the layer reads by
    // a tick, so both bounds come from the precise system clock.
    const auto secondsNow = [] {
        return std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
    };
    const std::time_t before = secondsNow();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    const std::time_t after = secondsNow();
    EXPECT_EQ(GetLastError(), 0u);

    tm fields{};
    fields.tm_year = now.wYear - 1900;
    fields.tm_mon = now.wMonth - 1;
    fields.tm_mday = now.wDay;
    fields.tm_hour = now.wHour;
    fields.tm_min = now.wMinute;
    fields.tm_sec = now.wSecond;
    // timegm reads the fields as UTC, which UTC0 makes the local time, and fills in tm_wday for
    // the check below.
    const std::time_t seconds = ::timegm(&fields);
    EXPECT_GE(seconds, before);
    EXPECT_LE(seconds, after);
    EXPECT_EQ(now.wDayOfWeek, fields.tm_wday);
    EXPECT_LE(now.wMilliseconds, 999);
}

TEST(LocalTime, TheFakeReplacesTimeAndBiasUntilItGoes) {
    // The third field is the day of the week, so 0 is Sunday and 5 is the day of the month.
    const SYSTEMTIME fixed = {2012, 8, 0, 5, 14, 3, 9, 42};
    {
        const test::FakeLocalTime fake(fixed, -60);
        SYSTEMTIME now{};
        GetLocalTime(&now);
        EXPECT_EQ(now.wYear, 2012);
        EXPECT_EQ(now.wDay, 5);
        EXPECT_EQ(now.wMilliseconds, 42);
        TIME_ZONE_INFORMATION info{};
        EXPECT_EQ(GetTimeZoneInformation(&info), TIME_ZONE_ID_UNKNOWN);
        EXPECT_EQ(info.Bias, -60);
    }
    const Zone zone("UTC0");
    TIME_ZONE_INFORMATION info{};
    GetTimeZoneInformation(&info);
    EXPECT_EQ(info.Bias, 0);
    EXPECT_EQ(GetTimeZoneInformation(nullptr), TIME_ZONE_ID_INVALID);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

} // namespace
} // namespace plat
