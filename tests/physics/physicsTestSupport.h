// What the physics tests share: a fixture that starts every test with no worlds and the physics settings
// unset, an owner that records its contacts, shape descriptions, and the plain Bullet reference program.
#pragma once

#include "console/console.h"
#include "physics/bullet/physShapeBullet.h"
#include "physics/bullet/physicsBullet.h"
#include "physics/physShape.h"
#include "physics/physShapeOwner.h"
#include "sceneGraph/sceneObject.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace physicsTest
{
   /// The settings variables a test may set; all are emptied around every test.
   inline const char* const SettingNames[] = {"$QEL::Physics::Lib", "$QEL::Physics::Gravity", "$QEL::Physics::draw",
                                              "$QEL::Physics::Bullet::friction"};

   /// No worlds, and the settings unset, so that the next world reads them afresh.
   inline void resetPhysics()
   {
      Physics::resetWorlds();
      for (const char* name : SettingNames)
         Con::setVariable(name, "");
   }

   class PhysicsTest : public ::testing::Test
   {
   protected:
      void SetUp() override { resetPhysics(); }
      void TearDown() override { resetPhysics(); }

      /// The server's world, which must be a Bullet one.
      PhysicsBullet* serverWorld()
      {
         PhysicsBullet* world = dynamic_cast<PhysicsBullet*>(Physics::getPhysicsWorld(true));
         EXPECT_NE(world, nullptr);
         return world;
      }
   };

   struct Contact
   {
      Point3F point, velocity, normal;
   };

   /// A plain scene object that owns shapes and records what they tell it.
   class RecordingOwner : public SceneObject, public PhysShapeOwner
   {
   public:
      void onPhysicsContact(const Point3F& point, const Point3F& velocity, const Point3F& normal) override
      {
         contacts.push_back({point, velocity, normal});
      }
      SceneObject* getOwnerObject() override { return this; }

      std::vector<Contact> contacts;
   };

   inline PhysShapeDesc shapeDesc(S32 type, F32 mass, const Point3F& size, PhysShapeOwner* owner = nullptr)
   {
      PhysShapeDesc desc;
      desc.type = type;
      desc.mass = mass;
      desc.size = size;
      desc.owner = owner;
      return desc;
   }

   inline MatrixF placed(const Point3F& position, const Point3F& euler = Point3F(0.0f, 0.0f, 0.0f))
   {
      return MatrixF(euler, position);
   }

   /// A flat square ground of n x n cells of the given size around the origin, at height z, two triangles
   /// a cell: three floats a vertex, three indices a triangle.
   struct Ground
   {
      std::vector<F32> vertices;
      std::vector<S32> indices;
   };
   inline Ground ground(U32 cells, F32 cellSize, F32 z = 0.0f)
   {
      Ground g;
      const F32 half = cells * cellSize / 2.0f;
      for (U32 j = 0; j <= cells; ++j)
         for (U32 i = 0; i <= cells; ++i)
            g.vertices.insert(g.vertices.end(), {i * cellSize - half, j * cellSize - half, z});
      for (U32 j = 0; j < cells; ++j)
         for (U32 i = 0; i < cells; ++i)
         {
            const S32 a = S32(j * (cells + 1) + i), b = a + 1, c = a + S32(cells + 1), d = c + 1;
            g.indices.insert(g.indices.end(), {a, b, d, a, d, c});
         }
      return g;
   }

   /// The scene's lines for the reference program: the ground as a mesh.
   inline std::string groundLines(const Ground& g)
   {
      std::ostringstream out;
      out.precision(9);
      for (size_t i = 0; i < g.vertices.size(); i += 3)
         out << "vertex " << g.vertices[i] << ' ' << g.vertices[i + 1] << ' ' << g.vertices[i + 2] << '\n';
      for (size_t i = 0; i < g.indices.size(); i += 3)
         out << "triangle " << g.indices[i] << ' ' << g.indices[i + 1] << ' ' << g.indices[i + 2] << '\n';
      out << "mesh\n";
      return out.str();
   }

   /// A primitive's line for the reference program.
   inline std::string bodyLine(const PhysShapeDesc& desc, const MatrixF& transform)
   {
      std::ostringstream out;
      out.precision(9);
      out << "body " << desc.type << ' ' << desc.mass << ' ' << desc.size.x << ' ' << desc.size.y << ' '
          << desc.size.z;
      for (S32 r = 0; r < 3; ++r)
         for (S32 c = 0; c < 4; ++c)
            out << ' ' << transform(r, c);
      out << '\n';
      return out.str();
   }

   /// Every line the reference program printed for the scene, split into words, by its first word.
   inline std::map<std::string, std::vector<std::vector<double>>> runReference(const std::string& scene)
   {
      const ToolResult result = runTool({SKELMORE_BULLET_REFERENCE}, scene);
      EXPECT_EQ(result.exitCode, 0);
      std::map<std::string, std::vector<std::vector<double>>> lines;
      std::istringstream in(result.output);
      for (std::string line; std::getline(in, line);)
      {
         std::istringstream words(line);
         std::string kind, word;
         words >> kind;
         std::vector<double> values;
         while (words >> word)
            values.push_back(word == "hit" ? 1.0 : word == "miss" ? 0.0 : std::strtod(word.c_str(), nullptr));
         lines[kind].push_back(values);
      }
      return lines;
   }

   /// Bullet's (x, y, z) as the engine's point.
   inline Point3F fromBulletAxes(double x, double y, double z)
   {
      return Point3F(F32(x), F32(z), F32(y));
   }

   inline void expectNear(const Point3F& actual, const Point3F& expected, F32 tolerance, const std::string& what)
   {
      EXPECT_NEAR(actual.x, expected.x, tolerance) << what;
      EXPECT_NEAR(actual.y, expected.y, tolerance) << what;
      EXPECT_NEAR(actual.z, expected.z, tolerance) << what;
   }
}
