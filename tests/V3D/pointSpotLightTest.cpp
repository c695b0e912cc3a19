// Point and spot lights: scaling and conforming through a table (the clamps written back into the
// fields, a negative radius left alone), the fields the classes show, and the editor pictures against the
// saved call log (lightViz.golden): see-through colour of alpha 16, depth write off, no culling.
#include "lightTestSupport.h"
#include "seeThroughDrawLog.h"

#include "V3D/pointLight.h"
#include "V3D/spotLight.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace
{
   // Goes through the object's data field interface with text, so whatever conversion or handling
   // belongs to the field runs too, which assigning a member directly would bypass. The array
   // argument is null because these fields are addressed as single values.
   void set(SimObject* object, const char* field, const char* value)
   {
      object->setDataField(StringTable::insert(field), nullptr, value);
   }
}

TEST_F(LightTest, ScaleAndConformGiveTheLightsTheirShape)
{
   struct PointCase
   {
      const char* what;
      Point3F scale;
      F32 radius;
   };
   // The radius is the mean of the three axes: (1 + 2 + 3) / 3 = 2. The light then replaces its
   // scale with (2, 2, 2), so an uneven scale does not survive the call.
   const PointCase points[] = {
      {"mean of the scale", Point3F(1, 2, 3), 2.0f},
      {"uniform", Point3F(4, 4, 4), 4.0f},
   };
   for (const PointCase& c : points)
   {
      SCOPED_TRACE(c.what);
      auto* light = add(new PointLight);
      // Clears what construction and adding may have left dirty, so the UpdateMask check below can
      // only be met by setScale.
      light->clearMaskBits(~0u);
      light->setScale(c.scale);
      EXPECT_FLOAT_EQ(light->getRadius(), c.radius);
      EXPECT_EQ(light->getScale(), Point3F(c.radius, c.radius, c.radius));
      EXPECT_TRUE(light->getDirtyMask() & LightBase::UpdateMask);
   }

   struct SpotCase
   {
      const char* what;
      Point3F scale;
      F32 range, outer, baseRadius;
   };
   // Here y gives the range and x the base radius, and the outer angle is twice asin(radius /
   // range). For (1, 4, 1) that is 2 * asin(1 / 4), about 28.955 degrees. A radius larger than the
   // range caps the ratio at 1, hence 180 degrees and a base radius equal to the range. Zero
   // length or width comes out as 0.05, which keeps the ratio finite.
   const SpotCase spots[] = {
      {"as wide as long", Point3F(4, 2, 4), 2.0f, 180.0f, 2.0f},
      {"no length", Point3F(1, 0, 1), 0.05f, 180.0f, 0.05f},
      {"narrow", Point3F(1, 4, 1), 4.0f, 28.955025f, 1.0f},
      {"no width", Point3F(0, 3, 0), 3.0f, 1.9100207f, 0.05f},
   };
   for (const SpotCase& c : spots)
   {
      SCOPED_TRACE(c.what);
      auto* light = add(new SpotLight);
      light->clearMaskBits(~0u);
      light->setScale(c.scale);
      EXPECT_FLOAT_EQ(light->getRange(), c.range);
      EXPECT_NEAR(light->getOuterAngle(), c.outer, 1e-3f);
      // Narrowing the cone through the scale must not leave the inner angle wider than the outer
      // one.
      EXPECT_LE(light->getInnerAngle(), light->getOuterAngle());
      EXPECT_NEAR(light->getScale().x, c.baseRadius, 1e-6f);
      EXPECT_FLOAT_EQ(light->getScale().y, c.range);
      EXPECT_TRUE(light->getDirtyMask() & LightBase::UpdateMask);
   }

   struct ConformCase
   {
      const char* what;
      const char* range;
      const char* inner;
      const char* outer;
      F32 wantRange, wantInner, wantOuter;
   };
   // The outer angle is raised to its minimum before it limits the inner one: outer 0 becomes
   // 0.01, and inner 40 then drops to 0.01 as well. The last row is already in range and must come
   // through unchanged.
   const ConformCase conforms[] = {
      {"no outer cone", "10", "40", "0", 10.0f, 0.01f, 0.01f},
      {"inner wider than outer", "10", "50", "45", 10.0f, 45.0f, 45.0f},
      {"a negative range", "-2", "40", "45", 0.05f, 40.0f, 45.0f},
      {"a right angle", "8", "30", "90", 8.0f, 30.0f, 90.0f},
   };
   for (const ConformCase& c : conforms)
   {
      SCOPED_TRACE(c.what);
      auto* light = new SpotLight;
      set(light, "range", c.range);
      set(light, "innerAngle", c.inner);
      set(light, "outerAngle", c.outer);
      // All three fields are set before the light is added, so the checks see the result for the
      // complete set, not for a half-filled one.
      add(light);
      EXPECT_FLOAT_EQ(light->getRange(), c.wantRange);
      EXPECT_FLOAT_EQ(light->getInnerAngle(), c.wantInner);
      EXPECT_FLOAT_EQ(light->getOuterAngle(), c.wantOuter);
      // The clamps are written back, so a save stores them.
      EXPECT_FLOAT_EQ(F32(std::atof(light->getDataField(StringTable::insert("outerAngle"), nullptr))), c.wantOuter);
      const LightInfo* info = light->getLight();
      EXPECT_EQ(info->range.x, c.wantRange);
      EXPECT_EQ(info->innerConeAngle, c.wantInner);
      EXPECT_EQ(info->outerConeAngle, c.wantOuter);
      // Dividing by 360 instead of 180 halves the angle while turning it into radians. With outer
      // 90 and range 8 the base radius is sin(45 degrees) * 8, about 5.657.
      const F32 r = std::sin(c.wantOuter * 3.14159265f / 360.0f) * c.wantRange;
      EXPECT_NEAR(light->getScale().x, r, 1e-5f);
      EXPECT_FLOAT_EQ(light->getScale().y, c.wantRange);
      // The box stays at unit size whatever the fields say, since the scale carries the real
      // dimensions. It starts at y = 0 because the cone extends from the origin along positive y.
      EXPECT_EQ(light->getObjBox(), Box3F(-1, 0, -1, 1, 1, 1));
   }

   auto* negative = new PointLight;
   set(negative, "radius", "-3");
   add(negative);
   EXPECT_EQ(negative->getRadius(), -3.0f);
   EXPECT_EQ(negative->getLight()->range, Point3F(-3, -3, -3));
   // Even with a negative radius the object box keeps its minimum below its maximum.
   EXPECT_EQ(negative->getObjBox(), Box3F(-1, -1, -1, 1, 1, 1));

   // Scale follows from the radius, or from range and outer angle, so neither class may register
   // it as a field of its own.
   for (const char* name : {"PointLight", "SpotLight"})
      EXPECT_EQ(AbstractClassRep::findClassRep(name)->findField(StringTable::insert("scale")), nullptr) << name;
}

