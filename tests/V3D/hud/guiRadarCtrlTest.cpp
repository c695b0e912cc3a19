// The radar: its heading and map fan against hudPixels.py's own maths, blips drawn for real where python
// puts them (or not at all), the frame rule, the range's debug line and the textures' life with wake
// and sleep.
#include "hudFixture.h"

#include "../../console/consoleCapture.h"
#include "V3D/hud/guiRadarCtrl.h"
#include "sceneGraph/objectTypes.h"

#include <cstdio>
#include <sstream>

using namespace hudtest;

namespace
{
   // The reference side of the comparisons: the same script that reads the frames also works out
   // headings, fan vertices and blip corners, independently of the control's code.
   std::string python(const std::vector<std::string>& args)
   {
      return guitest::runTestPython("V3D/hud/hudPixels.py", args);
   }

   // Regions go to the script as left, top, width and height, whereas its answers give inclusive
   // corners, so a 14-pixel blip starting at 157 ends at 170.
   std::string rect(S32 x, S32 y, S32 w, S32 h)
   {
      return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
   }

   // Six significant digits, used both for the script's arguments and to bring two floats to the
   // same text before comparing them.
   std::string number(F32 value)
   {
      char text[32];
      std::snprintf(text, sizeof(text), "%g", value);
      return text;
   }

   class GuiRadarTest : public HudTest
   {
   protected:
      void SetUp() override
      {
         HudTest::SetUp();
         // A fatal failure or skip in the base only returns from the base's own SetUp, so it has
         // to be checked here before going on.
         if (IsSkipped() || HasFatalFailure())
            return;
         // White, red and blue images let a test tell friend, enemy and face apart by colour
         // alone.
         ASSERT_EQ(python({"png", host("friend.png"), "14", "14", "ffffffff"}), "");
         ASSERT_EQ(python({"png", host("enemy.png"), "14", "14", "ff0000ff"}), "");
         ASSERT_EQ(python({"png", host("face.png"), "16", "16", "0000ffff"}), "");
      }
      /// A 128 x 128 radar at (100, 100) with only blips (unless fields say otherwise).
      void addRadar(const std::string& fields = "")
      {
         // The caller's fields come last in the block so that they override the defaults, as
         // "profile = RadarFrame;" does. The objects have fixed names, so all three must be
         // deleted before calling this again in one test.
         add("new GuiControlProfile(RadarPlain : HudText) { border = 0; borderColor = \"255 255 0 255\"; };"
             "new GuiControlProfile(RadarFrame : RadarPlain) { border = 1; };"
             "new GuiRadarCtrl(Radar) { profile = RadarPlain; position = \"100 100\"; extent = \"128 128\";"
             "   RadarBitmap = \"\"; CompassBitmap = \"\"; MapBitmap = \"\"; blip_friends = \"" +
             host("friend.png") + "\"; blip_enemies = \"" + host("enemy.png") + "\"; " + fields +
             " }; View.add(Radar);");
      }
   };
}

TEST(GuiRadarHeading, MatchesPython)
{
   // Both directions of each axis, the four diagonals, and slanted vectors, one of them barely off
   // an axis.
   const Point2F cases[] = {{0, -1}, {0, 1}, {1, 0},  {-1, 0},  {1, -1},  {1, 1},
                            {-1, 1}, {-1, -1}, {3, -4}, {-0.5f, 7}, {2, 0.001f}, {-3, -0.25f}};
   for (const Point2F& c : cases)
      EXPECT_EQ(number(GuiRadarCtrl::compassHeading(c.x, c.y)),
                number(std::stof(python({"heading", number(c.x), number(c.y)}))))
         << c.x << " " << c.y;
   // A zero vector has no direction, and -1 marks that.
   EXPECT_EQ(GuiRadarCtrl::compassHeading(0, 0), -1.0f);
}

TEST(GuiRadarMap, TheFanMatchesPython)
{
   const struct
   {
      F32 width, heading;
      Point3F player;
      Point2F texture;
   } cases[] = {{128, 0, {0, 0, 0}, {256, 256}}, {128, 30, {80, -40, 5}, {256, 128}}, {64, 275, {-900, 12, 0}, {512, 512}}};
   for (const auto& c : cases)
   {
      GuiRadarCtrl::FanVertex fan[10];
      // 164 is the centre of a 128-pixel radar placed at 100: 100 + 128 / 2.
      GuiRadarCtrl::mapFan(c.width, Point2F(164, 164), c.heading, c.player, c.texture, fan);
      std::istringstream expected(python({"fan", number(c.width), "164", "164", number(c.heading), number(c.player.x),
                                          number(c.player.y), number(c.texture.x), number(c.texture.y)}));
      for (const GuiRadarCtrl::FanVertex& vertex : fan)
      {
         F32 x, y, u, v;
         char comma;
         // Each vertex reads as "x,y,u,v"; the extraction skips the whitespace between vertices.
         expected >> x >> comma >> y >> comma >> u >> comma >> v;
         // Positions get the looser tolerance because neighbouring floats near 164 are already
         // about 1.5e-5 apart.
         EXPECT_NEAR(vertex.position.x, x, 1e-3f);
         EXPECT_NEAR(vertex.position.y, y, 1e-3f);
         EXPECT_NEAR(vertex.texCoord.x, u, 1e-5f);
         EXPECT_NEAR(vertex.texCoord.y, v, 1e-5f);
      }
   }
}

