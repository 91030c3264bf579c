// The one simulator-only symbol every build exports, so that a program can tell at run time
// that the FrontPanel it loaded is this simulator.
#include "okFrontPanel.h"

extern "C" OK_API int okFrontPanelSim_Identify(void);

extern "C" int okFrontPanelSim_Identify(void) { return 1; }
