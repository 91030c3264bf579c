// Fixes okFrontPanel.h to the shape of the vendor's FrontPanel 5.2 header, so that a change drifting
// from it fails the build. Compiled against whichever okFrontPanel.h the build uses: against the
// vendor's own, it checks these facts in turn.
#include <type_traits>

#include "okFrontPanel.h"

namespace {

// Fallback, chosen when sizeof(T) is not valid for T. The unnamed second parameter defaults to
// void so that the specialisation below can match it.
template <typename T, typename = void>
constexpr bool is_complete = false;
// Chosen when sizeof(T) compiles, since void_t then yields void. The answer for a type is fixed
// where it is first asked, so the struct must not be completed further down in the same
// translation unit.
template <typename T>
constexpr bool is_complete<T, std::void_t<decltype(sizeof(T))>> = true;

using H = okFrontPanel_HANDLE;

// Types and constants.
static_assert(std::is_same_v<H, okFrontPanelHandle*>);
// With an incomplete struct, callers can pass the pointer about but cannot size, copy or look into
// what it points to.
static_assert(!is_complete<okFrontPanelHandle>, "the handle points to an incomplete struct");
static_assert(std::is_same_v<Bool, int>);
static_assert(std::is_same_v<UINT32, unsigned int>);
static_assert(std::is_same_v<UINT8, unsigned char>);
// Ten characters and the terminating zero.
static_assert(OK_MAX_SERIALNUMBER_LENGTH == 11);

// C enums, not scoped ones: their values convert to int without a cast.
static_assert(std::is_enum_v<ok_ErrorCode> && std::is_convertible_v<ok_ErrorCode, int>);
static_assert(std::is_enum_v<ok_BoardModel> && std::is_convertible_v<ok_BoardModel, int>);
static_assert(ok_brdUnknown == 0 && ok_brdXEM7310A75 == 43 && ok_brdXEM7310A200 == 44);

// The order is the test: the code at index i must equal -i. ok_FileError stands at index 7, so it
// must be -7.
constexpr int error_values[] = {
    ok_NoError,
    ok_Failed,
    ok_Timeout,
    ok_DoneNotHigh,
    ok_TransferError,
    ok_CommunicationError,
    ok_InvalidBitstream,
    ok_FileError,
    ok_DeviceNotOpen,
    ok_InvalidEndpoint,
    ok_InvalidBlockSize,
    ok_I2CRestrictedAddress,
    ok_I2CBitError,
    ok_I2CNack,
    ok_I2CUnknownStatus,
    ok_UnsupportedFeature,
    ok_FIFOUnderflow,
    ok_FIFOOverflow,
    ok_DataAlignmentError,
    ok_InvalidResetProfile,
    ok_InvalidParameter,
};
// Runs at compile time, and one code out of place makes the assertion below fail.
constexpr bool errors_count_down()
{
    for (int i = 0; i < static_cast<int>(std::size(error_values)); ++i) {
        if (error_values[i] != -i) return false;
    }
    return true;
}
// The count is checked too, because a list cut short at its end would still count down correctly.
static_assert(std::size(error_values) == 21 && errors_count_down(), "ok_NoError is 0, then -1 down to -20");

// The flat calls this program makes, each with the SDK's exact function type.
static_assert(std::is_same_v<decltype(okFrontPanel_Construct), H()>);
// Comparing whole function types is stricter than calling: an int parameter widened to long would
// still accept the calls but fails here.
static_assert(std::is_same_v<decltype(okFrontPanel_Destruct), void(H)>);
static_assert(std::is_same_v<decltype(okFrontPanel_GetDeviceCount), int(H)>);
static_assert(std::is_same_v<decltype(okFrontPanel_GetDeviceListModel), ok_BoardModel(H, int)>);
static_assert(std::is_same_v<decltype(okFrontPanel_GetDeviceListSerial), void(H, int, char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_OpenBySerial), ok_ErrorCode(H, const char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_ResetFPGA), ok_ErrorCode(H)>);
static_assert(std::is_same_v<decltype(okFrontPanel_ConfigureFPGA), ok_ErrorCode(H, const char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_IsFrontPanelEnabled), Bool(H)>);
static_assert(std::is_same_v<decltype(okFrontPanel_UpdateWireIns), ok_ErrorCode(H)>);
// Value and mask are unsigned long, which is 64 bits wide on 64-bit Linux and 32 on Windows. The
// class method further down takes UINT32 instead.
static_assert(
    std::is_same_v<decltype(okFrontPanel_SetWireInValue), ok_ErrorCode(H, int, unsigned long, unsigned long)>);
static_assert(std::is_same_v<decltype(okFrontPanel_UpdateWireOuts), ok_ErrorCode(H)>);
static_assert(std::is_same_v<decltype(okFrontPanel_GetWireOutValue), unsigned long(H, int)>);
static_assert(std::is_same_v<decltype(okFrontPanel_ActivateTriggerIn), ok_ErrorCode(H, int, int)>);
// The buffer is not const even for writing, and the result is a long, not an ok_ErrorCode.
static_assert(std::is_same_v<decltype(okFrontPanel_WriteToPipeIn), long(H, int, long, unsigned char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_ReadFromPipeOut), long(H, int, long, unsigned char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_WriteToBlockPipeIn), long(H, int, int, long, unsigned char*)>);
static_assert(std::is_same_v<decltype(okFrontPanel_ReadFromBlockPipeOut), long(H, int, int, long, unsigned char*)>);

// The owner class: the public handle h, reachable unqualified too, with the SDK's nested enums.
static_assert(std::is_same_v<okCFrontPanel, OpalKellyLegacy::okCFrontPanel>);
// decltype of a member named this way gives its declared type without needing an object.
static_assert(std::is_same_v<decltype(okCFrontPanel::h), okFrontPanel_HANDLE>);
static_assert(std::is_default_constructible_v<okCFrontPanel>);
static_assert(okCFrontPanel::brdXEM7310A75 == 43 && okCFrontPanel::NoError == 0 && okCFrontPanel::FileError == -7 &&
              okCFrontPanel::InvalidParameter == -20);
// A pointer to member pins the return type, the parameters and the lack of const. It also needs a
// single method of that name, since an overload set has no one type for decltype.
static_assert(std::is_same_v<decltype(&okCFrontPanel::SetWireInValue),
                             okCFrontPanel::ErrorCode (okCFrontPanel::*)(int, UINT32, UINT32)>);
// Reading returns unsigned long although writing takes UINT32, so the two are checked apart.
static_assert(std::is_same_v<decltype(&okCFrontPanel::GetWireOutValue), unsigned long (okCFrontPanel::*)(int)>);
static_assert(
    std::is_same_v<decltype(&okCFrontPanel::WriteToPipeIn), long (okCFrontPanel::*)(int, long, unsigned char*)>);

}  // namespace
