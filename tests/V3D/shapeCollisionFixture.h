// Static shapes on a shape of collision and line-of-sight details (boxes and a prism), placed turned and
// scaled in the server's container, with script callbacks that log what they hear.
#pragma once

#include "boxShapes.h"
#include "pythonReference.h"

#include "../console/scriptDirFixture.h"
#include "V3D/staticShape.h"
#include "console/console.h"
#include "environment/waterObject.h"
#include "math/mAngAxis.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneObject.h"
#include "sim/netConnection.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>
#include <string>
#include <vector>

namespace shapecollision
{
   /// Triangles "[[x0, y0, z0, x1, y1, z1, x2, y2, z2], ...]" of a convex solid's faces, each turning
   /// clockwise seen from outside (the side a face's front is on), so that rays from outside meet the near
   /// faces.
   inline std::string solidTriangles(const std::vector<Point3F>& v, const std::vector<std::array<U32, 3>>& faces)
   {
      Point3F centre(0, 0, 0);
      for (const Point3F& p : v)
         centre += p;
      centre /= F32(v.size());
      std::ostringstream out;
      out.precision(9);
      out << "[";
      for (size_t f = 0; f < faces.size(); ++f)
      {
         U32 a = faces[f][0], b = faces[f][1], c = faces[f][2];
         if (mDot(mCross(v[b] - v[a], v[c] - v[a]), v[a] - centre) > 0.0f)
            std::swap(b, c);
         const U32 corners[3] = {a, b, c};
         out << (f ? "," : "") << "[";
         for (U32 k = 0; k < 3; ++k)
            out << (k ? "," : "") << v[corners[k]].x << "," << v[corners[k]].y << "," << v[corners[k]].z;
         out << "]";
      }
      out << "]";
      return out.str();
   }

   inline std::string boxTriangles(const Point3F& lo, const Point3F& hi)
   {
      std::vector<Point3F> v;
      for (U32 c = 0; c < 8; ++c)
         v.push_back(Point3F(c & 1 ? hi.x : lo.x, c & 2 ? hi.y : lo.y, c & 4 ? hi.z : lo.z));
      return solidTriangles(v, {{0, 2, 3}, {0, 3, 1}, {4, 5, 7}, {4, 7, 6}, {0, 1, 5}, {0, 5, 4},
                                {2, 6, 7}, {2, 7, 3}, {0, 4, 6}, {0, 6, 2}, {1, 3, 7}, {1, 7, 5}});
   }

   /// A prism along x from x0 to x1 over the triangle (y, z) = (-1, 0), (1, 0), (0, 1.5).
   inline std::string prismTriangles(F32 x0, F32 x1)
   {
      return solidTriangles({{x0, -1, 0}, {x0, 1, 0}, {x0, 0, 1.5f}, {x1, -1, 0}, {x1, 1, 0}, {x1, 0, 1.5f}},
                            {{0, 1, 2}, {3, 4, 5}, {0, 1, 4}, {0, 4, 3}, {1, 2, 5}, {1, 5, 4}, {2, 0, 3}, {2, 3, 5}});
   }

   // The hull shape's details: Collision-1 a box, Collision-2 a prism beside it; their line-of-sight
   // details LOS-10 and LOS-11 are taller and longer, and the visible detail is larger than all of them.
   inline std::string visibleTriangles() { return boxTriangles({-1.5f, -1.5f, 0}, {4.5f, 1.5f, 3}); }
   inline std::string collisionBox() { return boxTriangles({-1, -1, 0}, {1, 1, 2}); }
   inline std::string collisionPrism() { return prismTriangles(2, 4); }
   inline std::string sightBox() { return boxTriangles({-1, -1, 0}, {1, 1, 2.5f}); }
   inline std::string sightPrism() { return prismTriangles(1.8f, 4.2f); }

