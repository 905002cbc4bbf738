#include "support/TestFlags.h"

#include <gtest/gtest.h>

#ifdef QUARNEL_SANITIZERS
#include <dlfcn.h>
#include <sanitizer/common_interface_defs.h>

#include <cstdio>

namespace {

// A sanitizer report ends the process inside a test, before GoogleTest can
// list it among the failed: the report is followed by the test's name.
char g_RunningTest[512];

class RunningTestName : public testing::EmptyTestEventListener {
    void OnTestStart(const testing::TestInfo& info) override {
        std::snprintf(g_RunningTest, sizeof g_RunningTest, "%s.%s", info.test_suite_name(),
                      info.name());
    }
    void OnTestEnd(const testing::TestInfo&) override { g_RunningTest[0] = '\0'; }
};

void NameTheRunningTest() {
    if (g_RunningTest[0] != '\0') {
        std::fprintf(stderr, "[  FAILED  ] %s (ended by the sanitizer report above)\n",
                     g_RunningTest);
    }
}

// With g++ the undefined-behaviour checks live in a runtime library of
// their own, which keeps a death callback of its own.
void WatchUndefinedBehaviourReports() {
    using SetDeathCallback = void (*)(void (*)());
    void* runtime = dlopen("libubsan.so.1", RTLD_LAZY | RTLD_NOLOAD);
    if (runtime == nullptr) {
        return;
    }
    if (auto set =
            reinterpret_cast<SetDeathCallback>(dlsym(runtime, "__sanitizer_set_death_callback"))) {
        set(NameTheRunningTest);
    }
    dlclose(runtime);
}

void WatchForSanitizerReports() {
    testing::UnitTest::GetInstance()->listeners().Append(new RunningTestName);
    __sanitizer_set_death_callback(NameTheRunningTest);
    WatchUndefinedBehaviourReports();
}

} // namespace
#endif

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    quarnel::test::ParseTestFlags(argc, argv);
#ifdef QUARNEL_SANITIZERS
    WatchForSanitizerReports();
#endif
    return RUN_ALL_TESTS();
}
