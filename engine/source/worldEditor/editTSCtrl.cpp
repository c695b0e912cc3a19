// The process-wide editing flag.
#include "worldEditor/editTSCtrl.h"

bool gEditingMission = false;
