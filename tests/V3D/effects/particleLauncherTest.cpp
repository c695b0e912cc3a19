// Particles as a player sees them: the launcher, run on a script outside the tree, serves a mission with a
// placed emitter node to its own client over a local connection, and the play view draws the client's
// emitter through the game's render pass and particle shaders. The lit pixels of the frame "screenShot"
// saves are exactly the square the camera projects the particles to, whether the particle bin draws them
// whole or at a quarter of the resolution and lays them over the scene.
#include "support/launcherScript.h"
#include "support/xvfbServer.h"

#include <filesystem>
#include <sstream>
#include <string>

namespace
{
   const char* const ShotScript = SKELMORE_TEST_SOURCE_DIR "/V3D/effects/particleShot.py";

   /// The mission: the camera object is a bare GameBase, which looks from the origin along +y with a 90
   /// degree field of view; the node stands 10 units ahead, 1.5 to the right and 2 up, and its particles
   /// (green, 1 unit wide) stay where they are born.
   std::string mission(const std::string& texture, const std::string& lighting, int highResOnly,
                       const std::string& shot)
   {
      std::string script = R"(
exec("scripts/shaders.cs");
exec("scripts/renderManager.cs");
exec("materials/warningMaterial.cs");
exec("materials/shadowMaterials.cs");
exec("materials/lightMaterials.cs");
exec("materials/projectedShadowMaterial.cs");
exec("scripts/basicLighting.cs");
function onDataBlockObjectReceived(%index, %total) {}
function onGhostAlwaysStarted(%count) {}
function onGhostAlwaysObjectReceived() {}
new GuiControlProfile(GuiDefaultProfile) { fontType = "DejaVu Sans"; fontSize = 14; };
new GuiControlProfile(GuiTooltipProfile);
new GuiCanvas(Canvas);
datablock ParticleData(StillParticle) {
   textureName = "@TEXTURE@"; lifetimeMS = 100000; gravityCoefficient = 0; inheritedVelFactor = 0;
   colors[0] = "0 1 0 1"; colors[1] = "0 1 0 1"; colors[2] = "0 1 0 1"; colors[3] = "0 1 0 1";
   sizes[0] = 1; sizes[1] = 1; sizes[2] = 1; sizes[3] = 1; };
datablock ParticleEmitterData(StillEmitter) {
   particles = "StillParticle"; ejectionPeriodMS = 50; ejectionVelocity = 0; velocityVariance = 0;
   blendStyle = ADDITIVE; highResOnly = @HIGHRES@; };
datablock ParticleEmitterNodeData(StillNodeData) { timeMultiple = 1; };
new SimGroup(MissionGroup) {
   new ParticleEmitterNode(Still) { dataBlock = StillNodeData; emitter = StillEmitter; position = "1.5 10 2"; };
};
$eye = new GameBase(Eye);
new SimGroup(ClientMissionCleanup);
function GameConnection::onConnect(%client) { %client.transmitDataBlocks(1); }
function GameConnection::onDataBlocksDone(%client, %sequence)
{
   %client.setCameraObject($eye);
   %client.activateGhosting();
}
new GameConnection(ServerConnection);
ServerConnection.connectLocal();
if ("@LIGHTING@" !$= "" && !setLightManager("@LIGHTING@"))
   echo("no lighting mode @LIGHTING@");
Canvas.setContent(new GameTSCtrl() { profile = GuiDefaultProfile; extent = "800 600"; });
// The shot a little after the client's emitter exists: joining takes a varying number of frames.
function shootOnceEmitting(%tries)
{
   if (ClientMissionCleanup.getCount() > 0)
   {
      schedule(400, 0, screenShot, "@SHOT@", "PNG");
      schedule(800, 0, quit);
   }
   else if (%tries > 200)
   {
      echo("no emitter reached the client");
      quit();
   }
   else
      schedule(50, 0, shootOnceEmitting, %tries + 1);
}
shootOnceEmitting(0);
)";
      auto replace = [&](const std::string& key, const std::string& value) {
         for (size_t at; (at = script.find(key)) != std::string::npos;)
            script.replace(at, key.size(), value);
      };
      replace("@TEXTURE@", texture);
      replace("@HIGHRES@", std::to_string(highResOnly));
      replace("@LIGHTING@", lighting);
      replace("@SHOT@", shot);
      return script;
   }

   struct ShotCase
   {
      const char* name;
      const char* lighting;
      int highResOnly;
      int tolerance; ///< pixels the lit box may stray: a quarter-resolution texel is 4 pixels
   };
}

TEST(ParticlesOnScreen, ThePlayViewLightsTheSquareTheParticlesProjectTo)
{
   SKELMORE_REQUIRE_XVFB();
   fstest::TempDir files;
   const std::string texture = files / "white.png";
   ASSERT_EQ(runTool({"/usr/bin/python3", ShotScript, "texture", texture}).exitCode, 0);

   // 800 x 600 with a 90 degree field of view: 400 pixels a unit at depth 1. The point (1.5, 10, 2) lands at
   // (460, 220), and the 1-unit quad covers 40 pixels about it.
   const int left = 440, top = 200, right = 479, bottom = 239;
   const ShotCase cases[] = {
      {"no lighting mode, drawn whole by the translucent bin", "", 1, 1},
      {"Basic Lighting, drawn whole", "Basic Lighting", 1, 1},
      {"Advanced Lighting, at a quarter of the resolution and laid over the scene", "Advanced Lighting", 0, 4},
   };
   int index = 0;
   for (const ShotCase& c : cases)
   {
      SCOPED_TRACE(c.name);
      const std::string shot = files / ("shot" + std::to_string(index++) + ".png");
      const launchertest::ScriptRun run =
         launchertest::runScript(mission(texture, c.lighting, c.highResOnly, shot), 30, false);
      EXPECT_EQ(run.exitCode, 0) << run.output;
      EXPECT_EQ(run.output.find("rror"), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("no lighting mode"), std::string::npos) << run.output;
      EXPECT_EQ(run.output.find("no emitter"), std::string::npos) << run.output;
      ASSERT_TRUE(std::filesystem::exists(shot)) << run.output;

      const ToolResult lit = runTool({"/usr/bin/python3", ShotScript, "lit", shot});
      ASSERT_EQ(lit.exitCode, 0);
      std::istringstream in(lit.output);
      int width = 0, height = 0;
      in >> width >> height;
      EXPECT_EQ(width, 800);
      EXPECT_EQ(height, 600);
      int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
      in >> x0 >> y0 >> x1 >> y1;
      ASSERT_FALSE(in.fail()) << "nothing lit: " << lit.output << run.output;
      EXPECT_NEAR(x0, left, c.tolerance);
      EXPECT_NEAR(y0, top, c.tolerance);
      EXPECT_NEAR(x1, right, c.tolerance);
      EXPECT_NEAR(y1, bottom, c.tolerance);
   }
}
