// The FrontPanel C interface, answered by the simulator.
#include "okFrontPanel.h"

#include "Simulator.h"

using fpsim::Simulator;

namespace {
Simulator& sim()
{
    return Simulator::instance();
}
}  // namespace

extern "C" {

okFrontPanel_HANDLE okFrontPanel_Construct(void)
{
    return sim().construct();
}

void okFrontPanel_Destruct(okFrontPanel_HANDLE hnd)
{
    sim().destruct(hnd);
}

int okFrontPanel_GetDeviceCount(okFrontPanel_HANDLE hnd)
{
    return sim().device_count(hnd);
}

ok_BoardModel okFrontPanel_GetDeviceListModel(okFrontPanel_HANDLE hnd, int num)
{
    return sim().device_list_model(hnd, num);
}

void okFrontPanel_GetDeviceListSerial(okFrontPanel_HANDLE hnd, int num, char* buf)
{
    sim().device_list_serial(hnd, num, buf);
}

ok_ErrorCode okFrontPanel_OpenBySerial(okFrontPanel_HANDLE hnd, const char* serial)
{
    return sim().open_by_serial(hnd, serial);
}

ok_ErrorCode okFrontPanel_ResetFPGA(okFrontPanel_HANDLE hnd)
{
    return sim().reset_fpga(hnd);
}

ok_ErrorCode okFrontPanel_ConfigureFPGA(okFrontPanel_HANDLE hnd, const char* strFilename)
{
    return sim().configure_fpga(hnd, strFilename);
}

Bool okFrontPanel_IsFrontPanelEnabled(okFrontPanel_HANDLE hnd)
{
    return sim().is_frontpanel_enabled(hnd);
}

ok_ErrorCode okFrontPanel_SetWireInValue(okFrontPanel_HANDLE hnd, int ep, unsigned int val, unsigned int mask)
{
    return sim().set_wire_in(hnd, ep, val, mask);
}

ok_ErrorCode okFrontPanel_UpdateWireIns(okFrontPanel_HANDLE hnd)
{
    return sim().update_wire_ins(hnd);
}

ok_ErrorCode okFrontPanel_UpdateWireOuts(okFrontPanel_HANDLE hnd)
{
    return sim().update_wire_outs(hnd);
}

unsigned int okFrontPanel_GetWireOutValue(okFrontPanel_HANDLE hnd, int epAddr)
{
    return sim().wire_out(hnd, epAddr);
}

ok_ErrorCode okFrontPanel_ActivateTriggerIn(okFrontPanel_HANDLE hnd, int epAddr, int bit)
{
    return sim().activate_trigger_in(hnd, epAddr, bit);
}

long okFrontPanel_WriteToPipeIn(okFrontPanel_HANDLE hnd, int epAddr, long length, const unsigned char* data)
{
    return sim().write_pipe(hnd, epAddr, std::nullopt, length, data);
}

long okFrontPanel_WriteToBlockPipeIn(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                     const unsigned char* data)
{
    return sim().write_pipe(hnd, epAddr, blockSize, length, data);
}

long okFrontPanel_ReadFromPipeOut(okFrontPanel_HANDLE hnd, int epAddr, long length, unsigned char* data)
{
    return sim().read_pipe(hnd, epAddr, std::nullopt, length, data);
}

long okFrontPanel_ReadFromBlockPipeOut(okFrontPanel_HANDLE hnd, int epAddr, int blockSize, long length,
                                       unsigned char* data)
{
    return sim().read_pipe(hnd, epAddr, blockSize, length, data);
}

}  // extern "C"
