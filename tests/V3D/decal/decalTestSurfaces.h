// What the decal manager tests share: a static object made of given polygons (its corners shared
// between polygons, as shapes and interiors give them), put into a container for the test's life, that
// answers polygon queries and rendered ray casts against its plane-facing polygons.
#pragma once

#include "math/mPlane.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"
#include "sceneGraph/sceneContainer.h"
#include "sceneGraph/sceneObject.h"

#include <sstream>
#include <string>
#include <vector>

namespace decalTest
{
   // Expects at least one corner, and faces of three or more valid indices whose first three
   // corners are not in line. The container is borrowed and must outlive the object, since the
   // destructor removes the object from it.
   class PolygonObject : public SceneObject
   {
   public:
      PolygonObject(std::vector<Point3F> corners, std::vector<std::vector<U32>> faces, Container* into)
         : vertices(std::move(corners)), polygons(std::move(faces)), container(into)
      {
         mTypeMask = StaticObjectType;
         // The box starts at the first corner and not at the origin, which would otherwise be
         // included even for a surface far from it.
         Box3F box(vertices[0], vertices[0]);
         for (const Point3F& p : vertices)
            box.extend(p);
         mObjBox = box;
         // The world box is computed before the object is added, because the container places
         // objects by it.
         resetWorldBox();
         container->addObject(this);
      }
      ~PolygonObject() override { container->removeObject(this); }

      bool buildPolyList(AbstractPolyList* list, const Box3F&, const SphereF&) override
      {
         // The transform is set before any point is added, as the corners are given in object
         // space. The query's box and sphere are ignored: the whole surface is handed over and
         // cutting is left to the list.
         list->setTransform(&getTransform(), getScale());
         list->setObject(this);
         U32 base = 0;
         for (U32 i = 0; i < vertices.size(); i++)
         {
            // The list may already hold another object's points, so faces are shifted by the index
            // of the first corner: with base 4, face {0, 1, 2} becomes 4, 5, 6. This relies on the
            // list numbering points consecutively.
            const U32 index = list->addPoint(vertices[i]);
            if (i == 0)
               base = index;
         }
         for (U32 f = 0; f < polygons.size(); f++)
         {
            const std::vector<U32>& face = polygons[f];
            list->begin(nullptr, f);
            for (U32 k : face)
               list->vertex(base + k);
            list->plane(base + face[0], base + face[1], base + face[2]);
            list->end();
         }
         return true;
      }

      /// The nearest polygon the segment crosses (polygons taken as convex).
      bool castRayRendered(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         bool hit = false;
         for (const std::vector<U32>& face : polygons)
         {
            const PlaneF plane(vertices[face[0]], vertices[face[1]], vertices[face[2]]);
            const F32 d0 = plane.distToPlane(start);
            const F32 d1 = plane.distToPlane(end);
            // Equal distances mean that the segment runs parallel to the plane, and the division
            // below would be by zero.
            if (d0 == d1)
               continue;
            const F32 t = d0 / (d0 - d1);
            // Written as a negation so that a NaN is rejected too. For example, distances 2 and -3
            // give t = 0.4. On a tie the polygon found first is kept.
            if (!(t >= 0.0f && t <= 1.0f) || (hit && t >= info->t))
               continue;
            Point3F at;
            at.interpolate(start, end, t);
            int positive = 0, negative = 0;
            for (U32 k = 0; k < face.size(); k++)
            {
               const Point3F& a = vertices[face[k]];
               const Point3F& b = vertices[face[(k + 1) % face.size()]];
               // The point is inside when it is not clearly on both sides of the edges, so either
               // winding works, and a point within the tolerance of an edge counts as a hit.
               const F32 side = mDot(mCross(b - a, at - a), plane);
               positive += side > 1e-5f;
               negative += side < -1e-5f;
            }
            if (positive && negative)
               continue;
            hit = true;
            info->t = t;
            info->normal = plane;
            info->object = this;
         }
         return hit;
      }

      /// The vertices and polygons as the outside clipper takes them (JSON).
      std::string json() const
      {
         // Returns two JSON members without surrounding braces, so the caller has to place them
         // inside an object. Nine digits carry each float over exactly.
         std::ostringstream out;
         out.precision(9);
         out << "\"vertices\": [";
         for (U32 i = 0; i < vertices.size(); i++)
            out << (i ? ", " : "") << "[" << vertices[i].x << ", " << vertices[i].y << ", " << vertices[i].z << "]";
         out << "], \"polygons\": [";
         for (U32 f = 0; f < polygons.size(); f++)
         {
            out << (f ? ", [" : "[");
            for (U32 k = 0; k < polygons[f].size(); k++)
               out << (k ? ", " : "") << polygons[f][k];
            out << "]";
         }
         out << "]";
         return out.str();
      }

      std::vector<Point3F> vertices;
      std::vector<std::vector<U32>> polygons;
      Container* container;
   };
}
