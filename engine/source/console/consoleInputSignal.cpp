// The console input signal's one instance.
#include "console/consoleInputSignal.h"

Con::ConsoleInputSignal Con::consoleInputSignal;
