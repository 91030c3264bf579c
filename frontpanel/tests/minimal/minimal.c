/* A second FrontPanel, built to the SDK's header: two fixed modules, a foreign board at index 0
 * and one NAVRO unit at index 1 whose MCU is idle from the start. It reports a version of another
 * major release than the simulator's, as a library a lab drops in might. */
#include "okFrontPanel.h"

#include <stdio.h>
#include <stdlib.h>
#include <string.h>

struct okFrontPanelHandle {
    int open;       /* the NAVRO unit is open */
    int configured; /* a non-empty file was loaded */
    unsigned int wire_outs[0x20];
};

static const char* const serials[] = {"OTHER00001", "MINI000001"};
static const ok_BoardModel models[] = {ok_brdXEM7310A200, ok_brdXEM7310A75};

okFrontPanel_HANDLE okFrontPanel_Construct(void)
{
    return calloc(1, sizeof(struct okFrontPanelHandle));
}

void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd)
{
    free(hnd);
}

int okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd)
{
    (void)hnd;
    return 2;
}

ok_BoardModel okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num)
{
    (void)hnd;
    return num >= 0 && num < 2 ? models[num] : ok_brdUnknown;
}

void okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf)
{
    (void)hnd;
    snprintf(buf, OK_MAX_SERIALNUMBER_LENGTH, "%s", num >= 0 && num < 2 ? serials[num] : "");
}

ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial)
{
    hnd->open = strcmp(serial, serials[1]) == 0;
    return hnd->open ? ok_NoError : ok_Failed;
}

ok_ErrorCode okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd)
{
    return hnd->open ? ok_NoError : ok_Failed;
}

ok_ErrorCode okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename)
{
    FILE* file = fopen(strFilename, "rb");
    if (file == NULL) return ok_FileError;
    hnd->configured = fgetc(file) != EOF;
    fclose(file);
    return hnd->configured ? ok_NoError : ok_InvalidBitstream;
}

Bool okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd)
{
    return hnd->open && hnd->configured;
}

ok_ErrorCode okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned long val, unsigned long mask)
{
    (void)ep, (void)val, (void)mask;
    return hnd->open ? ok_NoError : ok_Failed;
}

ok_ErrorCode okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd)
{
    return hnd->open ? ok_NoError : ok_Failed;
}

ok_ErrorCode okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd)
{
    if (!hnd->open) return ok_Failed;
    hnd->wire_outs[0x31 - 0x20] = 0x20080200u;
    hnd->wire_outs[0x32 - 0x20] = 0x00C0FFEEu;
    return ok_NoError;
}

unsigned long okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr)
{
    return epAddr >= 0x20 && epAddr <= 0x3F ? hnd->wire_outs[epAddr - 0x20] : 0;
}

ok_ErrorCode okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit)
{
    (void)epAddr, (void)bit;
    return hnd->open ? ok_NoError : ok_Failed;
}

long okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data)
{
    (void)epAddr, (void)data;
    return hnd->open ? length : ok_Failed;
}

long okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                     unsigned char* data)
{
    (void)blockSize;
    return okFrontPanel_WriteToPipeIn(hnd, epAddr, length, data);
}

long okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data)
{
    (void)epAddr;
    if (!hnd->open) return ok_Failed;
    memset(data, 0, (size_t)length);
    return length;
}

long okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                       unsigned char* data)
{
    (void)blockSize;
    return okFrontPanel_ReadFromPipeOut(hnd, epAddr, length, data);
}

/* In the vendor's library beside the calls of the header; a program looks it up at run time. */
const char* okFrontPanel_GetAPIVersionString(void);

const char* okFrontPanel_GetAPIVersionString(void)
{
    return "6.0.2";
}
