// Replays the saved corpus and crash inputs of the plug-in bridge's fuzz target.
#include "../../fuzz/pluginBridgeTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, PluginBridgeInputs)
{
   fuzzReplay::replay("pluginbridge", fuzzPluginBridgeTarget, 8);
}
