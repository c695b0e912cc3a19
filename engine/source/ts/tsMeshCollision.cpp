// Mesh collision on a frame's own vertices: triangles into poly lists, convex features, support vertices,
// the hull planes with their per-frame padding, and rays against the hull and against the triangles.
#include "ts/tsMesh.h"

#include "gfx/frameAllocator.h"
#include "math/mMathRoutines.h"
#include "math/mPlane.h"
#include "math/mathUtils.h"
#include "sceneGraph/collision/abstractPolyList.h"
#include "sceneGraph/collision/convex.h"
#include "sceneGraph/rayInfo.h"
#include "ts/tsMaterialList.h"
#include "ts/tsMeshTriangles.h"
#include "ts/tsSkinMesh.h"
#include "ts/tsSortedMesh.h"

#include <unordered_set>

using namespace TSMeshTriangles;

namespace
{
   /// The vertices of one frame that the mesh holds: records first .. first + count - 1.
   struct FrameRange
   {
      U32 first = 0;
      // Triangle indices are relative to the frame and must stay below this count, so a count of 0
      // makes the callers drop every triangle.
      U32 count = 0;
   };

   // Gives an empty range when there is no frame size or the frame starts past the held vertices,
   // and a short one when the last frame is cut off: with 100 vertices per frame and 250 held, a
   // frame starting at 200 gets a count of 50.
   FrameRange frameRange(const TSMesh& mesh, S32 frame, U32 vertexCount)
   {
      FrameRange range;
      if (mesh.verticesPerFrame <= 0)
         return range;
      // The product is taken in 64 bits because a wrapped 32-bit value could fall below
      // vertexCount and select the wrong records.
      const U64 first = U64(clampFrame(mesh, frame, vertexCount)) * U32(mesh.verticesPerFrame);
      if (first >= vertexCount)
         return range;
      range.first = U32(first);
      range.count = getMin(U32(mesh.verticesPerFrame), vertexCount - range.first);
      return range;
   }

   BaseMatInstance* materialInstance(TSMaterialList* materials, const TSMesh::Primitive& prim)
   {
      return materials ? materials->getMaterialInst(materialOf(prim)) : nullptr;
   }

   /// (c - a) x (b - a), or the same product about b or c when that one is too small: the normal of a
   /// triangle that is thin at one corner still comes out right.
   Point3F cornerNormal(const Point3F& a, const Point3F& b, const Point3F& c)
   {
      // The length is twice the triangle's area and the direction follows the winding: a (0,0,0),
      // b (1,0,0), c (0,1,0) gives (0,0,-1). The two fallbacks are the same vector in exact
      // arithmetic and differ only in rounding. The result is not normalized and can still be near
      // zero, which callers have to allow for.
      Point3F n = mCross(c - a, b - a);
      if (n.lenSquared() < 0.001f)
         n = mCross(a - b, c - b);
      if (n.lenSquared() < 0.001f)
         n = mCross(b - c, a - c);
      return n;
   }
}

// --- poly lists and features ------------------------------------------------------------------------------

bool TSMesh::buildPolyList(S32 frame, AbstractPolyList* list, U32& surfaceKey, TSMaterialList* materials)
{
   const Positions P(*this);
   const FrameRange range = frameRange(*this, frame, P.size());
   U32 base = 0;
   for (U32 v = 0; v < range.count; ++v)
   {
      // Only the first returned index is kept and corners are addressed as base + a, so the list
      // has to number these points consecutively.
      const U32 index = list->addPoint(P[range.first + v]);
      if (v == 0)
         base = index;
   }
   forEachTriangle(*this, true,
                   [&](const Primitive& prim, U32 a, U32 b, U32 c)
                   {
                      // A skipped triangle uses up no surface key, because the key advances only
                      // when a polygon is begun.
                      if (a >= range.count || b >= range.count || c >= range.count)
                         return;
                      list->begin(materialInstance(materials, prim), surfaceKey++);
                      list->vertex(base + a);
                      list->vertex(base + b);
                      list->vertex(base + c);
                      list->plane(base + a, base + b, base + c);
                      list->end();
                   });
   return true;
}

