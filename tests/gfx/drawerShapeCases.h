// The drawer's shapes as one table: what each call uploads, the draws it makes and the generic shader kinds
// it asks for. The recording back end checks the uploads and draws; the logging device checks the kinds,
// which the Direct3D 9 device does not pass on.
#pragma once

#include "gfx/gfxDrawUtil.h"
#include "math/mBox.h"
#include "math/mPolyhedron.h"

#include <functional>
#include <vector>

namespace drawertest
{
   struct ShapeDraw
   {
      GFXPrimitiveType type;
      U32 start; ///< relative to the first vertex of the upload the draw reads
      U32 primitives;
   };

   struct ShapeCase
   {
      const char* name;
      std::function<void(GFXDrawer&)> draw;
      U32 vertices; ///< uploaded by the call
      std::vector<ShapeDraw> draws;
      std::vector<U32> kinds; ///< every useGenericShaders call, in order
      U32 vertexSize = 16;    ///< position and colour; the primitive builder's vertices add a texture coordinate
   };

   /// A polyhedron of n points, point i at (i, 10 i, 100 i), so that every drawn vertex names its point.
   inline Polyhedron numberedPoints(U32 n)
   {
      Polyhedron poly;
      for (U32 i = 0; i < n; ++i)
         poly.points.push_back(Point3F(F32(i), F32(10 * i), F32(100 * i)));
      return poly;
   }

   inline std::vector<ShapeCase> shapeCases()
   {
      GFXStateBlockDesc solid, wire;
      wire.fillMode = GFXFillWireframe;
      const ColorI c(1, 2, 3, 255);
      MatrixF moved(true);
      moved.setPosition(Point3F(5, 6, 7));
      return {
         {"wire cube", [=](GFXDrawer& d) { d.drawCube(wire, Point3F(1, 1, 1), Point3F(0, 0, 0), c); }, 30,
          {{GFXLineStrip, 0, 4}, {GFXLineStrip, 5, 4}, {GFXLineStrip, 10, 4}, {GFXLineStrip, 15, 4},
           {GFXLineStrip, 20, 4}, {GFXLineStrip, 25, 4}},
          {0}},
         {"solid cube", [=](GFXDrawer& d) { d.drawCube(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), c, &moved); }, 36,
          {{GFXTriangleList, 0, 12}}, {0}},
         {"box", [=](GFXDrawer& d) { d.drawCube(solid, Box3F(Point3F(0, 0, 0), Point3F(2, 2, 2)), c); }, 36,
          {{GFXTriangleList, 0, 12}}, {0}},
         {"wire polyhedron", [=](GFXDrawer& d) { d.drawPolyhedron(wire, numberedPoints(9), c); }, 30,
          {{GFXLineStrip, 0, 4}, {GFXLineStrip, 5, 4}, {GFXLineStrip, 10, 4}, {GFXLineStrip, 15, 4},
           {GFXLineStrip, 20, 4}, {GFXLineStrip, 25, 4}},
          {0}},
         {"solid polyhedron", [=](GFXDrawer& d) { d.drawPolyhedron(solid, numberedPoints(8), c, &moved); }, 36,
          {{GFXTriangleList, 0, 12}}, {0}},
         {"polyhedron of seven points", [=](GFXDrawer& d) { d.drawPolyhedron(solid, numberedPoints(7), c); }, 0, {}, {}},
         {"wire triangle",
          [=](GFXDrawer& d) { d.drawTriangle(wire, Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), c); }, 4,
          {{GFXLineStrip, 0, 3}}, {0}},
         {"solid triangle",
          [=](GFXDrawer& d) { d.drawTriangle(solid, Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), c); }, 3,
          {{GFXTriangleList, 0, 1}}, {0}},
         {"quad", [=](GFXDrawer& d) { d.drawQuadXY(solid, Point3F(0, 0, 1), Point2F(2, 4), c); }, 4,
          {{GFXTriangleFan, 0, 2}}, {0}},
         {"grid of 11 by 5 lines",
          [=](GFXDrawer& d) { d.drawGrid(solid, Point3F(0, 0, 0), Point2F(10, 4), Point2F(1, 1), c); }, (11 + 5) * 2,
          {{GFXLineList, 0, 16}}, {0}},
         {"grid of 5 by 3 lines",
          [=](GFXDrawer& d) { d.drawGrid(solid, Point3F(0, 0, 0), Point2F(10, 4), Point2F(2.5f, 2), c); }, (5 + 3) * 2,
          {{GFXLineList, 0, 8}}, {0}},
         {"grid without a positive step",
          [=](GFXDrawer& d) { d.drawGrid(solid, Point3F(0, 0, 0), Point2F(10, 4), Point2F(0, 1), c); }, 0, {}, {}},
         {"grid of a single line",
          [=](GFXDrawer& d) { d.drawGrid(solid, Point3F(0, 0, 0), Point2F(0.2f, 4), Point2F(1, 1), c); }, 0, {}, {}},
         {"box corners",
          [=](GFXDrawer& d) { d.drawBoxCorners(solid, Point3F(1, 1, 1), Point3F(0, 0, 0), MatrixF(true), c); }, 48,
          {{GFXLineList, 0, 24}}, {2}, 24},
         {"cone", [=](GFXDrawer& d) { d.drawCone(solid, Point3F(0, 0, 0), Point3F(0, 0, 2), 1, c); }, 18,
          {{GFXTriangleFan, 0, 16}, {GFXTriangleFan, 1, 15}}, {2}},
         {"cylinder", [=](GFXDrawer& d) { d.drawCylinder(solid, Point3F(0, 0, 0), Point3F(1, 0, 0), 1, c); }, 68,
          {{GFXTriangleFan, 0, 15}, {GFXTriangleFan, 17, 15}, {GFXTriangleStrip, 34, 32}}, {2}},
         {"arrow", [=](GFXDrawer& d) { d.drawArrow(solid, Point3F(0, 0, 0), Point3F(0, 5, 0), c); }, 18 + 68,
          {{GFXTriangleFan, 0, 16}, {GFXTriangleFan, 1, 15}, {GFXTriangleFan, 0, 15}, {GFXTriangleFan, 17, 15},
           {GFXTriangleStrip, 34, 32}},
          {2, 2}},
         {"whole sphere", [=](GFXDrawer& d) { d.drawSphere(solid, 2, Point3F(1, 1, 1), c); }, 384,
          {{GFXTriangleList, 0, 128}}, {0}},
         {"sphere without its bottom", [=](GFXDrawer& d) { d.drawSphere(solid, 2, Point3F(1, 1, 1), c, true, false); },
          192, {{GFXTriangleList, 0, 64}}, {0}},
         {"sphere without its top", [=](GFXDrawer& d) { d.drawSphere(solid, 2, Point3F(1, 1, 1), c, false, true); },
          192, {{GFXTriangleList, 0, 64}}, {0}},
         {"sphere without either half",
          [=](GFXDrawer& d) { d.drawSphere(solid, 2, Point3F(1, 1, 1), c, false, false); }, 0, {}, {}},
      };
   }
}
