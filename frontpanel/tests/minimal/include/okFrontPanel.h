/* A second, minimal FrontPanel, with its own types, for checking that the
 * program builds and runs against an implementation other than the simulator. */
#ifndef OKFRONTPANEL_H
#define OKFRONTPANEL_H

// Ten characters and a terminating zero; the serials in minimal.c are exactly ten long.
#define OK_MAX_SERIALNUMBER_LENGTH 11

#ifdef __cplusplus
extern "C" {
#endif

typedef struct okMinimalPanel* okFrontPanel_HANDLE;
// ok_FileError is -9 here, while the SDK surface test expects -7, so callers should compare by
// name and not by number.
typedef enum { ok_NoError = 0, ok_Failed = -1, ok_FileError = -9 } ok_ErrorCode;
typedef enum { ok_brdUnknown = 0, ok_brdOther = 9, ok_brdXEM7310A75 = 43 } ok_BoardModel;
typedef int Bool;

okFrontPanel_HANDLE okFrontPanel_Construct(void);
void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd);
int okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd);
ok_BoardModel okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num);
void okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf);
ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial);
ok_ErrorCode okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd);
ok_ErrorCode okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename);
Bool okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd);
ok_ErrorCode okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned int val, unsigned int mask);
ok_ErrorCode okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd);
ok_ErrorCode okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd);
// Reads what the last UpdateWireOuts stored; addresses outside 0x20 to 0x3F give 0.
unsigned int okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr);
ok_ErrorCode okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit);
long okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length, const unsigned char* data);
long okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                     const unsigned char* data);
// Returns the length on success or a negative code, so the sign must be checked before it is used
// as a count.
long okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data);
long okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                       unsigned char* data);

#ifdef __cplusplus
}

namespace OpalKellyLegacy {
// Ties one handle to the life of the object.
class okCFrontPanel {
public:
    okCFrontPanel() : h_(okFrontPanel_Construct()) {}
    ~okCFrontPanel() { okFrontPanel_Destruct(h_); }
    // Copying is barred because two owners would destruct the same handle.
    okCFrontPanel(const okCFrontPanel&) = delete;
    okCFrontPanel& operator=(const okCFrontPanel&) = delete;
    // Lends the handle: the object still owns it, so the caller must not destruct it or use it
    // after the object is gone.
    okFrontPanel_HANDLE GetHandle() const { return h_; }

private:
    okFrontPanel_HANDLE h_;
};
}  // namespace OpalKellyLegacy
#endif

#endif
