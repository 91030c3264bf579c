/* The FrontPanel 5.2 calls this program makes, with the vendor SDK's names, C types and values,
 * and the SDK's thin owner class around one handle. Nothing here goes beyond what the SDK's own
 * header declares, so that the program builds unchanged against either, and a library built to
 * either can be loaded in place of the other. What only the simulator has is in okFrontPanelSim.h. */
#ifndef OKFRONTPANEL_H
#define OKFRONTPANEL_H

#if defined(_WIN32) && !defined(_WIN64)
#define DLL_ENTRY __stdcall
#else
#define DLL_ENTRY
#endif
/* A Windows DLL exports exactly the calls marked so, and a program imports them; the library's own
 * build defines OKFRONTPANEL_BUILDING_DLL. Elsewhere the mark is empty. */
#if defined(_WIN32)
#if defined(OKFRONTPANEL_BUILDING_DLL)
#define okDLLEXPORT __declspec(dllexport)
#else
#define okDLLEXPORT __declspec(dllimport)
#endif
#else
#define okDLLEXPORT
#endif

#define OK_MAX_SERIALNUMBER_LENGTH 11 /* 10 characters and the terminator */

typedef unsigned int UINT32;
typedef unsigned char UINT8;
typedef int Bool;

typedef struct okFrontPanelHandle* okFrontPanel_HANDLE;

typedef enum { ok_brdUnknown = 0, ok_brdXEM7310A75 = 43, ok_brdXEM7310A200 = 44 } ok_BoardModel;

typedef enum {
    ok_NoError = 0,
    ok_Failed = -1,
    ok_Timeout = -2,
    ok_DoneNotHigh = -3,
    ok_TransferError = -4,
    ok_CommunicationError = -5,
    ok_InvalidBitstream = -6,
    ok_FileError = -7,
    ok_DeviceNotOpen = -8,
    ok_InvalidEndpoint = -9,
    ok_InvalidBlockSize = -10,
    ok_I2CRestrictedAddress = -11,
    ok_I2CBitError = -12,
    ok_I2CNack = -13,
    ok_I2CUnknownStatus = -14,
    ok_UnsupportedFeature = -15,
    ok_FIFOUnderflow = -16,
    ok_FIFOOverflow = -17,
    ok_DataAlignmentError = -18,
    ok_InvalidResetProfile = -19,
    ok_InvalidParameter = -20
} ok_ErrorCode;

#ifdef __cplusplus
#include <string>
extern "C" {
#endif

okDLLEXPORT okFrontPanel_HANDLE DLL_ENTRY okFrontPanel_Construct(void);
okDLLEXPORT void DLL_ENTRY okFrontPanel_Destruct(okFrontPanel_HANDLE hnd);

/* Enumerates the attached modules; the two list calls index that enumeration. */
okDLLEXPORT int DLL_ENTRY okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd);
okDLLEXPORT ok_BoardModel DLL_ENTRY okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num);
/* Writes at most OK_MAX_SERIALNUMBER_LENGTH bytes, terminator included. */
okDLLEXPORT void DLL_ENTRY okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf);

okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial);
okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd);
okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename);
okDLLEXPORT Bool DLL_ENTRY okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd);

okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd);
okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned long val,
                                                               unsigned long mask);
okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd);
okDLLEXPORT unsigned long DLL_ENTRY okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr);
okDLLEXPORT ok_ErrorCode DLL_ENTRY okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit);

/* Pipe transfers return the bytes moved or a negative code. */
okDLLEXPORT long DLL_ENTRY okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length,
                                                      unsigned char* data);
okDLLEXPORT long DLL_ENTRY okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length,
                                                        unsigned char* data);
okDLLEXPORT long DLL_ENTRY okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize,
                                                           long length, unsigned char* data);
okDLLEXPORT long DLL_ENTRY okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize,
                                                             long length, unsigned char* data);

#ifdef __cplusplus
}