TEST_F(GuiRadarTest, PlayersInRangeGetBlipsWherePythonPutsThem)
{
   // With the control object at the origin, a case's position is also its offset from the radar's
   // centre.
   HudShape* me = place(Point3F(0, 0, 0), 1.0f, PlayerObjectType);
   control(me);
   addRadar();
   // The range in force is 100: (-60, 80) lies exactly 100 away and is still drawn, while 101 is
   // not. Teams 2 and 3 both count as enemies of team 1, but team 0 gets no blip.
   const struct
   {
      const char* what;
      Point3F at;
      F32 team;
      U32 types;
      const char* colour; ///< "" for no blip
   } cases[] = {
      {"a friend 50 ahead, 32 pixels above the centre", {0, 50, 0}, 1, PlayerObjectType, "ffffff"},
      {"an enemy off to the side", {30, -40, 0}, 2, PlayerObjectType, "ff0000"},
      {"an enemy at the edge of the range", {-60, 80, 0}, 3, PlayerObjectType, "ff0000"},
      {"a player of team 0", {0, 50, 0}, 0, PlayerObjectType, ""},
      {"a player on the control object", {0, 0, 0}, 1, PlayerObjectType, ""},
      {"a player beyond the range", {0, 101, 0}, 1, PlayerObjectType, ""},
      {"a shape that is no player", {0, 50, 0}, 1, 0, ""},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      HudShape* other = place(c.at, c.team, c.types);
      const std::string drawn = pixels({rect(0, 0, 640, 480)});
      if (!c.colour[0])
         EXPECT_EQ(drawn, "none");
      else
      {
         S32 x = 0, y = 0;
         ASSERT_EQ(std::sscanf(python({"blip", "100", "128", "128", number(c.at.x), number(c.at.y), "0"}).c_str(),
                               "%d,%d", &x, &y),
                   2);
         // The script's corner is relative to the control, hence the added 100. The far corner is
         // inclusive, 13 further on for a 14-pixel image: an answer of 57,25 expects
         // 157,125,170,138.
         EXPECT_EQ(drawn, std::to_string(100 + x) + "," + std::to_string(100 + y) + "," + std::to_string(113 + x) +
                             "," + std::to_string(113 + y) + ":" + c.colour);
      }
      // The whole screen is read each time, so a shape left over would add its blip to the next
      // case.
      other->deleteObject();
   }
}

TEST_F(GuiRadarTest, TheFrameNeedsABorderOnlyWhenAFaceIsLoaded)
{
   control(place(Point3F(0, 0, 0), 1.0f, PlayerObjectType));
   // The frame is yellow, the face blue; the frame goes over the face.
   const struct
   {
      const char* fields;
      const char* corner;
   } cases[] = {
      {"ShowFrame = 0;", "none"},
      {"ShowFrame = 1;", "ffff00"},
      {"ShowFrame = 1; profile = RadarFrame;", "ffff00"},
      {"ShowFrame = 1; RadarBitmap = \"%face\";", "0000ff"},
      {"ShowFrame = 1; RadarBitmap = \"%face\"; ShowRadar = 0;", "none"},
      {"ShowFrame = 1; RadarBitmap = \"%face\"; profile = RadarFrame;", "ffff00"},
      {"ShowFrame = 1; RadarBitmap = \"%face\"; profile = RadarFrame; ShowRadar = 0;", "ffff00"},
   };
   for (const auto& c : cases)
   {
      std::string fields = c.fields;
      // The image's path is only known at run time, so the table holds a placeholder.
      const size_t at = fields.find("%face");
      if (at != std::string::npos)
         fields.replace(at, 5, host("face.png"));
      SCOPED_TRACE(fields);
      addRadar(fields);
      // The corner pixel belongs to both the face and the frame, so its colour shows which was
      // drawn last.
      const std::string corner = pixels({rect(100, 100, 1, 1)});
      EXPECT_EQ(corner == "none" ? corner : corner.substr(corner.find(':') + 1), c.corner);
      // Frees the names for the next case's addRadar.
      eval("Radar.delete(); RadarFrame.delete(); RadarPlain.delete();");
   }
}

TEST_F(GuiRadarTest, SetRadarRangePrintsItsLineEveryTime)
{
   addRadar();
   ConsoleCapture capture;
   // The second call sets the value already in force, and must still print.
   eval("Radar.setRadarRange(50); Radar.setRadarRange(50);");
   size_t lines = 0;
   for (const std::string& line : capture.texts())
      lines += line == "Object->SetRadius = 50.000000";
   EXPECT_EQ(lines, 2u);
   EXPECT_EQ(eval("return Radar.RadarRange;"), "50");
}

TEST_F(GuiRadarTest, TheTexturesAreLoadedOnWakeAndReleasedOnSleep)
{
   addRadar("RadarBitmap = \"" + host("face.png") + "\"; CompassBitmap = \"" + host("face.png") + "\"; MapBitmap = \"" +
            host("face.png") + "\";");
   auto* radar = guitest::object<GuiRadarCtrl>("Radar");
   ASSERT_NE(radar, nullptr);
   EXPECT_TRUE(radar->holdsAnyTexture());
   // Replacing the canvas's content puts the radar to sleep without deleting it, so the pointer
   // stays valid for the checks below.
   eval("new GuiControl(Elsewhere) { profile = HudText; extent = \"640 480\"; }; Canvas.setContent(Elsewhere);");
   EXPECT_FALSE(radar->isAwake());
   EXPECT_FALSE(radar->holdsAnyTexture()) << "all six go with sleep";
   eval("Canvas.setContent(View);");
   EXPECT_TRUE(radar->holdsAnyTexture());
}
