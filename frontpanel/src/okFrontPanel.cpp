// The FrontPanel C interface, answered by the simulator.
#include "okFrontPanel.h"

#include "Simulator.h"
#include "okFrontPanelSim.h"

using fpsim::Simulator;

namespace {
Simulator& sim()
{
    return Simulator::instance();
}
}  // namespace

extern "C" {

OK_SIM_API okFrontPanel_HANDLE okFrontPanel_Construct(void)
{
    // The simulator owns the object. Without a matching okFrontPanel_Destruct it stays live, and
    // so does its module in the open count.
    return sim().construct();
}

OK_SIM_API void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd)
{
    // Also closes the module still held. A null handle or one already destroyed is ignored.
    sim().destruct(hnd);
}

OK_SIM_API int okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd)
{
    // Call it before the two list calls below: they read the listing it stores and do not load the
    // scenario themselves.
    return sim().device_count(hnd);
}

OK_SIM_API ok_BoardModel okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num)
{
    return sim().device_list_model(hnd, num);
}

OK_SIM_API void okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf)
{
    // buf needs room for OK_MAX_SERIALNUMBER_LENGTH bytes. An unknown handle leaves it unwritten.
    sim().device_list_serial(hnd, num, buf);
}

OK_SIM_API ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial)
{
    return sim().open_by_serial(hnd, serial);
}

OK_SIM_API ok_ErrorCode okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd)
{
    return sim().reset_fpga(hnd);
}

OK_SIM_API ok_ErrorCode okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename)
{
    // Blocks the calling thread for the module's configure_ms before the file is checked.
    return sim().configure_fpga(hnd, strFilename);
}

OK_SIM_API Bool okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd)
{
    // Gives 1 only after a successful load, so ask after okFrontPanel_ConfigureFPGA.
    return sim().is_frontpanel_enabled(hnd);
}

OK_SIM_API ok_ErrorCode okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned long val,
                                                    unsigned long mask)
{
    // Wire-ins are 32 bits wide; the SDK passes them in an unsigned long.
    return sim().set_wire_in(hnd, ep, static_cast<std::uint32_t>(val), static_cast<std::uint32_t>(mask));
}

OK_SIM_API ok_ErrorCode okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd)
{
    // okFrontPanel_SetWireInValue only stages values; this call stands for their transfer.
    return sim().update_wire_ins(hnd);
}

OK_SIM_API ok_ErrorCode okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd)
{
    return sim().update_wire_outs(hnd);
}

OK_SIM_API unsigned long okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr)
{
    // Call okFrontPanel_UpdateWireOuts first, since this reads its last snapshot.
    return sim().wire_out(hnd, epAddr);
}

OK_SIM_API ok_ErrorCode okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit)
{
    return sim().activate_trigger_in(hnd, epAddr, bit);
}

OK_SIM_API long okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data)
{
    // std::nullopt marks a plain transfer, which skips the block size check.
    return sim().write_pipe(hnd, epAddr, std::nullopt, length, data);
}

OK_SIM_API long okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                                unsigned char* data)
{
    // blockSize always fills the optional, even when it is 0, so a zero is refused with
    // ok_InvalidBlockSize and not taken for a plain transfer.
    return sim().write_pipe(hnd, epAddr, blockSize, length, data);
}

OK_SIM_API long okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data)
{
    return sim().read_pipe(hnd, epAddr, std::nullopt, length, data);
}

OK_SIM_API long okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                                  unsigned char* data)
{
    // Nothing is written to data unless all checks pass.
    return sim().read_pipe(hnd, epAddr, blockSize, length, data);
}

}  // extern "C"
