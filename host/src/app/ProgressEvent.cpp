/*
 * Turns the schedule's progress reports into page events: the listener registered here owns the
 * raiser, so it stays usable after raise_progress returns, and sends each report as JSON.
 */
#include "ProgressEvent.h"

#include <utility>

namespace tessaro {

nlohmann::json progress_json(const InventoryProgress& told)
{
    return {{"fpga_serial", told.progress.fpga_serial},
            {"inventory", told.inventory},
            {"module", told.progress.module},
            {"modules", told.progress.modules}};
}

void raise_progress(InventorySchedule& schedule, PageEventRaiser raise)
{
    schedule.listen(
        [raise = std::move(raise)](const InventoryProgress& told) { raise(progress_event, progress_json(told)); });
}

}  // namespace tessaro