namespace
{
   using seeThroughDrawLog::drawLog;

   std::vector<std::string> golden(const std::string& section)
   {
      return seeThroughDrawLog::golden("lightViz.golden", section);
   }
}

TEST_F(LightTest, TheEditorPicturesDrawAsTheSavedLogSays)
{
   auto* point = new PointLight;
   set(point, "radius", "3");
   set(point, "color", "1 0.5 0.25 1");
   add(point);
   auto* spot = new SpotLight;
   set(spot, "color", "0 0 1 0.5");
   set(spot, "range", "4");
   set(spot, "outerAngle", "60");
   add(spot);

   struct Case
   {
      const char* section;
      LightBase* light;
   };
   for (const Case& c : {Case{"point", point}, Case{"spot", spot}})
   {
      SCOPED_TRACE(c.section);
      const std::vector<std::string> got = drawLog([&] { c.light->renderViz(nullptr); });
      const std::vector<std::string> expected = golden(c.section);
      // Two empty logs would compare equal, so a section that yields no lines has to stop the test
      // here.
      ASSERT_FALSE(expected.empty());
      EXPECT_EQ(got, expected);
      // Prints the whole actual log on a mismatch, ready to be compared with the saved section.
      if (got != expected)
         for (const std::string& line : got)
            std::printf("%s\n", line.c_str());
   }
}

namespace
{
   /// Counts the object instances offered to it.
   class ObjectCountingBin : public RenderBinManager
   {
   public:
      ObjectCountingBin() : RenderBinManager(RenderPassManager::RIT_Object, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Object)
            ++objects;
         // Declines every instance, so the bin counts without claiming anything.
         return NotTaken;
      }
      U32 objects = 0;
   };
}

// Calls prepRenderImage directly with a counting bin in the active pass, varying the switch, the
// selection and the pass type.
TEST_F(LightTest, ThePictureIsOfferedForSelectedLightsOrAllWithTheSwitchInNormalPassesOnly)
{
   auto* pass = new RenderPassManager;
   auto* bin = new ObjectCountingBin;
   pass->addManager(bin);
   auto graph = std::make_unique<SceneGraph>(true);
   graph->pushRenderPass(pass);
   auto* light = add(new PointLight);

   struct Case
   {
      const char* what;
      bool renderViz, selected;
      S32 passType;
      // Total over both prepRenderImage calls of a case, not per call.
      U32 offered;
   };
   // The reflection row turns on both the switch and the selection, so its zero can only come from
   // the pass type.
   const Case cases[] = {
      {"neither", false, false, SceneState::DiffusePass, 0},
      {"selected", false, true, SceneState::DiffusePass, 1},
      {"the switch", true, false, SceneState::DiffusePass, 1},
      {"a reflection", true, true, SceneState::ReflectPass, 0},
   };
   U32 key = 1;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      LightBase::smRenderViz = c.renderViz;
      light->setSelected(c.selected);
      SceneState state(nullptr, graph.get(), c.passType, 0, Frustum(false, -1, 1, 1, -1, 1, 100, MatrixF(true)),
                       RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);
      bin->objects = 0;
      light->prepRenderImage(&state, key, 0, false);
      // Repeats the call with the same key, and the expected total of 1 shows that the repeat
      // offers nothing more. The increment afterwards gives the next case a fresh key, without
      // which its first call would look like another repeat.
      light->prepRenderImage(&state, key++, 0, false);
      EXPECT_EQ(bin->objects, c.offered);
   }
   // The switch is static and the last case leaves it on, so it is reset to keep later tests
   // unaffected.
   LightBase::smRenderViz = false;
   // The pass leaves the graph's stack before it is deleted, so the graph is not left pointing at
   // a dead object.
   graph->popRenderPass();
   pass->deleteObject();
}
