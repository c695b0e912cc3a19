// The world editor's path ribbons: each path in "MissionGroup" that is selected or holds a selected marker
// is drawn as a trail of small green triangles along the spline through its markers.
#include "worldEditor/worldEditor.h"

#include "V3D/cameraSpline.h"
#include "console/objects/sim.h"
#include "console/objects/simSet.h"
#include "gfx/gfxDevice.h"
#include "gfx/primBuilder.h"
#include "sceneGraph/marker.h"
#include "sceneGraph/simPath.h"

#include <algorithm>

namespace
{
   // Distance along the spline from one triangle to the next.
   constexpr F32 RibbonSpacing = 4.0f;
   constexpr U32 TrianglesPerBatch = 4000;
   // A flat triangle in the frame's xy plane, 0.9 wide and 1.1 long, with its tip on +y, so it
   // points along the y axis of the knot's rotation.
   const Point3F RibbonCorners[3] = {Point3F(-0.45f, -0.55f, 0.0f), Point3F(0.0f, 0.55f, 0.0f),
                                     Point3F(0.45f, -0.55f, 0.0f)};

   // Makes a new knot on each call. The caller hands it straight to the spline, so a marker that
   // appears twice in a closed ring gets a separate knot each time.
   CameraSpline::Knot* knotOf(const Marker& marker)
   {
      // Types other than position only and kink become normal knots, and smoothing other than
      // spline becomes linear.
      const U32 type = marker.mKnotType;
      const auto knotType = type == Marker::KnotTypePositionOnly ? CameraSpline::Knot::POSITION_ONLY
                            : type == Marker::KnotTypeKink       ? CameraSpline::Knot::KINK
                                                                 : CameraSpline::Knot::NORMAL;
      const auto path =
         marker.mSmoothingType == Marker::SmoothingTypeSpline ? CameraSpline::Knot::SPLINE : CameraSpline::Knot::LINEAR;
      const MatrixF& transform = marker.getTransform();
      return new CameraSpline::Knot(transform.getPosition(), QuatF(transform), 1.0f, knotType, path);
   }

   /// Draws the ribbon along the spline in batches.
   void drawRibbon(CameraSpline& spline)
   {
      // The spline parameter counts knots, so four knots run from 0 to 3. The spline must not be
      // empty here; renderPath guarantees at least two knots.
      const F32 end = F32(spline.size() - 1);
      std::vector<Point3F> corners;
      for (F32 t = 0.0f; t < end;)
      {
         CameraSpline::Knot k;
         spline.value(t, &k);
         MatrixF frame;
         k.mRotation.setMatrix(&frame);
         // The position is set after the rotation has filled the matrix, which would otherwise
         // overwrite it.
         frame.setPosition(k.mPosition);
         for (const Point3F& corner : RibbonCorners)
         {
            Point3F world;
            frame.mulP(corner, &world);
            corners.push_back(world);
         }
         // Stepping by distance and not by parameter keeps the triangles evenly spaced however far
         // apart the markers are. Without the check that t has grown, the loop could run forever.
         const F32 next = spline.advanceDist(t, RibbonSpacing);
         if (!(next > t)) // a path of zero length, or the end of the table
            break;
         t = next;
      }
      // Each step added three corners and a batch is a multiple of three, so no triangle is split:
      // 5000 triangles make 15000 corners, drawn as 12000 and then 3000.
      for (size_t first = 0; first < corners.size(); first += TrianglesPerBatch * 3)
      {
         const size_t count = std::min(corners.size() - first, size_t(TrianglesPerBatch) * 3);
         PrimBuild::begin(GFXTriangleList, U32(count));
         PrimBuild::color4i(0, 255, 0, 100);
         for (size_t i = first; i < first + count; ++i)
            PrimBuild::vertex3fv(corners[i]);
         PrimBuild::end();
      }
   }
}

void WorldEditor::renderPath(SimPath::Path& path)
{
   std::vector<Marker*> markers;
   bool selected = mSelected->objInSet(&path);
   // The loop does not stop at the first selected marker, as all markers are needed for the
   // spline.
   for (SimObject* member : path)
      if (auto* marker = dynamic_cast<Marker*>(member))
      {
         markers.push_back(marker);
         selected = selected || mSelected->objInSet(marker);
      }
   if (!selected || markers.size() < 2)
      return;
   // Sequence numbers, not the order in the group, set the course of the path. The stable sort
   // keeps group order among equal numbers.
   std::stable_sort(markers.begin(), markers.end(),
                    [](const Marker* a, const Marker* b) { return a->mSeqNum < b->mSeqNum; });

   CameraSpline spline;
   for (const Marker* marker : markers)
      spline.push_back(knotOf(*marker));
   // Markers 1, 2, 3 become knots 3, 1, 2, 3, 1. This relies on the sort above and on the markers
   // already being in the spline.
   if (path.isLooping())
   {
      // Copies of the last knot before the first and of the first after the last close the ring.
      spline.push_front(knotOf(*markers.back()));
      spline.push_back(knotOf(*markers.front()));
   }
   drawRibbon(spline);
}

void WorldEditor::renderPaths(SimObject* object)
{
   // The two tests are independent, so a path that is also a group is drawn and then searched for
   // nested paths.
   if (auto* path = dynamic_cast<SimPath::Path*>(object))
      renderPath(*path);
   if (auto* group = dynamic_cast<SimGroup*>(object))
      for (SimObject* member : *group)
         renderPaths(member);
}

void WorldEditor::renderPaths()
{
   GFXDevice* device = GFXDevice::get();
   SimObject* missionGroup = Sim::findObject("MissionGroup");
   if (!device || !missionGroup)
      return;
   // Made on first use and kept. Culling is off so the flat triangles show from both sides,
   // blending serves their partial alpha, and depth is tested but not written, so the scene can
   // hide ribbons but they hide nothing.
   if (!mPathSB)
   {
      GFXStateBlockDesc desc;
      desc.setCullMode(GFXCullNone);
      desc.setBlend(true);
      desc.setZReadWrite(true, false);
      mPathSB = device->createStateBlock(desc);
   }
   // Set once before the walk; the ribbon drawing relies on it and sets no state of its own.
   device->setStateBlock(mPathSB);
   renderPaths(missionGroup);
}