bool TSMesh::collectFeatures(S32 frame, const MatrixF& transform, const Point3F&, ContactFeature* feature, U32&)
{
   if (!feature)
      return false;
   const Positions P(*this);
   const FrameRange range = frameRange(*this, frame, P.size());
   // The feature may already hold vertices from elsewhere; faces and edges store indices into its
   // whole list, so the frame-relative corners are shifted by this amount.
   const U32 first = feature->vertices.size();
   // The edges held so far, for the duplicate test: the same answer as searching the list, without
   // searching it once per edge.
   std::unordered_set<U64> edgesHeld;
   for (const ContactFeature::Edge& edge : feature->edges)
      edgesHeld.insert(U64(edge.vertex[0]) << 32 | edge.vertex[1]);
   for (U32 v = 0; v < range.count; ++v)
   {
      Point3F p = P[range.first + v];
      transform.mulP(p);
      feature->vertices.push_back(p);
   }
   forEachTriangle(*this, true,
                   [&](const Primitive&, U32 a, U32 b, U32 c)
                   {
                      if (a >= range.count || b >= range.count || c >= range.count)
                         return;
                      const U32 corner[3] = {first + a, first + b, first + c};
                      ContactFeature::Face face;
                      // The plane is made from the vertices just transformed, so the face normal
                      // is in the target space and needs no transform of its own.
                      const PlaneF plane(feature->vertices[corner[0]], feature->vertices[corner[1]],
                                         feature->vertices[corner[2]]);
                      face.normal = plane.getNormal();
                      for (U32 k = 0; k < 3; ++k)
                         face.vertex[k] = corner[k];
                      feature->faces.push_back(face);
                      for (U32 k = 0; k < 3; ++k)
                      {
                         // Ordering the two ends gives an edge the same key from both of its
                         // triangles. Triangles (0,1,2) and (2,1,3) walk their common edge as 1-2
                         // and 2-1, both become (1,2), and five edges are stored instead of six.
                         const U32 lo = getMin(corner[k], corner[(k + 1) % 3]);
                         const U32 hi = getMax(corner[k], corner[(k + 1) % 3]);
                         if (edgesHeld.insert(U64(lo) << 32 | hi).second)
                            feature->edges.push_back({{lo, hi}});
                      }
                   });
   return false;
}

// maxDot is both input and output, so a caller can pass one running maximum through several
// meshes. When no vertex beats it, neither maxDot nor support is written.
void TSMesh::supportVertex(S32 frame, const Point3F& direction, F32* maxDot, Point3F* support)
{
   const Positions P(*this);
   const FrameRange range = frameRange(*this, frame, P.size());
   if (range.count == 0)
      return;
   FrameTemp<F32> dots(range.count);
   gMathRoutines.dotBatchStrided(direction,
                                 reinterpret_cast<const Point3F*>(P.base() + size_t(range.first) * P.stride()),
                                 range.count, P.stride(), dots);
   F32 best = *maxDot;
   S32 found = -1;
   // The strict comparison keeps the earliest vertex on a tie.
   for (U32 v = 0; v < range.count; ++v)
      if (dots[v] > best)
      {
         best = dots[v];
         found = S32(v);
      }
   if (found >= 0)
   {
      *maxDot = best;
      *support = P[range.first + U32(found)];
   }
}

// --- hull planes ----------------------------------------------------------------------------------------

bool TSMesh::addHullPlane(S32 a, S32 b, S32 c)
{
   const Positions P(*this);
   if (a < 0 || b < 0 || c < 0 || U32(a) >= P.size() || U32(b) >= P.size() || U32(c) >= P.size())
      return false;
   Point3F n = cornerNormal(P[U32(a)], P[U32(b)], P[U32(c)]);
   // Slivers and tiny triangles give no plane: a squared length of 0.001 corresponds to an area of
   // about 0.016.
   if (n.lenSquared() < 0.001f)
      return false;
   n.normalize();
   // With this distance, mDot(n, x) - k is positive in front of the plane and negative behind it,
   // which is the sign castRayHull relies on.
   const F32 k = mDot(n, P[U32(a)]);
   // Planes within about 8 degrees and 0.01 units of each other count as one, so the two triangles
   // of a flat quad add a single plane.
   for (U32 i = 0; i < hullNormals.size(); ++i)
      if (mDot(n, hullNormals[i]) > 0.99f && mFabs(k - hullDistances[i]) < 0.01f)
         return false;
   hullNormals.push_back(n);
   hullDistances.push_back(k);
   return true;
}

