// loadColladaLights on documents of meshFixtures.py: each light kind made as its class with its colour and
// attenuation, placed by the base object and the document's unit, named after its node, in its group.
#include "../../console/scriptDirFixture.h"
#include "../shapeTestSupport.h"
#include "console/consoleCapture.h"
#include "console/objects/simSet.h"
#include "V3D/pointLight.h"
#include "V3D/spotLight.h"
#include "sceneGraph/sceneObject.h"
#include "ts/collada/colladaShapeLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
   class ColladaLights : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         ColladaShapeLoader::unloadDocument();
         Con::evaluate("new SimGroup(MissionGroup);");
      }
      void TearDown() override
      {
         Con::evaluate("if (isObject(MissionGroup)) MissionGroup.delete();"
                       "if (isObject(Base)) Base.delete();");
         ColladaShapeLoader::unloadDocument();
         ScriptDirTest::TearDown();
      }

      std::string full(const std::string& name) const
      {
         return Varnok::Path(String((root() + ":/" + name).c_str())).getFullPath().utf8();
      }

      static std::string eval(const std::string& script) { return Con::evaluate(script.c_str()); }

      static SceneObject* light(const char* name) { return dynamic_cast<SceneObject*>(Sim::findObject(name)); }

      static Point3F position(const char* name)
      {
         SceneObject* object = light(name);
         return object ? object->getTransform().getPosition() : Point3F(-1e9f, 0, 0);
      }
   };
}

TEST_F(ColladaLights, KindsColoursAndPlacementRelativeToTheBaseObject)
{
   write("lights.dae", shapetest::python("collada/meshFixtures.py", {"lights", "1"}));
   eval("new SceneObject(Base) { position = \"10 0 0\"; };");
   ConsoleCapture capture;
   ASSERT_EQ(eval("return loadColladaLights(\"" + full("lights.dae") + "\", \"\", Base);"), "1") << capture.text();

   SceneObject* lamp = light("Lamp01");
   ASSERT_TRUE(dynamic_cast<PointLight*>(lamp));
   EXPECT_STREQ(lamp->getDataField(StringTable::insert("color"), nullptr), "1 0.5 0 1");
   EXPECT_STREQ(lamp->getDataField(StringTable::insert("attenuationRatio"), nullptr), "1.000000 1.000000 1.000000");
   EXPECT_EQ(position("Lamp01"), Point3F(11, 2, 3));

   SceneObject* sun = light("Sun");
   ASSERT_TRUE(dynamic_cast<SpotLight*>(sun));
   EXPECT_STREQ(sun->getDataField(StringTable::insert("color"), nullptr), "0 1 1 1");
   EXPECT_STREQ(sun->getDataField(StringTable::insert("attenuationRatio"), nullptr), "0.000000 1.000000 1.000000");
   EXPECT_EQ(position("Sun"), Point3F(110, 0, 0));

   // One light in two nodes gives two lights, each named after its node; all went to the mission.
   EXPECT_TRUE(dynamic_cast<PointLight*>(light("LampA")));
   EXPECT_TRUE(dynamic_cast<PointLight*>(light("LampB")));
   EXPECT_EQ(eval("return MissionGroup.getCount();"), "4");
   EXPECT_EQ(light("Odd"), nullptr);

   const std::vector<std::string> texts = capture.texts();
   auto said = [&](const std::string& text) { return std::find(texts.begin(), texts.end(), text) != texts.end(); };
   EXPECT_TRUE(said("Adding <point> light \"Lamp01\" as a PointLight"));
   EXPECT_TRUE(said("Adding <directional> light \"Sun\" as a SpotLight"));
   EXPECT_TRUE(said("Adding <ambient> light \"LampB\" as a PointLight"));
   EXPECT_TRUE(said("Failed to find light for URL \"#nothing\""));
   EXPECT_TRUE(said("No <technique_common> for light \"Odd\""));
}

TEST_F(ColladaLights, CentimetresNewGroupsAndTakenNames)
{
   write("lights.dae", shapetest::python("collada/meshFixtures.py", {"lights", "0.01"}));
   eval("new SimObject(Lamp01);");
   ASSERT_EQ(eval("return loadColladaLights(\"" + full("lights.dae") + "\", \"ImportedLights\");"), "1");
   // The node at (100, 0, 0) centimetres is a metre out.
   const Point3F sun = position("Sun");
   EXPECT_NEAR(sun.x, 1.0f, 1e-6f);
   EXPECT_NEAR(sun.y, 0.0f, 1e-6f);
   // The missing group is made inside the mission and holds the lights.
   EXPECT_EQ(eval("return ImportedLights.getGroup() == MissionGroup.getId();"), "1");
   EXPECT_EQ(eval("return ImportedLights.getCount();"), "4");
   // Lamp01 was taken: the light got a name of its own.
   const std::string lamp = eval("return ImportedLights.getObject(0).getName();");
   EXPECT_NE(lamp, "Lamp01");
   EXPECT_EQ(lamp.rfind("Lamp", 0), 0u) << lamp;
   eval("Lamp01.delete();");

   ConsoleCapture capture;
   EXPECT_EQ(eval("return loadColladaLights(\"" + full("missing.dae") + "\");"), "0");
}
