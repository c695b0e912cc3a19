// The HUD controls drawn for real over the play view: the clock's times and centred text, the health
// bar's size, direction and pulse, the cross-hair's gate, the names and damage bars of the shapes in
// view, and the speedometer's needle. Rectangles come from hudPixels.py, which reads the frames and works
// out the bars on its own.
#include "hudFixture.h"

#include "V3D/hud/guiClockHud.h"
#include "V3D/hud/guiShapeNameHud.h"
#include "V3D/hud/guiSpeedometerHud.h"
#include "platform/platformTime.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"

#include <cmath>
#include <cstdio>
#include <sstream>

using namespace hudtest;

namespace
{
   /// A box on the client's side that every ray through it hits.
   class HudWall : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      HudWall()
      {
         mTypeMask = StaticObjectType;
         mObjBox = Box3F(-2.0f, -0.1f, -2.0f, 2.0f, 0.1f, 2.0f);
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F&, const Point3F&, RayInfo* info) override
      {
         info->t = 0.5f;
         info->object = this;
         return true;
      }
   };

   std::string rect(S32 x, S32 y, S32 w, S32 h)
   {
      return std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) + "," + std::to_string(h);
   }

   /// The largest value of a channel ("rrggbb", 0 red, 1 green, 2 blue) in a hudPixels.py answer word.
   int channel(const std::string& word, int which)
   {
      const size_t colon = word.find(':');
      return colon == std::string::npos ? 0 : std::stoi(word.substr(colon + 1 + 2 * which, 2), nullptr, 16);
   }

   std::vector<std::string> words(const std::string& line)
   {
      std::istringstream in(line);
      std::vector<std::string> out;
      for (std::string word; in >> word;)
         out.push_back(word);
      return out;
   }

   /// Moves the virtual clock forward until its milliseconds modulo period equal residue.
   void virtualClockTo(U32 period, U32 residue)
   {
      const U32 now = Platform::getVirtualMilliseconds() % period;
      Platform::advanceTime((residue + period - now) % period);
   }

   typedef HudTest GuiHudTest;
}

TEST(GuiClockHudText, DropsTheHours)
{
   const struct
   {
      F32 seconds;
      const char* text;
   } cases[] = {{3725.0f, "02:05"}, {59.9f, "00:59"}, {0.0f, "00:00"}, {3599.0f, "59:59"}, {7260.0f, "01:00"}};
   for (const auto& c : cases)
      EXPECT_STREQ(GuiClockHud::formatTime(c.seconds).utf8(), c.text) << c.seconds;
}

TEST_F(GuiHudTest, TheClockCountsDownToZeroAndItsElapsedTimeStopsAtTheMaximum)
{
   add("new GuiClockHud(Clock) { profile = HudText; extent = \"100 20\"; }; View.add(Clock);");
   eval("Clock.setTime(10);");
   Platform::advanceTime(5000);
   EXPECT_EQ(eval("return Clock.getTime();"), "15");

   eval("Clock.setMaxTime(60);");
   const struct
   {
      U32 advance;
      const char* remaining;
      const char* elapsed;
   } steps[] = {{0, "60", "0"}, {30000, "30", "30"}, {29500, "0.5", "59.5"}, {500, "0", "60"}, {90000, "0", "60"}};
   for (const auto& s : steps)
   {
      Platform::advanceTime(s.advance);
      EXPECT_EQ(eval("return Clock.getRemainingTime();"), s.remaining) << s.advance;
      EXPECT_EQ(eval("return Clock.getElapsedTime();"), s.elapsed) << s.advance;
   }
}

TEST_F(GuiHudTest, TheClockTextIsCentredAndOverhangsEquallyWhenTooWide)
{
   // "mm:ss" is five solid glyphs 8 wide, 10 high from two rows below the top of the 16-row line.
   add("new GuiClockHud(Wide) { profile = HudText; position = \"100 100\"; extent = \"100 20\"; showFill = 0;"
       "   showFrame = 0; }; View.add(Wide);"
       "new GuiClockHud(Narrow) { profile = HudText; position = \"300 200\"; extent = \"20 20\"; showFill = 0;"
       "   showFrame = 0; textColor = \"1 0 0 1\"; }; View.add(Narrow);");
   eval("Wide.setTime(3725); Narrow.setTime(3725);");
   const std::vector<std::string> got = words(pixels({rect(0, 0, 640, 150), rect(200, 150, 200, 100)}));
   ASSERT_EQ(got.size(), 2u);
   EXPECT_EQ(got[0], "130,104,169,113:00ff00");
   // 10 pixels past each side of the 20-wide control, cut at the control's clip (one pixel wider).
   EXPECT_EQ(got[1], "300,204,320,213:ff0000");
}