bool TSMesh::buildHullPlanes()
{
   if (!hullNormals.empty())
      return true;
   const Positions P(*this);
   const S32 vpf = getMax(verticesPerFrame, 0);
   // Only the frames the vertices hold: a frame count from a file is not trusted to be that small.
   const S32 framesHeld = vpf > 0 ? S32(getMin<U32>(P.size() / U32(vpf), 0x7FFFFFFF)) : 1;
   // With 300 positions, 100 per frame and a stored frameCount of 5, three frames are walked.
   const S32 frames = getMin(frameCount, framesHeld);
   S32 ppf = 0;
   for (S32 f = 0; f < frames; ++f)
   {
      const S32 o = f * vpf;
      forEachTriangle(*this, false,
                      [&](const Primitive& prim, U32 a, U32 b, U32 c)
                      {
                         // addHullPlane has to stay on the left of the test: it must run for every
                         // frame, while materials are recorded for frame 0 only, one per plane
                         // added.
                         if (addHullPlane(o + S32(a), o + S32(b), o + S32(c)) && f == 0)
                            hullMaterials.push_back(materialOf(prim));
                      });
      if (f == 0)
         ppf = S32(hullNormals.size());

      const S32 target = ppf * (f + 1);
      if (S32(hullNormals.size()) < target)
      {
         // This frame has fewer planes: its own last plane fills the rest.
         const Point3F n = hullNormals.last();
         const F32 k = hullDistances.last();
         while (S32(hullNormals.size()) < target)
         {
            hullNormals.push_back(n);
            hullDistances.push_back(k);
         }
      }
      else if (S32(hullNormals.size()) > target)
      {
         if (ppf == 0)
         {
            // Frame 0 has no plane to pad the earlier frames with: the mesh gets no hull at all.
            hullNormals.clear();
            hullDistances.clear();
            hullMaterials.clear();
            break;
         }
         // This frame has more: every earlier frame repeats its last plane until all have as many.
         while (ppf * (f + 1) < S32(hullNormals.size()))
         {
            // Going from the latest earlier frame down to frame 0 keeps the offsets valid, since
            // each insertion shifts only what lies behind it. With frames of 4, 4 and 6 planes,
            // the first pass inserts at 8 and then at 4, giving 5, 5, 6; the second gives 6, 6, 6
            // and the loop ends.
            for (S32 g = f - 1; g >= 0; --g)
            {
               const U32 from = U32((g + 1) * ppf - 1);
               const U32 at = U32((g + 1) * ppf);
               // The value is copied first because insert moves the very storage it would
               // otherwise be read from.
               hullNormals.insert(at, Point3F(hullNormals[from]));
               hullDistances.insert(at, F32(hullDistances[from]));
               // Frame 0 has just gained a plane, so its material is repeated too, keeping
               // hullMaterials parallel to frame 0's planes.
               if (g == 0)
                  hullMaterials.push_back(U32(hullMaterials.last()));
            }
            ++ppf;
         }
      }
   }
   hullPlanesPerFrame = hullNormals.empty() ? 0 : ppf;
   return true;
}

// --- rays -----------------------------------------------------------------------------------------------

