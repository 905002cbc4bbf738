/*
 * Answers the two local-time queries, either from a time and bias that a test has set or from the
 * system clock and zone. Both look for the test's values first and read the clock only when there
 * are none. Those values sit behind one mutex and are handed out as a copy, so a test can switch
 * them while other threads ask.
 */
#include "platform/localtime.h"
#include "outcome.h"
#include "platform/test.h"

#include <ctime>
#include <mutex>
#include <optional>

namespace plat {
namespace {

struct FakeTime {
    SYSTEMTIME time;
    LONG bias;
};

struct LocalTimeOverride {
    std::mutex mutex;
    std::optional<FakeTime> fake;
};

LocalTimeOverride& Override() {
    // Never deleted, so calls made while static objects are being destroyed still find a live
    // mutex.
    static auto* state = new LocalTimeOverride;
    return *state;
}

std::optional<FakeTime> CurrentFake() {
    LocalTimeOverride& state = Override();
    const std::lock_guard lock(state.mutex);
    return state.fake;
}

// The broken-down local time of `seconds` in the zone as it is set now (the
// zone is read again, so a change while running shows); false when it cannot
// be represented.
bool LocalCalendar(time_t seconds, tm& local) {
    ::tzset();
    return ::localtime_r(&seconds, &local) != nullptr;
}

} // namespace

void GetLocalTime(SYSTEMTIME* time) {
    if (time == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return;
    }
    SetLastError(ERROR_SUCCESS);
    if (const std::optional<FakeTime> fake = CurrentFake()) {
        *time = fake->time;
        return;
    }
    // One clock reading supplies both the seconds and the milliseconds, so the two belong
    // together; 987654321 ns becomes 987 ms.
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    tm local{};
    if (!LocalCalendar(now.tv_sec, local)) {
        *time = {};
        SetLastError(ERROR_GEN_FAILURE);
        return;
    }
    *time = {static_cast<WORD>(local.tm_year + 1900), static_cast<WORD>(local.tm_mon + 1),
             static_cast<WORD>(local.tm_wday),        static_cast<WORD>(local.tm_mday),
             static_cast<WORD>(local.tm_hour),        static_cast<WORD>(local.tm_min),
             static_cast<WORD>(local.tm_sec),         static_cast<WORD>(now.tv_nsec / 1'000'000)};
}

DWORD GetTimeZoneInformation(TIME_ZONE_INFORMATION* info) {
    if (info == nullptr) {
        return detail::FailWith(ERROR_INVALID_PARAMETER, TIME_ZONE_ID_INVALID);
    }
    *info = {};
    if (const std::optional<FakeTime> fake = CurrentFake()) {
        info->Bias = fake->bias;
        return detail::Succeed(TIME_ZONE_ID_UNKNOWN);
    }
    tm local{};
    if (!LocalCalendar(std::time(nullptr), local)) {
        return detail::FailWith(ERROR_GEN_FAILURE, TIME_ZONE_ID_INVALID);
    }
    // tm_gmtoff counts seconds east of UTC, while Bias is the minutes to add to local time to get
    // UTC, hence the sign: 7200 gives -120. Daylight saving is already part of the offset, so the
    // other fields stay zero.
    info->Bias = static_cast<LONG>(-local.tm_gmtoff / 60);
    return detail::Succeed(TIME_ZONE_ID_UNKNOWN);
}

namespace test {

void UseFakeLocalTime(const SYSTEMTIME& time, LONG biasMinutes) {
    LocalTimeOverride& state = Override();
    const std::lock_guard lock(state.mutex);
    state.fake = FakeTime{time, biasMinutes};
}

void UseRealLocalTime() {
    LocalTimeOverride& state = Override();
    const std::lock_guard lock(state.mutex);
    state.fake.reset();
}

} // namespace test
} // namespace plat