TEST_F(GuiHudTest, TheClockFillsAndFramesItsRectangle)
{
   add("new GuiClockHud(Clock) { profile = HudText; position = \"100 100\"; extent = \"100 20\";"
       "   fillColor = \"0 0 1 1\"; textColor = \"0 0 0 0\"; }; View.add(Clock);");
   // The update rectangle a control is drawn with is a pixel wider and taller than the control.
   const std::vector<std::string> got = words(pixels({rect(0, 0, 640, 480), rect(101, 101, 99, 19)}));
   ASSERT_EQ(got.size(), 2u);
   EXPECT_EQ(got[0], "100,100,200,120:00ffff") << "blue fill, green frame";
   EXPECT_EQ(got[1], "101,101,199,119:0000ff") << "the frame is one pixel wide";
}

TEST_F(GuiHudTest, TheHealthBarShowsTheHealthAcrossOrUpwardsAndNothingWithoutAControlShape)
{
   HudShape* me = place(Point3F(0, 0, 0));
   add("new GuiHealthBarHud(Across) { profile = HudText; position = \"100 100\"; extent = \"100 20\";"
       "   showFill = 0; showFrame = 0; }; View.add(Across);"
       "new GuiHealthBarHud(Up) { profile = HudText; position = \"300 100\"; extent = \"20 100\";"
       "   showFill = 0; showFrame = 0; }; View.add(Up);");
   EXPECT_EQ(pixels({rect(0, 0, 640, 480)}), "none") << "no control object";

   control(me);
   me->setDamageLevel(0.75f);
   const std::vector<std::string> got = words(pixels({rect(0, 0, 250, 480), rect(250, 0, 390, 480)}));
   ASSERT_EQ(got.size(), 2u);
   const auto shifted = [](const std::string& bar, S32 x, S32 y) {
      S32 bx, by, bw, bh;
      std::sscanf(bar.c_str(), "%d,%d,%d,%d", &bx, &by, &bw, &bh);
      return std::to_string(x + bx) + "," + std::to_string(y + by) + "," + std::to_string(x + bx + bw - 1) + "," +
             std::to_string(y + by + bh - 1) + ":00ff00";
   };
   // The bars fill the update rectangle, a pixel wider and taller than the control.
   EXPECT_EQ(got[0], shifted(guitest::runTestPython("V3D/hud/hudPixels.py", {"bar", "101", "21", "0.25"}), 100, 100));
   EXPECT_EQ(got[1], shifted(guitest::runTestPython("V3D/hud/hudPixels.py", {"bar", "21", "101", "0.25"}), 300, 100));
   EXPECT_EQ(got[0], "100,100,124,120:00ff00") << "25 pixels wide";
   EXPECT_EQ(got[1], "300,176,320,200:00ff00") << "25 pixels high at the bottom";
}

TEST_F(GuiHudTest, BelowTheThresholdTheBarsAlphaRunsFromZeroToOneAndBackEachPulse)
{
   control(place(Point3F(0, 0, 0)));
   static_cast<ShapeBase*>(client->getControlObject())->setDamageLevel(0.75f);
   add("new GuiHealthBarHud(Bar) { profile = HudText; position = \"100 100\"; extent = \"100 20\"; showFill = 0;"
       "   showFrame = 0; pulseRate = 1000; pulseThreshold = 0.3; }; View.add(Bar);");
   const struct
   {
      U32 residue;
      const char* colour;
   } steps[] = {{0, "0 1 0 0"}, {250, "0 1 0 0.5"}, {500, "0 1 0 1"}, {750, "0 1 0 0.5"}, {900, "0 1 0 0.2"}};
   for (const auto& s : steps)
   {
      virtualClockTo(1000, s.residue);
      frame();
      EXPECT_EQ(eval("return Bar.damageFillColor;"), s.colour) << s.residue;
   }
   virtualClockTo(1000, 250);
   const std::string half = pixels({rect(100, 100, 100, 20)});
   EXPECT_NEAR(channel(half, 1), 128, 1) << half;

   eval("Bar.pulseThreshold = 0.2;");
   virtualClockTo(1000, 250);
   frame();
   EXPECT_EQ(eval("return Bar.damageFillColor;"), "0 1 0 1") << "above the threshold the bar is solid";
}

