/* A module for the loader tests: one exported entry, as the plug-ins have. */

struct TestInterface {
    int magic;
};

static const struct TestInterface kInterface = {0x51AB};

__attribute__((visibility("default"))) const void* GetInterface(void) { return &kInterface; }
