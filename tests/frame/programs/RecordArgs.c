/* Writes its working folder and its arguments, one a line, to the file
   named by RECORD_ARGS_FILE (through a temporary file and a rename, so a
   reader never sees half of it), then exits with RECORD_ARGS_EXIT. */

#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

int main(int argc, char** argv) {
    const char* target = getenv("RECORD_ARGS_FILE");
    const char* exitCode = getenv("RECORD_ARGS_EXIT");
    char folder[4096];
    char temporary[4200];
    FILE* out;
    int i;
    if (target == NULL || getcwd(folder, sizeof folder) == NULL) {
        return 99;
    }
    snprintf(temporary, sizeof temporary, "%s.part", target);
    out = fopen(temporary, "w");
    if (out == NULL) {
        return 98;
    }
    fprintf(out, "%s\n", folder);
    for (i = 0; i < argc; ++i) {
        fprintf(out, "%s\n", argv[i]);
    }
    fclose(out);
    rename(temporary, target);
    return exitCode != NULL ? atoi(exitCode) : 0;
}