TEST_F(GuiHudTest, TheCrossHairShowsOnlyForPlayersAndVehicles)
{
   ASSERT_EQ(guitest::runTestPython("V3D/hud/hudPixels.py", {"square", host("cross.png"), "8"}), "");
   add("new GuiCrossHairHud(Cross) { profile = HudText; position = \"316 236\"; extent = \"8 8\";"
       "   bitmap = \"" + host("cross.png") + "\"; }; View.add(Cross);");
   EXPECT_EQ(pixels({rect(0, 0, 640, 480)}), "none") << "no control object";
   const struct
   {
      U32 types;
      bool drawn;
   } cases[] = {{0, false}, {PlayerObjectType, true}, {VehicleObjectType, true}, {StaticObjectType, false}};
   for (const auto& c : cases)
   {
      control(place(Point3F(0, 0, 0), 0.0f, c.types));
      EXPECT_EQ(pixels({rect(0, 0, 640, 480)}), c.drawn ? "316,236,323,243:ffffff" : "none") << c.types;
   }
}

namespace
{
   /// A named shape in front of a camera at the origin looking along +y (90 degrees wide on 640 x 480).
   struct NameCase
   {
      const char* what;
      Point3F at;
      F32 team;
      F32 damage;
      bool wall;
      ColorI name;     ///< the name's colour, black for no name
      F32 opacity;     ///< expected of the name's colour
      const char* bar; ///< the largest channel values in the damage bar's box, "" to leave it unchecked
   };

   void boxOf(const std::string& word, S32* box)
   {
      std::sscanf(word.c_str(), "%d,%d,%d,%d", &box[0], &box[1], &box[2], &box[3]);
   }
}

TEST_F(GuiHudTest, ShapesAreNamedByTeamDamageDistanceViewAndSight)
{
   HudShape* me = place(Point3F(0, 0, 0), 1.0f);
   control(me);
   add("new GuiShapeNameHud(Names) { profile = HudText; extent = \"640 480\"; showFill = 0; showFrame = 0; };"
       "View.add(Names);");
   const F32 off40 = std::tan(40.0f * 3.14159265f / 180.0f) * 10.0f;
   const F32 off50 = std::tan(50.0f * 3.14159265f / 180.0f) * 10.0f;
   const ColorI none(0, 0, 0), green(0, 255, 0), red(255, 0, 0);
   // The bars' fill colours keep the alpha of the bar drawn before, so the full-opacity cases come first.
   const NameCase cases[] = {
      {"a teammate within the fade distance", {0, 1.5f, 0}, 1, 0, false, green, 1, "ffff00"},
      {"a dying enemy, in its colours", {0, 1.5f, 0}, 2, 0.5f, false, red, 1, "ffff00"},
      {"a destroyed teammate: the bar is only its frame", {0, 1.5f, 0}, 1, 1, false, green, 1, "ff9900"},
      {"an enemy under half damage", {0, 1.5f, 0}, 2, 0.25f, false, none, 0, ""},
      {"a shape of no team is named, in the enemy colour", {0, 1.5f, 0}, 0, 0, false, red, 1, ""},
      {"a teammate beyond the visible distance", {0, 30, 0}, 1, 0, false, none, 0, ""},
      {"a teammate fading at 19", {0, 19, 0}, 1, 0, false, green, (20.0f - 19.0f) / 18.0f, ""},
      // Within half the field of view of the view's direction, by the cosine of that half angle.
      {"a teammate 40 degrees off the view's centre", {off40, 10, 0}, 1, 0, false, green,
       1.0f - (10.0f / std::cos(40.0f * 3.14159265f / 180.0f) - 2.0f) / 18.0f, ""},
      {"a teammate 50 degrees off the view's centre", {off50, 10, 0}, 1, 0, false, none, 0, ""},
      {"a teammate behind a wall", {0, 10, 0}, 1, 0, true, none, 0, ""},
   };
   for (const NameCase& c : cases)
   {
      SCOPED_TRACE(c.what);
      HudShape* other = place(c.at, c.team);
      other->setShapeName("Bob");
      other->setDamageLevel(c.damage);
      SimObjectPtr<HudWall> wall;
      if (c.wall)
      {
         wall = new HudWall;
         wall->markAsGhost(1);
         MatrixF at(true);
         at.setPosition(Point3F(0, 5, 0));
         wall->setTransform(at);
         ASSERT_TRUE(wall->registerObject());
      }
      // Where a pinhole camera with a focal length of 320 pixels puts the point half a unit above.
      const S32 px = S32(320.0f + 320.0f * c.at.x / c.at.y);
      const S32 py = S32(240.0f - 320.0f * 0.5f / c.at.y);
      const std::vector<std::string> got =
         words(pixels({rect(px - 30, py - 20, 60, 20), rect(px - 30, py + 28, 60, 12), rect(0, 0, 640, 480)}));
      ASSERT_EQ(got.size(), 3u);
      if (c.name == none)
         EXPECT_EQ(got[2], "none") << "nothing is drawn";
      else
      {
         for (int i = 0; i < 3; ++i)
         {
            const U8 full = i == 0 ? c.name.red : i == 1 ? c.name.green : c.name.blue;
            EXPECT_NEAR(channel(got[0], i), F32(full) * c.opacity, 2.0f) << got[0] << " channel " << i;
         }
         if (c.bar[0])
            EXPECT_EQ(got[1].substr(got[1].find(':') + 1), c.bar) << got[1];
         // Three glyphs centred on the point, their bottom rows above it.
         S32 box[4] = {0, 0, 0, 0};
         boxOf(got[0], box);
         EXPECT_NEAR(box[0], px - 12, 1);
         EXPECT_NEAR(box[2], px + 11, 1);
         EXPECT_NEAR(box[1], py - 14, 1);
         EXPECT_NEAR(box[3], py - 5, 1);
      }
      if (wall)
         wall->deleteObject();
      other->deleteObject();
   }
}

