/* A library preloaded ahead of FrontPanel, as a call recorder or a debugging shim is: it answers
 * the calls it records and hands each one on to the FrontPanel loaded after it. */
#define _GNU_SOURCE
#include <dlfcn.h>
#include <stddef.h>

#include "okFrontPanel.h"

static int constructed;

okFrontPanel_HANDLE okFrontPanel_Construct(void)
{
    okFrontPanel_HANDLE (*next)(void) = (okFrontPanel_HANDLE(*)(void))dlsym(RTLD_NEXT, "okFrontPanel_Construct");
    ++constructed;
    return next != NULL ? next() : NULL;
}

void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd)
{
    void (*next)(okFrontPanel_HANDLE) = (void (*)(okFrontPanel_HANDLE))dlsym(RTLD_NEXT, "okFrontPanel_Destruct");
    if (next != NULL) next(hnd);
}
