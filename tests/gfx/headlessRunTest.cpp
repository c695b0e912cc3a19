// The engine run without a renderer, as a dedicated server runs: the stand-alone program makes the null
// device from script and the script's graphics objects work on it.
#include "app/launcherRun.h"

#include <string>
#include <vector>

namespace
{
   // The loop leaves the index of the last null adapter in %null for the lines after it. The cube
   // face names a missing image on purpose: the failure has to be reported while the run carries
   // on. The second createNullDevice() call must keep the first device, as only one "Attempting to
   // create" line is expected.
   const char* const HeadlessScript = R"(enableWinConsole(true);
echo("before: " @ getDisplayDeviceInformation());
GFXInit::createNullDevice();
echo("device: " @ getDisplayDeviceInformation());
for (%i = 0; %i < GFXInit::getAdapterCount(); %i++)
   if (GFXInit::getAdapterType(%i) $= "NullDevice")
      %null = %i;
echo("adapter: " @ GFXInit::getAdapterName(%null) SPC "/" SPC GFXInit::getAdapterType(%null)
     SPC GFXInit::getAdapterShaderModel(%null));
echo("mode: " @ GFXInit::getAdapterMode(%null, 0));
echo("pixel shaders: " @ getPixelShaderVersion());
new GFXSamplerStateData(PointSampler) { magFilter = "GFXTextureFilterPoint"; };
new GFXStateBlockData(Blended) { samplersDefined = true; samplerStates[2] = PointSampler; zBias = 1.5; };
echo("state block: " @ Blended.samplerStates[2] SPC Blended.zBias);
new CubemapData(Sky) { cubeFace[0] = "sky/missing.png"; };
Sky.updateFaces();
GFXInit::createNullDevice();
echo("again: " @ getDisplayDeviceInformation());
quit();
)";
}

class HeadlessRun : public LauncherRun
{
};

TEST_F(HeadlessRun, TheNullDeviceServesScriptsWithoutARenderer)
{
   write("main.cs", HeadlessScript);
   const ToolResult result = run({"main.cs"});
   // The failed cube map must not affect the exit code.
   EXPECT_EQ(result.exitCode, 0) << result.errors;

   std::vector<std::string> got;
   // Lines are gathered prefix by prefix and not in the order they were printed, and output that
   // matches no prefix is ignored. So the "Attempting" line comes near the end of the list
   // although the device is made early in the script.
   for (const char* prefix : {"before: ", "device: ", "adapter: ", "mode: ", "pixel shaders: ", "state block: ",
                              "again: ", "Attempting to create GFX device", "CubemapData::"})
   {
      const std::vector<std::string> lines = linesStartingWith(result.output, prefix);
      got.insert(got.end(), lines.begin(), lines.end());
   }
   const std::vector<std::string> expected = {
      "before: (no device)",
      "device: GFX Null Device",
      "adapter: GFX Null Device / NullDevice 0",
      "mode: 800 600 false 32 60 0",
      "pixel shaders: 0",
      "state block: PointSampler 1.5",
      "again: GFX Null Device",
      "Attempting to create GFX device: GFX Null Device",
      // The face names the file as the script gave it.
      "CubemapData::createMap - Failed to load texture 'sky/missing.png'",
   };
   EXPECT_EQ(got, expected) << result.output << result.errors;
}