TEST(GuiSpeedometerNeedle, TurnsWithTheSpeedAndRestsWithoutATopSpeed)
{
   GuiSpeedometerHud needle;
   EXPECT_FLOAT_EQ(needle.needleAngle(50.0f), 100.0f) << "half the top speed with the defaults";
   EXPECT_FLOAT_EQ(needle.needleAngle(0.0f), 200.0f);
   EXPECT_FLOAT_EQ(needle.needleAngle(100.0f), 0.0f);
   needle.setDataField(StringTable::insert("maxSpeed"), nullptr, "0");
   EXPECT_FLOAT_EQ(needle.needleAngle(0.0f), 200.0f) << "no NaN: the needle stays at its rest angle";
}

TEST_F(GuiHudTest, TheSpeedometerDrawsItsNeedleOnlyForAVehicleAndCapsTheSpeed)
{
   // A black dial, so that only the needle shows.
   ASSERT_EQ(guitest::runTestPython("V3D/hud/hudPixels.py", {"png", host("dial.png"), "8", "8", "000000ff"}), "");
   add("new GuiSpeedometerHud(Speed) { profile = HudText; position = \"300 200\"; extent = \"40 40\";"
       "   minAngle = 0; maxAngle = 0; bitmap = \"" + host("dial.png") + "\"; }; View.add(Speed);");
   control(place(Point3F(0, 0, 0), 0.0f, PlayerObjectType));
   EXPECT_EQ(pixels({rect(0, 0, 640, 480)}), "none") << "not a vehicle";

   auto* car = place<HudVehicle>(Point3F(0, 0, 0));
   car->setVelocity(Point3F(300, 400, 0));
   control(car);
   // At angle 0 the needle is the outline from (-5, -3) to (10, 3) about the control's centre.
   const std::string drawn = pixels({rect(0, 0, 640, 480)});
   S32 x0, y0, x1, y1;
   ASSERT_EQ(std::sscanf(drawn.c_str(), "%d,%d,%d,%d", &x0, &y0, &x1, &y1), 4) << drawn;
   EXPECT_NEAR(x0, 315, 1);
   EXPECT_NEAR(x1, 330, 1);
   EXPECT_NEAR(y0, 217, 1);
   EXPECT_NEAR(y1, 223, 1);
   EXPECT_EQ(drawn.substr(drawn.find(':') + 1), "ff0000");
   EXPECT_FLOAT_EQ(guitest::object<GuiSpeedometerHud>("Speed")->getSpeed(), 100.0f) << "500 capped at maxSpeed";
}
