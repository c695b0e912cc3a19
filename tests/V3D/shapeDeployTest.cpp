// Placing shapes of a datablock: the transform that stands one on a surface, against a numpy model, and
// whether a spot is clear of interiors and static shapes in the server container.
#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/scriptDirFixture.h"
#include "V3D/shapeBase.h"
#include "math/mAngAxis.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/sceneObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   std::vector<double> numbers(const std::string& text)
   {
      std::vector<double> out;
      std::istringstream in(text);
      for (std::string word; in >> word;)
         out.push_back(word == "-" ? NAN : std::stod(word));
      return out;
   }

   /// A box in the server container of one type that answers polygon queries with its six faces.
   class DeployBlocker : public SceneObject
   {
   public:
      DeployBlocker(U32 type, const Box3F& box, const Point3F& position)
      {
         mTypeMask = type;
         mObjBox = box;
         MatrixF m(true);
         m.setPosition(position);
         setTransform(m);
      }
      bool buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&) override
      {
         polyList->setTransform(&getTransform(), getScale());
         polyList->setObject(this);
         polyList->addBox(getObjBox(), nullptr);
         return true;
      }
   };

   class ShapeDeploy : public ScriptDirTest
   {
   protected:
      void TearDown() override
      {
         for (DeployBlocker* blocker : mBlockers)
         {
            blocker->removeFromScene();
            blocker->deleteObject();
         }
         ScriptDirTest::TearDown();
      }
      void block(U32 type, const Point3F& position, F32 halfSize)
      {
         auto* blocker =
            new DeployBlocker(type, Box3F(-halfSize, -halfSize, -halfSize, halfSize, halfSize, halfSize), position);
         ASSERT_TRUE(blocker->registerObject());
         blocker->addToScene();
         mBlockers.push_back(blocker);
      }
      /// A registered datablock whose shape is a box of the extents.
      ShapeBaseData* datablock(const std::string& name, const std::string& box)
      {
         write(name + ".dts",
               boxshapes::write("{\"details\": [{\"name\": \"detail2\", \"size\": 2, \"box\": " + box + "}]}"));
         auto* data = new ShapeBaseData;
         data->shapeFile = StringTable::insert((root() + ":/" + name + ".dts").c_str());
         EXPECT_TRUE(data->registerObjectNamed(name.c_str()));
         String error;
         EXPECT_TRUE(data->preload(true, error)) << error.utf8();
         return data;
      }
      std::vector<DeployBlocker*> mBlockers;
   };
} // namespace

TEST(ShapeDeployTransform, StandsTheShapeOnTheNormalAsNumpyDoes)
{
   // Normals mostly along z take their x axis from y, the others from z; neither axis is rescaled.
   const std::vector<Point3F> normals = {{0, 0, 1},          {0.6f, 0, 0.8f}, {0, -0.6f, 0.8f}, {0.6f, 0.8f, 0},
                                         {1, 0, 0},          {0, -1, 0},      {0, 0, 5},        {1, 1, 1},
                                         {0.3f, 0.2f, 0.9f}, {2, -3, 0.5f}};
   std::string request;
   for (const Point3F& n : normals)
      request += std::to_string(n.x) + " " + std::to_string(n.y) + " " + std::to_string(n.z) + "\n";
   const std::vector<std::string> lines = reference::run("shapeDeploy.py", request);
   ASSERT_EQ(lines.size(), normals.size());

   for (size_t i = 0; i < normals.size(); i++)
   {
      SCOPED_TRACE(lines[i]);
      const std::vector<double> want = numbers(lines[i]);
      const Point3F position(1.5f, -2.0f, 3.25f);
      const MatrixF m = ShapeBaseData::getDeployTransform(position, normals[i]);
      const Point3F x = m.getColumn3F(0), y = m.getColumn3F(1);
      for (S32 k = 0; k < 3; k++)
      {
         EXPECT_NEAR(x[k], want[k], 1e-6);
         EXPECT_NEAR(y[k], want[3 + k], 1e-6);
      }
      Point3F up = normals[i];
      up.normalize();
      EXPECT_NEAR((m.getColumn3F(2) - up).len(), 0.0f, 1e-6f);
      EXPECT_EQ(m.getPosition(), position);

      // The console method's text: the position, then the rotation as an axis and an angle, which name the
      // same rotation as numpy's when the axes are a rotation (the sign of axis and angle may differ).
      ShapeBaseData data;
      ASSERT_TRUE(data.registerObject());
      const std::string pos = "1.5 -2 3.25";
      const std::string normal =
         std::to_string(normals[i].x) + " " + std::to_string(normals[i].y) + " " + std::to_string(normals[i].z);
      const std::vector<double> got = numbers(callMethod(&data, {"getDeployTransform", pos.c_str(), normal.c_str()}));
      data.unregisterObject();
      ASSERT_EQ(got.size(), 7u);
      EXPECT_EQ(got[0], 1.5);
      EXPECT_EQ(got[1], -2.0);
      EXPECT_EQ(got[2], 3.25);
      if (want.size() == 10)
      {
         const auto quat = [](const double* axis, double angle)
         {
            return std::vector<double>{axis[0] * std::sin(angle / 2), axis[1] * std::sin(angle / 2),
                                       axis[2] * std::sin(angle / 2), std::cos(angle / 2)};
         };
         const std::vector<double> a = quat(&got[3], got[6]), b = quat(&want[6], want[9]);
         double same = 0.0, opposite = 0.0;
         for (int k = 0; k < 4; k++)
         {
            same += std::fabs(a[k] - b[k]);
            opposite += std::fabs(a[k] + b[k]);
         }
         EXPECT_LT(std::min(same, opposite), 1e-5);
      }
   }
}

TEST_F(ShapeDeploy, ASpotIsClearWithoutInteriorsOrStaticShapesInsideTheShape)
{
   // Four units along x, one along y and z; 90 % of it reaches 1.8 along x and 0.45 along y.
   ShapeBaseData* data = datablock("SbDeployLong", "[-2, -0.5, 0, 2, 0.5, 1]");
   ASSERT_TRUE(data->shape.isValid());
   block(InteriorObjectType, Point3F(10, 0, 0.5f), 0.1f);        // inside the box at x 10
   block(StaticShapeObjectType, Point3F(21.9f, 0, 0.5f), 0.05f); // in the outer 10 % only at x 20
   block(StaticShapeObjectType, Point3F(31.7f, 0, 0.5f), 0.15f); // reaches from the margin inside at x 30
   block(MarkerObjectType, Point3F(40, 0, 0.5f), 0.2f);          // not a type that blocks at x 40
   block(StaticShapeObjectType, Point3F(50, 1.2f, 0.5f), 0.1f);  // beside the box unless it turns

   struct Case
   {
      const char* transform;
      bool clear;
   };
   const Case cases[] = {
      {"0 0 0", true},
      {"10 0 0", false},
      {"20 0 0", true},
      {"30 0 0", false},
      {"40 0 0", true},
      {"50 0 0", true},
      {"50 0 0 0 0 1 1.5708", false},
      {"10 0 5", true},
      {"10 0 0 0 0 1 0", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(callMethod(data, {"checkDeployPos", c.transform}), c.clear ? "1" : "0") << c.transform;

   // Without a shape nothing can be placed.
   auto* empty = new ShapeBaseData;
   ASSERT_TRUE(empty->registerObject());
   EXPECT_EQ(callMethod(empty, {"checkDeployPos", "100 100 100"}), "0");
   empty->deleteObject();
   data->deleteObject();
}
