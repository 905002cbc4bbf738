/* A library the frame can load but that offers no "GetInterface". */
int frametest_no_interface_here(void) { return 7; }