bool TSMesh::castRayHull(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                         TSMaterialList* materials)
{
   // The hull is built on demand; a mesh that yields no planes leaves hullPlanesPerFrame at 0 and
   // reports no hit below.
   if (hullNormals.empty())
      buildHullPlanes();
   const S32 ppf = hullPlanesPerFrame;
   if (ppf <= 0)
      return false;
   const S32 frames = S32(hullNormals.size() / U32(ppf));
   const S32 f = frame < 0 ? 0 : getMin(frame, frames - 1);
   const U32 p0 = U32(f * ppf);

   // The entry (s) and exit (e) fractions as numerator over denominator; sigma is -1 while the entry is
   // the end being moved, +1 while the exit is.
   F32 sNum = -0.01f, sDen = 1.0f, eNum = 1.01f, eDen = 1.0f;
   F32 sigma = -1.0f;
   bool activeIsStart = true;
   U32 hitPlane = 0;
   bool found = false;
   // Clips the segment against each plane in turn, raising the entry fraction or lowering the exit
   // fraction. For planes x = 1 and x = -1 facing outwards and a segment from x = 3 to x = -3, the
   // first has d1 = 2, d2 = -4 and sets the entry to 2/6; the second has d1 = -4, d2 = 2 and sets
   // the exit to 4/6. The hit is at t = 1/3, x = 1.
   for (U32 i = p0; i < p0 + U32(ppf); ++i)
   {
      const Point3F& n = hullNormals[i];
      const F32 d1 = mDot(n, start) - hullDistances[i];
      const F32 d2 = mDot(n, end) - hullDistances[i];
      if (d1 * d2 > 0.0f)
      {
         if (d1 > 0.0f)
            return false; // wholly outside this plane
         continue;
      }
      const F32 num = mFabs(d1);
      const F32 den = mFabs(d1 - d2);
      // A start in front of the plane (d1 > 0) means the segment enters there, and a start behind
      // it means it leaves; sigma and the active end are switched to match.
      if (sigma * d1 >= 0.0f)
      {
         sigma = -sigma;
         activeIsStart = !activeIsStart;
      }
      // Fractions are compared by cross-multiplying, which is valid because the denominators are
      // never negative. Multiplying by sigma turns the comparison round, so one expression covers
      // an entry beyond the current exit and an exit before the current entry. A segment lying in
      // the plane has num and den both 0 and moves neither end.
      const bool miss = num * eDen * sigma < eNum * den * sigma && num * sDen * sigma < sNum * den * sigma;
      F32& aNum = activeIsStart ? sNum : eNum;
      F32& aDen = activeIsStart ? sDen : eDen;
      if (num * aDen * sigma < aNum * den * sigma && !miss)
      {
         aNum = num;
         aDen = den;
         if (activeIsStart)
         {
            hitPlane = i;
            found = true;
         }
      }
      else if (miss)
         return false;
   }
   // A segment that starts behind every plane only ever moves the exit, so a ray from inside the
   // hull reports no hit.
   if (!found)
      return false;
   if (!info)
      return true;
   info->t = sNum / sDen;
   info->normal = hullNormals[hitPlane];
   // Planes of any frame take the material of the plane at the same place in frame 0.
   info->material = materials && materials->size() > 0 && hitPlane - p0 < hullMaterials.size()
                       ? materials->getMaterialInst(hullMaterials[hitPlane - p0])
                       : nullptr;
   info->point = start + (end - start) * info->t;
   return true;
}

bool TSMesh::castRayTriangles(S32 frame, const Point3F& start, const Point3F& end, RayInfo* info,
                              TSMaterialList* materials)
{
   const Positions P(*this);
   const FrameRange range = frameRange(*this, frame, P.size());
   if (range.count == 0)
      return false;
   // Left unnormalized, so t is a fraction of the segment and not a distance.
   const Point3F dir = end - start;
   F32 best = 3.4028235e38f;
   U32 hit[3] = {0, 0, 0};
   BaseMatInstance* hitMaterial = nullptr;
   bool found = false;
   forEachTriangle(*this, true,
                   [&](const Primitive& prim, U32 a, U32 b, U32 c)
                   {
                      if (a >= range.count || b >= range.count || c >= range.count)
                         return;
                      F32 t, uv[2];
                      if (castRayTriangle(start, dir, P[range.first + a], P[range.first + b], P[range.first + c], &t,
                                          uv) &&
                          t < best)
                      {
                         best = t;
                         // Absolute record numbers are kept so that the normal is worked out once,
                         // for the nearest triangle, after the walk.
                         hit[0] = range.first + a;
                         hit[1] = range.first + b;
                         hit[2] = range.first + c;
                         hitMaterial = materialInstance(materials, prim);
                         found = true;
                      }
                   });
   if (!found)
      return false;
   if (!info)
      return true;
   info->t = best;
   // The normal follows the winding and is not turned towards the start, so a triangle met from
   // behind reports a normal pointing along the ray.
   Point3F n = cornerNormal(P[hit[0]], P[hit[1]], P[hit[2]]);
   n.normalize();
   info->normal = n;
   info->material = hitMaterial;
   info->point = start + (end - start) * best;
   return true;
}

// --- skinned and sorted meshes --------------------------------------------------------------------------

bool TSSkinMesh::buildPolyList(S32, AbstractPolyList*, U32&, TSMaterialList*) { return false; }
// Skinned meshes never hit here, and info is left unwritten.
bool TSSkinMesh::castRayHull(S32, const Point3F&, const Point3F&, RayInfo*, TSMaterialList*) { return false; }
bool TSSkinMesh::buildHullPlanes() { return false; }
bool TSSortedMesh::buildPolyList(S32, AbstractPolyList*, U32&, TSMaterialList*) { return false; }
bool TSSortedMesh::castRayHull(S32, const Point3F&, const Point3F&, RayInfo*, TSMaterialList*) { return false; }
// Building nothing leaves the hull lists and the plane count as they were.
bool TSSortedMesh::buildHullPlanes() { return false; }
