/* A library whose "GetInterface" gives nothing. */
void* GetInterface(void) { return 0; }