namespace OpalKellyLegacy {

// Owns one FrontPanel handle, the public h. Not guarded against copies, as in the SDK: a copy
// would destruct the handle twice, so hold it through a pointer.
class okCFrontPanel {
public:
    enum BoardModel {
        brdUnknown = ok_brdUnknown,
        brdXEM7310A75 = ok_brdXEM7310A75,
        brdXEM7310A200 = ok_brdXEM7310A200
    };
    enum ErrorCode {
        NoError = ok_NoError,
        Failed = ok_Failed,
        Timeout = ok_Timeout,
        DoneNotHigh = ok_DoneNotHigh,
        TransferError = ok_TransferError,
        CommunicationError = ok_CommunicationError,
        InvalidBitstream = ok_InvalidBitstream,
        FileError = ok_FileError,
        DeviceNotOpen = ok_DeviceNotOpen,
        InvalidEndpoint = ok_InvalidEndpoint,
        InvalidBlockSize = ok_InvalidBlockSize,
        I2CRestrictedAddress = ok_I2CRestrictedAddress,
        I2CBitError = ok_I2CBitError,
        I2CNack = ok_I2CNack,
        I2CUnknownStatus = ok_I2CUnknownStatus,
        UnsupportedFeature = ok_UnsupportedFeature,
        FIFOUnderflow = ok_FIFOUnderflow,
        FIFOOverflow = ok_FIFOOverflow,
        DataAlignmentError = ok_DataAlignmentError,
        InvalidResetProfile = ok_InvalidResetProfile,
        InvalidParameter = ok_InvalidParameter
    };

    okFrontPanel_HANDLE h;

    okCFrontPanel() { h = okFrontPanel_Construct(); }
    ~okCFrontPanel() { okFrontPanel_Destruct(h); }

    int GetDeviceCount() { return okFrontPanel_GetDeviceCount(h); }
    BoardModel GetDeviceListModel(int num) { return static_cast<BoardModel>(okFrontPanel_GetDeviceListModel(h, num)); }
    std::string GetDeviceListSerial(int num)
    {
        char buf[OK_MAX_SERIALNUMBER_LENGTH] = {};
        okFrontPanel_GetDeviceListSerial(h, num, buf);
        buf[OK_MAX_SERIALNUMBER_LENGTH - 1] = '\0';
        return buf;
    }
    ErrorCode OpenBySerial(std::string str = "")
    {
        return static_cast<ErrorCode>(okFrontPanel_OpenBySerial(h, str.c_str()));
    }
    ErrorCode ResetFPGA() { return static_cast<ErrorCode>(okFrontPanel_ResetFPGA(h)); }
    ErrorCode ConfigureFPGA(const std::string& strFilename)
    {
        return static_cast<ErrorCode>(okFrontPanel_ConfigureFPGA(h, strFilename.c_str()));
    }
    bool IsFrontPanelEnabled() { return okFrontPanel_IsFrontPanelEnabled(h) != 0; }

    ErrorCode UpdateWireIns() { return static_cast<ErrorCode>(okFrontPanel_UpdateWireIns(h)); }
    ErrorCode SetWireInValue(int ep, UINT32 val, UINT32 mask = 0xffffffff)
    {
        return static_cast<ErrorCode>(okFrontPanel_SetWireInValue(h, ep, val, mask));
    }
    ErrorCode UpdateWireOuts() { return static_cast<ErrorCode>(okFrontPanel_UpdateWireOuts(h)); }
    unsigned long GetWireOutValue(int epAddr) { return okFrontPanel_GetWireOutValue(h, epAddr); }
    ErrorCode ActivateTriggerIn(int epAddr, int bit)
    {
        return static_cast<ErrorCode>(okFrontPanel_ActivateTriggerIn(h, epAddr, bit));
    }

    long WriteToPipeIn(int epAddr, long length, unsigned char* data)
    {
        return okFrontPanel_WriteToPipeIn(h, epAddr, length, data);
    }
    long ReadFromPipeOut(int epAddr, long length, unsigned char* data)
    {
        return okFrontPanel_ReadFromPipeOut(h, epAddr, length, data);
    }
    long WriteToBlockPipeIn(int epAddr, int blockSize, long length, unsigned char* data)
    {
        return okFrontPanel_WriteToBlockPipeIn(h, epAddr, blockSize, length, data);
    }
    long ReadFromBlockPipeOut(int epAddr, int blockSize, long length, unsigned char* data)
    {
        return okFrontPanel_ReadFromBlockPipeOut(h, epAddr, blockSize, length, data);
    }
};

}  // namespace OpalKellyLegacy

using namespace OpalKellyLegacy;
#endif

#endif
