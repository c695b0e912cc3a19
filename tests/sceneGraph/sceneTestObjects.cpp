#include "sceneTestObjects.h"

#include "sceneGraph/collision/abstractPolyList.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
   std::vector<std::string> sLines;

   void collect(U32, const char* line)
   {
      sLines.push_back(line);
   }

   // Indexed by 2 * axis, plus 1 for the maximum side; castRay computes its face number in this
   // order.
   const Point3F kFaceNormals[6] = {Point3F(-1, 0, 0), Point3F(1, 0, 0), Point3F(0, -1, 0),
                                    Point3F(0, 1, 0),  Point3F(0, 0, -1), Point3F(0, 0, 1)};
}

bool TestSceneObject::buildPolyList(AbstractPolyList* polyList, const Box3F&, const SphereF&)
{
   if (!addsPolygons)
      return false;
   polyList->setTransform(&getTransform(), getScale());
   polyList->setObject(this);
   polyList->addBox(getObjBox(), nullptr);
   return true;
}

// Counts each call, misses included, and writes info only on a hit. The distance is set for FixedT
// alone.
bool TestSceneObject::castRay(const Point3F& start, const Point3F& end, RayInfo* info)
{
   castRayCalls++;
   const Box3F& box = getObjBox();
   if (shape == FixedT)
   {
      info->t = fixedT;
      info->distance = fixedDistance;
      info->normal.set(0.0f, 0.0f, 1.0f);
      info->object = this;
      return true;
   }
   if (shape == SphereShape)
   {
      // Double precision so that the reference and the container see the same hit.
      const double r = 0.5 * double(getMin(box.len_x(), getMin(box.len_y(), box.len_z())));
      const Point3F c = box.getCenter();
      const double dx = end.x - start.x, dy = end.y - start.y, dz = end.z - start.z;
      const double fx = start.x - c.x, fy = start.y - c.y, fz = start.z - c.z;
      const double a = dx * dx + dy * dy + dz * dz;
      const double b = 2.0 * (fx * dx + fy * dy + fz * dz);
      const double cc = fx * fx + fy * fy + fz * fz - r * r;
      const double disc = b * b - 4.0 * a * cc;
      // A zero-length segment (a is 0) must not reach the division, and cc <= 0 means the start
      // lies in or on the sphere. With radius 1, from x = -3 to 1: a = 16, b = -24, cc = 8, disc =
      // 64, so t = 0.5 at x = -1.
      if (a == 0.0 || disc < 0.0 || cc <= 0.0)
         return false;
      const double t = (-b - std::sqrt(disc)) / (2.0 * a);
      if (t < 0.0 || t > 1.0)
         return false;
      info->t = F32(t);
      info->normal.set(F32(fx + t * dx), F32(fy + t * dy), F32(fz + t * dz));
      info->normal.normalize();
      info->object = this;
      return true;
   }
   // Box: the entering face of a slab test, hits only from outside.
   double tEnter = 0.0, tExit = 1.0;
   // Stays -1 unless a slab is entered after t = 0, so a start inside the box or on its face is a
   // miss.
   S32 face = -1;
   for (S32 k = 0; k < 3; ++k)
   {
      const double s = start[k], d = double(end[k]) - double(start[k]);
      const double lo = box.minExtents[k], hi = box.maxExtents[k];
      if (d == 0.0)
      {
         if (s < lo || s > hi)
            return false;
         continue;
      }
      double t0 = (lo - s) / d, t1 = (hi - s) / d;
      // Moving up an axis enters through the minimum face; the swap below means moving down,
      // through the maximum face.
      S32 f = 2 * k;
      if (t0 > t1)
      {
         std::swap(t0, t1);
         f += 1;
      }
      if (t0 > tEnter)
      {
         tEnter = t0;
         face = f;
      }
      if (t1 < tExit)
         tExit = t1;
      if (tExit < tEnter)
         return false;
   }
   if (face < 0)
      return false;
   info->t = F32(tEnter);
   info->normal = kFaceNormals[face];
   info->object = this;
   return true;
}

ServerTestObjects::~ServerTestObjects()
{
   // Null pointers are skipped, so a test may delete an object early.
   for (SimObjectPtr<TestSceneObject>& object : mObjects)
      if (object)
      {
         object->removeFromScene();
         object->deleteObject();
      }
}

TestSceneObject* ServerTestObjects::add(U32 mask, const Box3F& box, const Point3F& position)
{
   auto* object = new TestSceneObject(mask, box);
   MatrixF m(true);
   m.setPosition(position);
   object->setTransform(m);
   EXPECT_TRUE(object->registerObject());
   object->addToScene();
   mObjects.push_back(object);
   return object;
}

ConsoleCapture::ConsoleCapture()
{
   sLines.clear();
   Con::addConsumer(collect);
}

ConsoleCapture::~ConsoleCapture()
{
   Con::removeConsumer(collect);
}

const std::vector<std::string>& ConsoleCapture::lines() const
{
   return sLines;
}

bool ConsoleCapture::contains(const std::string& text) const
{
   for (const std::string& line : sLines)
      if (line.find(text) != std::string::npos)
         return true;
   return false;
}

void ConsoleCapture::clear()
{
   sLines.clear();
}
