/* Preloaded ahead of FrontPanel in every process of a test: appends each module's opening and
 * closing, with the process and the handle, to the file named by TESSARO_MODULE_OPEN_LOG. One
 * file for every process, appended to in single writes, so its order is the order of the calls
 * across processes. "open" is written before the module is opened and "close" after its handle
 * is gone, so any two holders of a module at once show as overlapping. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <unistd.h>

#include "okFrontPanel.h"

static void append(const char* event, okFrontPanel_HANDLE hnd, const char* serial)
{
    const char* file = getenv("TESSARO_MODULE_OPEN_LOG");
    if (file == NULL) return;
    char line[160];
    const int length = snprintf(line, sizeof line, "%ld %p %s %s\n", (long)getpid(), (void*)hnd, event, serial);
    const int fd = open(file, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0 || length <= 0) return;
    if (write(fd, line, (size_t)length) < 0) { /* nothing to do */
    }
    close(fd);
}

ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial)
{
    ok_ErrorCode (*next)(okFrontPanel_HANDLE, const char*) =
        (ok_ErrorCode(*)(okFrontPanel_HANDLE, const char*))dlsym(RTLD_NEXT, "okFrontPanel_OpenBySerial");
    append("open", hnd, serial != NULL ? serial : "");
    return next != NULL ? next(hnd, serial) : ok_Failed;
}

void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd)
{
    void (*next)(okFrontPanel_HANDLE) = (void (*)(okFrontPanel_HANDLE))dlsym(RTLD_NEXT, "okFrontPanel_Destruct");
    if (next != NULL) next(hnd);
    append("close", hnd, "-");
}
