// What the road-type editors share: the undo manager they record on, the node text parse, the values of a
// node inserted into a segment, and the drawing of a spline's cross-sections and of node squares.
#pragma once

#include "console/console.h"
#include "console/objects/sim.h"
#include "core/util/tVector.h"
#include "gfx/gfxDevice.h"
#include "gfx/gfxDrawUtil.h"
#include "gfx/primBuilder.h"
#include "gui/3d/guiTSControl.h"
#include "util/undo.h"

#include <cstdio>

namespace RoadEditor
{
   inline UndoManager* findUndoManager() { return dynamic_cast<UndoManager*>(Sim::findObject("EUndoManager")); }

   /// Reads "px py pz"; prints the editors' parse message and fails on fewer than three numbers.
   inline bool parsePoint(const char* text, Point3F& out)
   {
      if (dSscanf(text, "%f %f %f", &out.x, &out.y, &out.z) < 3)
      {
         Con::printf("Failed to parse node information \"px py pz\" from '%s'", text);
         return false;
      }
      return true;
   }

   /// "%f %f %f" in a return buffer sized to the text (a coordinate near the float limit prints 47 digits).
   inline const char* formatPoint(const Point3F& p)
   {
      const int length = std::snprintf(nullptr, 0, "%f %f %f", p.x, p.y, p.z);
      char* buffer = Con::getReturnBuffer(U32(length) + 1);
      dSprintf(buffer, dsize_t(length) + 1, "%f %f %f", p.x, p.y, p.z);
      return buffer;
   }

   /// The values of a node inserted after segment i of a road whose nodes have a depth and a normal: the
   /// means of nodes i and i + 1 (i alone at the last node), the normal normalised.
   struct SegmentMean
   {
      F32 width, depth;
      Point3F normal;
   };
   template <class Road> SegmentMean segmentMean(const Road& road, U32 i)
   {
      const U32 j = i + 1 < road.getNodeCount() ? i + 1 : i;
      SegmentMean mean{(road.getNodeWidth(i) + road.getNodeWidth(j)) * 0.5f,
                       (road.getNodeDepth(i) + road.getNodeDepth(j)) * 0.5f,
                       road.getNodeNormal(i) + road.getNodeNormal(j)};
      mean.normal.normalize();
      return mean;
   }

   /// The centre line in the spline colour and, when wireframe, each side and a line across each
   /// cross-section in grey; nothing below two cross-sections.
   template <class Slice>
   void renderSpline(const Vector<Slice>& slices, Point3F Slice::*left, Point3F Slice::*centre,
                     Point3F Slice::*right, const ColorI& colour, bool showSpline, bool wireframe)
   {
      if (slices.size() < 2)
         return;
      auto strip = [&](Point3F Slice::*point, const ColorI& c) {
         PrimBuild::color(c);
         PrimBuild::begin(GFXLineStrip, slices.size());
         for (const Slice& slice : slices)
            PrimBuild::vertex3fv(slice.*point);
         PrimBuild::end();
      };
      if (showSpline)
         strip(centre, colour);
      if (!wireframe)
         return;
      const ColorI grey(100, 100, 100, 255);
      strip(left, grey);
      strip(right, grey);
      PrimBuild::color(grey);
      PrimBuild::begin(GFXLineList, slices.size() * 2);
      for (const Slice& slice : slices)
      {
         PrimBuild::vertex3fv(slice.*left);
         PrimBuild::vertex3fv(slice.*right);
      }
      PrimBuild::end();
   }

   /// How one road's node squares are drawn.
   struct NodeSquares
   {
      ColorI colour;
      bool selectedRoad = false;
      S32 selectedNode = -1;
      /// The highlighted node, drawn 2 pixels larger each way; -1 for none.
      S32 hoverNode = -1;
      S32 halfWidth = 4;
      S32 halfHeight = 4;
   };

   /// One filled square per node on the screen, in node order: on the selected road the selected node
   /// blue, node 0 green and the last red; every other node in the road's colour.
   template <class NodePosition>
   void renderNodeSquares(GuiTSCtrl& view, U32 count, NodePosition position, const NodeSquares& how)
   {
      GFXDrawer* draw = GFXDevice::get()->getDrawer();
      for (U32 i = 0; i < count; ++i)
      {
         Point3F screen;
         view.project(position(i), &screen);
         const Point2I at(S32(screen.x), S32(screen.y));
         if (screen.z > 1.0f || !view.getBounds().pointInRect(at))
            continue;
         ColorI fill = how.colour;
         if (how.selectedRoad && S32(i) == how.selectedNode)
            fill = ColorI(0, 0, 255, 255);
         else if (how.selectedRoad && i == 0)
            fill = ColorI(0, 255, 0, 255);
         else if (how.selectedRoad && i == count - 1)
            fill = ColorI(255, 0, 0, 255);
         const S32 grow = S32(i) == how.hoverNode ? 2 : 0;
         draw->drawRectFill(Point2I(at.x - how.halfWidth - grow, at.y - how.halfHeight - grow),
                            Point2I(at.x + how.halfWidth + grow, at.y + how.halfHeight + grow), fill);
      }
   }
}