   inline std::string hullShapeDescription()
   {
      return R"({"details": [{"name": "detail2", "size": 2, "triangles": )" + visibleTriangles() +
             R"(}, {"name": "Collision-1", "triangles": )" + collisionBox() +
             R"(}, {"name": "Collision-2", "triangles": )" + collisionPrism() +
             R"(}, {"name": "LOS-10", "triangles": )" + sightBox() +
             R"(}, {"name": "LOS-11", "triangles": )" + sightPrism() + R"(}],
         "nodes": [{"name": "eye", "at": [0, 0.5, 1.8]}, {"name": "cam", "at": [0, -0.5, 1.6]},
                   {"name": "mount31", "at": [1, 1, 0]}]})";
   }

   /// Sixteen row-major values as a JSON list.
   inline std::string rowMajor(const MatrixF& m)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[";
      for (U32 i = 0; i < 16; ++i)
         out << (i ? "," : "") << m(S32(i / 4), S32(i % 4));
      out << "]";
      return out.str();
   }

   inline std::string jsonPoint(const Point3F& p)
   {
      std::ostringstream out;
      out.precision(9);
      out << "[" << p.x << "," << p.y << "," << p.z << "]";
      return out.str();
   }

   /// A quarter of a turn and a bit about a tilted axis, moved away from the origin.
   inline MatrixF turnedAt(const Point3F& position)
   {
      Point3F axis(0.3f, -0.4f, 0.87f);
      axis.normalize();
      MatrixF at;
      AngAxisF(axis, 1.9f).setMatrix(&at);
      at.setPosition(position);
      return at;
   }

   /// A scene object of a test that enters the scene (and the container) when added.
   template <class Base>
   class InScene : public Base
   {
   public:
      bool onAdd() override
      {
         if (!Base::onAdd())
            return false;
         this->resetWorldBox();
         this->addToScene();
         return true;
      }
      void onRemove() override
      {
         this->removeFromScene();
         Base::onRemove();
      }
   };

   /// Water filling an axis-aligned box up to its top: a box's coverage is the part of its volume inside.
   class BoxWater : public InScene<WaterObject>
   {
   public:
      BoxWater(const Box3F& box, F32 density, F32 viscosity, const char* liquid)
      {
         mObjBox = box;
         mDensity = density;
         mViscosity = viscosity;
         mLiquidType = liquid;
      }
      F32 getWaterCoverage(const Box3F& box) const override
      {
         F32 inside = 1.0f, whole = 1.0f;
         for (U32 k = 0; k < 3; ++k)
         {
            inside *= getMax(0.0f, getMin(box.maxExtents[k], mWorldBox.maxExtents[k]) -
                                      getMax(box.minExtents[k], mWorldBox.minExtents[k]));
            whole *= box.maxExtents[k] - box.minExtents[k];
         }
         return whole > 0.0f ? inside / whole : 0.0f;
      }
      F32 getSurfaceHeight(const Point2F&) const override { return mWorldBox.maxExtents.z; }
      bool isUnderwater(const Point3F& p) const override { return mWorldBox.isContained(p); }
   };

   /// An axis-aligned box of the static type (not a game object) that rays meet from outside (or hit at
   /// once from inside), carrying a material instance on its hits: walls and ground.
   class StaticSlab : public InScene<SceneObject>
   {
   public:
      explicit StaticSlab(const Box3F& box, BaseMatInstance* material = nullptr) : mMaterial(material)
      {
         mTypeMask |= StaticObjectType;
         mObjBox = box;
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         F32 enter = 0.0f, exit = 1.0f;
         S32 axis = -1;
         for (U32 k = 0; k < 3; ++k)
         {
            const F32 d = end[k] - start[k];
            if (d == 0.0f)
            {
               if (start[k] < mObjBox.minExtents[k] || start[k] > mObjBox.maxExtents[k])
                  return false;
               continue;
            }
            F32 t0 = (mObjBox.minExtents[k] - start[k]) / d, t1 = (mObjBox.maxExtents[k] - start[k]) / d;
            if (t0 > t1)
               std::swap(t0, t1);
            if (t0 > enter)
            {
               enter = t0;
               axis = S32(k);
            }
            exit = getMin(exit, t1);
         }
         if (enter > exit)
            return false;
         info->t = enter;
         info->normal.set(0, 0, 0);
         if (axis >= 0)
            info->normal[U32(axis)] = end[U32(axis)] > start[U32(axis)] ? -1.0f : 1.0f;
         else
            info->normal.set(0, 0, 1); // started inside
         info->material = mMaterial;
         info->object = this;
         return true;
      }
      BaseMatInstance* mMaterial;
   };

   /// Datablocks: "ScHulls" on the hull shape, "ScPlain" on a shape with only a visible detail. Both log
   /// collisions and impacts to $scLog as "method obj other vector length;".
   class ShapeCollisionTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         write("hulls.dts", boxshapes::write(hullShapeDescription()));
         write("plain.dts", boxshapes::write(R"({"details": [{"name": "detail2", "size": 2}]})"));
         for (const auto& [name, file] : {std::pair{"ScHulls", "hulls.dts"}, std::pair{"ScPlain", "plain.dts"}})
         {
            Con::evaluate(("datablock StaticShapeData(" + std::string(name) + ") { shapeFile = \"" + root() + ":/" +
                           file + "\"; };")
                             .c_str());
            StaticShapeData* data = nullptr;
            ASSERT_TRUE(Sim::findObject(name, data));
            String error;
            ASSERT_TRUE(data->preload(true, error)) << error.utf8();
            datablocks.push_back(data);
         }
         logCallbacks("ScHulls");
         logCallbacks("ScPlain");
         Con::setVariable("$scLog", "");
         NetConnection::clearLastError();
      }
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& object : made)
            if (object)
               object->deleteObject();
         NetConnection::clearLastError();
         Con::evaluate("ScHulls.delete(); ScPlain.delete();");
         ScriptDirTest::TearDown();
      }

      /// A registered static shape (a client ghost when asked) on a datablock, placed and scaled.
      StaticShape* make(S32 which = 0, const MatrixF& at = MatrixF(true), const Point3F& scale = Point3F(1, 1, 1),
                        bool client = false)
      {
         auto* shape = new StaticShape;
         if (client)
            shape->markAsGhost(1);
         EXPECT_TRUE(shape->setDataBlock(datablocks[which]));
         shape->setTransform(at);
         shape->setScale(scale);
         EXPECT_TRUE(shape->registerObject());
         made.push_back(shape);
         return shape;
      }
      /// The datablock's "onCollision" and "onImpact" append to $scLog.
      static void logCallbacks(const std::string& datablock)
      {
         for (const char* method : {"onCollision", "onImpact"})
            Con::evaluate(("function " + datablock + "::" + method + "(%db, %obj, %other, %vec, %len)"
                           "{ $scLog = $scLog @ \"" + method + " \" @ %obj @ \" \" @ %other @ \" \" @ %vec @ \" \" @ %len @ \";\"; }")
                             .c_str());
      }
      static std::string call(SimObject* object, std::vector<const char*> argv) { return callMethod(object, argv); }
      static std::string log()
      {
         const std::string text = Con::getVariable("$scLog");
         Con::setVariable("$scLog", "");
         return text;
      }

      std::vector<StaticShapeData*> datablocks;
      std::vector<SimObjectPtr<SimObject>> made;
   };
}
