// The environment of most script tests: nothing beyond what the runner brings up itself.
#include "scriptEnvironment.h"

void ScriptEnvironment::setUp() {}

void ScriptEnvironment::tearDown() {}
