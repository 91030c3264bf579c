#include "Backend.h"

// The module's one way in, looked up by name once the program has loaded it.
extern "C" __attribute__((visibility("default"))) tessaro::Backend* tessaro_make_backend()
{
    return tessaro::make_backend().release();
}
