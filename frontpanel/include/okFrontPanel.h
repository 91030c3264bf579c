/* The FrontPanel calls this program makes, with C linkage, and the thin owner
 * class around one FrontPanel handle. Any library exporting these functions can
 * stand in for the simulator built from this folder. */
#ifndef OKFRONTPANEL_H
#define OKFRONTPANEL_H

#define OK_MAX_SERIALNUMBER_LENGTH 11 /* bytes, with the terminator */

#if defined(__GNUC__)
#define OK_API __attribute__((visibility("default")))
#else
#define OK_API
#endif

#ifdef __cplusplus
extern "C" {
#endif

typedef void* okFrontPanel_HANDLE;
typedef int ok_ErrorCode; /* 0 or a negative code */
typedef int ok_BoardModel;
typedef int Bool;

enum { ok_NoError = 0 };
enum { ok_brdXEM7310A75 = 43 };

OK_API okFrontPanel_HANDLE okFrontPanel_Construct(void);
OK_API void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd);

/* Enumerates the attached modules; the two list calls index that enumeration. */
OK_API int okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd);
OK_API ok_BoardModel okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num);
/* Writes at most OK_MAX_SERIALNUMBER_LENGTH bytes, terminator included. */
OK_API void okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf);

OK_API ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial);
OK_API ok_ErrorCode okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd);
OK_API ok_ErrorCode okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename);
OK_API Bool okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd);

OK_API ok_ErrorCode okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned int val, unsigned int mask);
OK_API ok_ErrorCode okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd);
OK_API ok_ErrorCode okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd);
OK_API unsigned int okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr);
OK_API ok_ErrorCode okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit);

/* Pipe transfers return the bytes moved or a negative code. */
OK_API long okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length, const unsigned char* data);
OK_API long okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                            const unsigned char* data);
OK_API long okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data);
OK_API long okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                              unsigned char* data);

#ifdef __cplusplus
}

namespace OpalKellyLegacy {

// Owns one FrontPanel handle for its whole life.
class okCFrontPanel {
public:
    okCFrontPanel() : handle_(okFrontPanel_Construct()) {}
    ~okCFrontPanel() { okFrontPanel_Destruct(handle_); }
    okCFrontPanel(const okCFrontPanel&) = delete;
    okCFrontPanel& operator=(const okCFrontPanel&) = delete;

    okFrontPanel_HANDLE GetHandle() const { return handle_; }

private:
    okFrontPanel_HANDLE handle_;
};

}  // namespace OpalKellyLegacy
#endif

#endif
