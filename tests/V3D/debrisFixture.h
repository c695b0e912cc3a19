// Debris tests' world: axis-aligned boxes in the client container that bounce rays stop at, a recording
// decal manager, the client's mission cleanup group, and pieces made from a seeded generator.
#pragma once

#include "pythonReference.h"

#include "../console/consoleCapture.h"
#include "V3D/debris.h"
#include "V3D/decal/decalManager.h"
#include "V3D/effects/explosion.h"
#include "console/console.h"
#include "math/mRandom.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace debrisfixture
{
   /// A box whose ray test is the slab test: hit where the segment enters it from outside.
   class BoxObstacle : public SceneObject
   {
   public:
      // resetWorldBox works from mObjBox, so the box has to be set first. No transform is set, so
      // box and world coordinates are the same.
      BoxObstacle(U32 typeMask, const Box3F& box)
      {
         mTypeMask = typeMask;
         mObjBox = box;
         resetWorldBox();
      }
      // t runs from 0 at start to 1 at end, and t0 to t1 is the stretch inside all slabs so far.
      // For a box from 0 to 1 on each axis and a segment from (0.5, 0.5, 3) to (0.5, 0.5, -1), z
      // gives 0.75 and 0.5, swapped to t0 = 0.5 and t1 = 0.75: a hit at z = 1 with normal (0, 0,
      // 1).
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         const Point3F d = end - start;
         F32 t0 = -1e30f, t1 = 1e30f, sign = 0.0f;
         S32 axis = -1;
         for (S32 a = 0; a < 3; a++)
         {
            // A segment parallel to this slab would divide by zero. It misses if it starts outside
            // the slab; otherwise this axis sets no limit.
            if (std::fabs(d[a]) < 1e-12f)
            {
               if (start[a] < mObjBox.minExtents[a] || start[a] > mObjBox.maxExtents[a])
                  return false;
               continue;
            }
            F32 ta = (mObjBox.minExtents[a] - start[a]) / d[a];
            F32 tb = (mObjBox.maxExtents[a] - start[a]) / d[a];
            if (ta > tb)
               std::swap(ta, tb);
            // The last slab entered decides the face hit. On a tie the earlier axis keeps it, so a
            // hit right on an edge has a definite normal.
            if (ta > t0)
            {
               t0 = ta;
               axis = a;
               sign = d[a] < 0.0f ? 1.0f : -1.0f;
            }
            t1 = getMin(t1, tb);
         }
         // In order: no axis limits the segment, it leaves one slab before entering another, it
         // starts inside or past the box, or it ends short of it.
         if (axis < 0 || t0 > t1 || t0 < 0.0f || t0 > 1.0f)
            return false;
         info->t = t0;
         info->normal = Point3F(0.0f, 0.0f, 0.0f);
         info->normal[axis] = sign;
         info->object = this;
         return true;
      }
   };

   /// Keeps the decals asked for instead of placing them.
   class RecordingDecals : public DecalManager
   {
   public:
      struct Added
      {
         Point3F position, normal;
         DecalData* data;
         F32 scale;
      };
      DecalInstance* addDecal(const Point3F& position, const Point3F& normal, const Point3F&, DecalData* data,
                              F32 scale, U8, U8) override
      {
         // The null result means callers get no decal instance; tests look at added instead.
         added.push_back({position, normal, data, scale});
         return nullptr;
      }
      std::vector<Added> added;
   };

   // Turns "start 1 2.5" into the row {1, 2.5}. A blank line gives an empty row, so rows keep step
   // with lines; any other word that is no number makes stod throw.
   inline std::vector<std::vector<double>> numbers(const std::vector<std::string>& lines)
   {
      std::vector<std::vector<double>> out;
      for (const std::string& line : lines)
      {
         std::istringstream in(line);
         std::vector<double> row;
         std::string word;
         while (in >> word)
            if (word != "start")
               row.push_back(std::stod(word));
         out.push_back(row);
      }
      return out;
   }

   class DebrisTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         cleanup = new SimGroup;
         ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
         // The manager points at a member of this fixture, so TearDown has to take it out before
         // the member is destroyed.
         DecalManager::set(&decals);
      }
      void TearDown() override
      {
         // Pieces go before the boxes, decal manager and datablocks they may use. The pointer
         // reads null for a piece already deleted during the test, so none is deleted twice.
         for (SimObjectPtr<Debris>& piece : pieces)
            if (piece)
               piece->deleteObject();
         for (BoxObstacle* box : boxes)
         {
            // Taken out before it is freed, since the container outlives the test and would keep a
            // dangling pointer.
            gClientContainer.removeObject(box);
            delete box;
         }
         DecalManager::set(nullptr);
         if (cleanup)
            cleanup->deleteObject();
         Con::evaluate("if (isObject(DbData)) DbData.delete(); if (isObject(DbBoom)) DbBoom.delete();"
                       "if (isObject(DbScorch)) DbScorch.delete();");
      }
      void addBox(const Box3F& box, U32 mask = StaticShapeObjectType)
      {
         auto* obstacle = new BoxObstacle(mask, box);
         gClientContainer.addObject(obstacle);
         boxes.push_back(obstacle);
      }
      /// The datablock DbData with the fields (script assignments), added as a script adds it.
      DebrisData* datablock(const std::string& fields)
      {
         // Removes the datablock of an earlier call, so the pointer that call returned must no
         // longer be used.
         Con::evaluate("if (isObject(DbData)) DbData.delete();");
         // fields is pasted in as script, so each assignment needs its own semicolon.
         Con::evaluate(("datablock DebrisData(DbData) { category = \"test\"; " + fields + " };").c_str());
         DebrisData* data = nullptr;
         EXPECT_TRUE(Sim::findObject("DbData", data));
         return data;
      }
      /// A piece made after seeding the engine's generator, started at pos with vel.
      Debris* piece(DebrisData* data, S32 seed, const Point3F& pos, const Point3F& vel)
      {
         // Seeded right before the piece is made, so its random draws depend on seed alone and the
         // same arguments give the same piece.
         setGlobalRandomSeed(seed);
         auto* made = new Debris;
         made->setDataBlock(data);
         made->init(pos, vel);
         EXPECT_TRUE(made->registerObject());
         pieces.push_back(made);
         return made;
      }
      std::vector<std::string> boxesJson() const
      {
         std::vector<std::string> out;
         for (const BoxObstacle* box : boxes)
         {
            const Box3F& b = box->getObjBox();
            // Nine significant digits bring a 32-bit float back exactly, so whoever reads the text
            // works with the very same boxes.
            char text[160];
            dSprintf(text, sizeof(text), "[%.9g, %.9g, %.9g, %.9g, %.9g, %.9g]", b.minExtents.x, b.minExtents.y,
                     b.minExtents.z, b.maxExtents.x, b.maxExtents.y, b.maxExtents.z);
            out.push_back(text);
         }
         return out;
      }

      SimGroup* cleanup = nullptr;
      RecordingDecals decals;
      std::vector<BoxObstacle*> boxes;
      std::vector<SimObjectPtr<Debris>> pieces;
   };
}
