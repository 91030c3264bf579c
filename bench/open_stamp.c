/* Preloaded ahead of FrontPanel: appends "SERIAL T" (CLOCK_MONOTONIC seconds) to the file named by
 * TESSARO_OPEN_STAMPS as each module is opened, the moment its bring-up begins, then hands the
 * call on to the FrontPanel loaded after it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stdio.h>
#include <stdlib.h>
#include <time.h>

#include "okFrontPanel.h"

ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial)
{
    struct timespec t;
    clock_gettime(CLOCK_MONOTONIC, &t);
    const char* path = getenv("TESSARO_OPEN_STAMPS");
    FILE* stamps = path != NULL ? fopen(path, "a") : NULL;
    if (stamps != NULL) {
        fprintf(stamps, "%s %.6f\n", serial != NULL ? serial : "", (double)t.tv_sec + (double)t.tv_nsec / 1e9);
        fclose(stamps);
    }
    ok_ErrorCode (*next)(okFrontPanel_HANDLE, const char*) =
        (ok_ErrorCode(*)(okFrontPanel_HANDLE, const char*))dlsym(RTLD_NEXT, "okFrontPanel_OpenBySerial");
    return next != NULL ? next(hnd, serial) : ok_Failed;
}
