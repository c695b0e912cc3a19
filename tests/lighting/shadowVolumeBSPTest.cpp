// The shadow-volume BSP against shapely: lit areas of polygons on lit surfaces under occluders and under
// each other, for a table of hand-made scenes and for seeded random ones; removing the last object's
// volumes; degenerate casters; polygons at the point limit.
#include "../console/consoleCapture.h"

#include "lighting/shadowVolumeBSP.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/litAreaReference.py";

   struct Caster
   {
      std::vector<Point3F> points;
      PlaneF plane;
   };

   struct Quad
   {
      U32 surface;
      std::vector<Point3F> points;
   };

   /// A scene in the reference's text form (see litAreaReference.py).
   struct Scene
   {
      Point3F light;
      std::vector<Caster> occluders;
      std::vector<Caster> surfaces;
      std::vector<Quad> quads;
      std::vector<double> expected; ///< from a generated scene's "expect" line
   };

   Scene parseScene(std::istream& in)
   {
      Scene scene;
      std::string line;
      while (std::getline(in, line))
      {
         std::istringstream words(line);
         std::string kind;
         words >> kind;
         auto point = [&words]()
         {
            Point3F p;
            words >> p.x >> p.y >> p.z;
            return p;
         };
         if (kind == "light")
            scene.light = point();
         else if (kind == "occluder" || kind == "surface")
         {
            Caster caster;
            U32 n = 0;
            words >> n;
            for (U32 i = 0; i < n; ++i)
               caster.points.push_back(point());
            const Point3F normal = point();
            F32 d = 0.0f;
            words >> d;
            caster.plane.set(normal.x, normal.y, normal.z, d);
            (kind == "occluder" ? scene.occluders : scene.surfaces).push_back(caster);
         }
         else if (kind == "quad")
         {
            Quad quad;
            U32 n = 0;
            words >> quad.surface >> n;
            for (U32 i = 0; i < n; ++i)
               quad.points.push_back(point());
            scene.quads.push_back(quad);
         }
         else if (kind == "expect")
         {
            double area;
            while (words >> area)
               scene.expected.push_back(area);
            break;
         }
      }
      return scene;
   }

   ShadowVolumeBSP::SVPoly* makePoly(ShadowVolumeBSP& bsp, const std::vector<Point3F>& points, const PlaneF& plane)
   {
      ShadowVolumeBSP::SVPoly* poly = bsp.allocPoly();
      for (const Point3F& p : points)
         bsp.addPoint(poly, p);
      poly->plane = plane;
      return poly;
   }

   MatrixF lightTransform(const Point3F& direction)
   {
      MatrixF transform(true);
      transform.setColumn(1, direction);
      return transform;
   }

   /// Inserts a caster as an occluder (no record) or as a lit surface; the surface's record.
   ShadowVolumeBSP::SurfaceInfo* insert(ShadowVolumeBSP& bsp, const Caster& caster, const Point3F& light,
                                        bool asSurface, U32 surfaceIndex = 0)
   {
      ShadowVolumeBSP::SVPoly* poly = makePoly(bsp, caster.points, caster.plane);
      bsp.buildPolyVolume(poly, ShadowVolumeBSP::VectorLightType, lightTransform(light));
      ShadowVolumeBSP::SurfaceInfo* surface = asSurface ? bsp.addSurfaceInfo(poly, surfaceIndex) : nullptr;
      bsp.insertPoly(bsp.getRootSlot(), poly);
      return surface;
   }

   /// The lit area of each quad: occluders first, then the surfaces, as an object is lit.
   std::vector<double> litAreas(const Scene& scene)
   {
      ShadowVolumeBSP bsp;
      for (const Caster& occluder : scene.occluders)
         insert(bsp, occluder, scene.light, false);
      std::vector<ShadowVolumeBSP::SurfaceInfo*> surfaces;
      for (U32 i = 0; i < scene.surfaces.size(); ++i)
         surfaces.push_back(insert(bsp, scene.surfaces[i], scene.light, true, i));
      std::vector<double> areas;
      for (const Quad& quad : scene.quads)
      {
         const ShadowVolumeBSP::SurfaceInfo* surface = surfaces[quad.surface];
         areas.push_back(bsp.getLitArea(makePoly(bsp, quad.points, bsp.getPlane(surface->planeIndex)), surface));
      }
      return areas;
   }

   /// The reference's areas for a scene given as text.
   std::vector<double> referenceAreas(const std::string& sceneText)
   {
      const ToolResult result = runTool({"/usr/bin/python3", Reference}, sceneText);
      EXPECT_EQ(result.exitCode, 0);
      std::istringstream in(result.output);
      std::vector<double> areas;
      double area;
      while (in >> area)
         areas.push_back(area);
      return areas;
   }

   double quadArea(const Quad& quad)
   {
      // The quads of the tables are rectangles.
      const Point3F a = quad.points[1] - quad.points[0];
      const Point3F b = quad.points[3] - quad.points[0];
      return mCross(a, b).len();
   }

   /// How far the engine may be from the reference: a point within 0.005 of a plane counts as on it, so
   /// each plane that crosses a quad can give a band up to 0.005 wide to the other side; three planes
   /// crossing at most, along a side of at most the quad's perimeter.
   double tolerance(const Quad& quad)
   {
      double perimeter = 0;
      for (size_t i = 0; i < quad.points.size(); ++i)
         perimeter += (quad.points[(i + 1) % quad.points.size()] - quad.points[i]).len();
      return 3 * 0.005 * perimeter / 2 + 1e-4;
   }

   // Light straight down; a floor at z = 0 and a 2 x 2 occluder at height 2, both facing the light.
   const char* const Light = "light 0 0 -1\n";
   const char* const Floor = "surface 4  -4 -4 0  -4 4 0  4 4 0  4 -4 0  0 0 -1 0\n";
   const char* const Square = "occluder 4  -1 -1 2  -1 1 2  1 1 2  1 -1 2  0 0 -1 2\n";
}

TEST(ShadowVolumeBSPTest, LitAreasOfHandMadeScenesEqualTheReference)
{
   const struct
   {
      const char* what;
      std::string scene;
      double expected; ///< the engine's area, from the scene's geometry and the on-plane distance
   } cases[] = {
      {"inside a volume",
       std::string(Light) + Square + Floor + "quad 0 4  -0.5 -0.5 0  -0.5 0.5 0  0.5 0.5 0  0.5 -0.5 0\n", 0.0},
      {"outside every volume", std::string(Light) + Square + Floor + "quad 0 4  2 2 0  2 3 0  3 3 0  3 2 0\n", 1.0},
      {"half under the occluder",
       std::string(Light) + Square + Floor + "quad 0 4  0.5 0 0  0.5 1 0  1.5 1 0  1.5 0 0\n", 0.5},
      // The caster leans through the floor along x = 0: only its half above the floor casts, and the
      // quad keeps its part behind the caster's own plane.
      {"straddling the caster's own plane",
       std::string(Light) + "occluder 4  -1 -1 -1  -1 1 -1  1 1 1  1 -1 1  0.70710678 0 -0.70710678 0\n" + Floor +
          "quad 0 4  -0.5 0 0  -0.5 1 0  0.5 1 0  0.5 0 0\n",
       0.5},
      // An edge 0.003 inside the shadow: its points count as on the shadow's plane, the quad as lit.
      {"points within 0.005 of a plane",
       std::string(Light) + Square + Floor + "quad 0 4  0.997 -0.5 0  0.997 0.5 0  1.997 0.5 0  1.997 -0.5 0\n", 1.0},
      // A surface in the occluder's own plane is recorded as inside its volume, but its quads, lying in
      // that plane, are outside it when clipped.
      {"in the occluder's own plane",
       std::string(Light) + Square + "surface 4  0 -1 2  0 1 2  2 1 2  2 -1 2  0 0 -1 2\n" +
          "quad 0 4  0.25 0 2  0.25 0.5 2  0.75 0.5 2  0.75 0 2\n",
       0.25},
      {"a repeated point",
       std::string(Light) + "occluder 5  -1 -1 2  -1 1 2  1 1 2  1 1 2  1 -1 2  0 0 -1 2\n" + Floor +
          "quad 0 4  0.5 0 0  0.5 1 0  1.5 1 0  1.5 0 0\n",
       0.5},
      {"under the slanting light",
       "light 0.6 0 -0.8\n" + std::string(Square) + Floor + "quad 0 4  2 -0.5 0  2 0.5 0  3 0.5 0  3 -0.5 0\n", 0.5},
   };
   for (const auto& c : cases)
   {
      std::istringstream in(c.scene);
      const Scene scene = parseScene(in);
      const std::vector<double> engine = litAreas(scene);
      const std::vector<double> reference = referenceAreas(c.scene);
      ASSERT_EQ(engine.size(), 1u) << c.what;
      ASSERT_EQ(reference.size(), 1u) << c.what;
      EXPECT_NEAR(engine[0], c.expected, 1e-4) << c.what;
      EXPECT_NEAR(engine[0], reference[0], tolerance(scene.quads[0])) << c.what;
   }
}

TEST(ShadowVolumeBSPTest, ARepeatedPointAddsNoPlane)
{
   ShadowVolumeBSP bsp;
   const Caster caster = {{{-1, -1, 2}, {-1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, -1, 2}, {-1, -1, 2}},
                          PlaneF(0, 0, -1, 2)};
   ShadowVolumeBSP::SVPoly* poly = makePoly(bsp, caster.points, caster.plane);
   ASSERT_TRUE(bsp.buildPolyVolume(poly, ShadowVolumeBSP::VectorLightType, lightTransform({0, 0, -1})));
   // Four edges and the polygon's own plane.
   EXPECT_EQ(bsp.getPlaneCount(), 5u);
   U32 chain = 0;
   for (const ShadowVolumeBSP::SVNode* node = bsp.getShadowVolume(0); node; node = node->inside)
      ++chain;
   EXPECT_EQ(chain, 5u);
   EXPECT_EQ(bsp.getPlane(4).d, 2.0f);
   bsp.freePoly(poly);
}

TEST(ShadowVolumeBSPTest, SeededScenesEqualTheReference)
{
   const ToolResult generated = runTool({"/usr/bin/python3", Reference, "generate", "1", "40"});
   ASSERT_EQ(generated.exitCode, 0);
   std::istringstream in(generated.output);
   U32 scenes = 0, quads = 0, partly = 0, dark = 0;
   double worst = 0;
   while (in.peek() != EOF)
   {
      const Scene scene = parseScene(in);
      if (scene.quads.empty())
         break;
      ++scenes;
      const std::vector<double> engine = litAreas(scene);
      ASSERT_EQ(engine.size(), scene.expected.size()) << "scene " << scenes;
      for (size_t i = 0; i < engine.size(); ++i)
      {
         ++quads;
         const double whole = quadArea(scene.quads[i]);
         partly += scene.expected[i] > 1e-3 && scene.expected[i] < whole - 1e-3;
         dark += scene.expected[i] <= 1e-3;
         worst = std::max(worst, std::fabs(engine[i] - scene.expected[i]));
         EXPECT_NEAR(engine[i], scene.expected[i], tolerance(scene.quads[i])) << "scene " << scenes << ", quad " << i;
      }
   }
   EXPECT_EQ(scenes, 40u);
   // The scenes are worth comparing: many quads lie partly in shadow, some wholly.
   EXPECT_GT(partly, quads / 10);
   EXPECT_GT(dark, quads / 20);
   RecordProperty("worstDifference", std::to_string(worst));
}

namespace
{
   const Point3F Down(0, 0, -1);

   Caster square(F32 x0, F32 y0, F32 x1, F32 y1, F32 z)
   {
      // Counter-clockwise about the downward normal.
      return {{{x0, y0, z}, {x0, y1, z}, {x1, y1, z}, {x1, y0, z}}, PlaneF(0, 0, -1, z)};
   }

   F32 litArea(ShadowVolumeBSP& bsp, const ShadowVolumeBSP::SurfaceInfo* surface, const Caster& quad)
   {
      return bsp.getLitArea(makePoly(bsp, quad.points, bsp.getPlane(surface->planeIndex)), surface);
   }
}

TEST(ShadowVolumeBSPTest, RemovingTheLastInteriorKeepsTheOtherInteriorsVolumes)
{
   const Caster otherInterior = square(-1, -1, 1, 1, 2);
   const Caster floor = square(-4, -4, 4, 4, 0);
   const Caster ledge = square(1.5f, -0.5f, 2.5f, 0.5f, 1); // only in the first detail
   const Caster underOther = square(-0.5f, -0.5f, 0.5f, 0.5f, 0);
   const Caster underLedge = square(1.75f, -0.25f, 2.25f, 0.25f, 0);
   const Caster open = square(-3, -3, -2, -2, 0);

   ShadowVolumeBSP bsp;
   insert(bsp, otherInterior, Down, false);
   const U32 planes = bsp.getPlaneCount();
   ASSERT_EQ(planes, 5u);

   for (int round = 0; round < 3; ++round)
   {
      // The first detail: floor and ledge.
      ShadowVolumeBSP::SurfaceInfo* lit = insert(bsp, floor, Down, true, 0);
      insert(bsp, ledge, Down, true, 1);
      ASSERT_EQ(bsp.getSurfaces().size(), 2u);
      EXPECT_NEAR(litArea(bsp, lit, underOther), 0.0f, 1e-5f);
      EXPECT_NEAR(litArea(bsp, lit, underLedge), 0.0f, 1e-5f);
      EXPECT_NEAR(litArea(bsp, lit, open), 1.0f, 1e-5f);

      bsp.removeLastInterior();
      EXPECT_EQ(bsp.getVolumeCount(), 1u) << "round " << round;
      EXPECT_EQ(bsp.getPlaneCount(), planes);
      EXPECT_TRUE(bsp.getSurfaces().empty());

      // The next detail has no ledge: the other interior still shadows, the ledge no longer does.
      lit = insert(bsp, floor, Down, true, 0);
      EXPECT_NEAR(litArea(bsp, lit, underOther), 0.0f, 1e-5f);
      EXPECT_NEAR(litArea(bsp, lit, underLedge), 0.25f, 1e-5f);
      EXPECT_NEAR(litArea(bsp, lit, open), 1.0f, 1e-5f);
      bsp.removeLastInterior();
      EXPECT_EQ(bsp.getVolumeCount(), 1u);
   }

   // An interior lit on its own empties the tree, which then takes occluders again.
   ShadowVolumeBSP alone;
   insert(alone, floor, Down, true, 0);
   alone.removeLastInterior();
   EXPECT_EQ(alone.getVolumeCount(), 0u);
   EXPECT_EQ(*alone.getRootSlot(), nullptr);
   insert(alone, otherInterior, Down, false);
   ShadowVolumeBSP::SurfaceInfo* lit = insert(alone, floor, Down, true, 0);
   EXPECT_NEAR(litArea(alone, lit, underOther), 0.0f, 1e-5f);
   // Nothing to remove: nothing happens.
   ShadowVolumeBSP empty;
   empty.removeLastInterior();
   EXPECT_EQ(empty.getVolumeCount(), 0u);
}

TEST(ShadowVolumeBSPTest, DegenerateCastersCastNothing)
{
   const MatrixF down = lightTransform(Down);
   const struct
   {
      const char* what;
      Caster caster;
      U32 lightType;
      MatrixF light;
   } cases[] = {
      {"a point light", square(-1, -1, 1, 1, 2), 0, down},
      {"a spot light", square(-1, -1, 1, 1, 2), 1, down},
      {"two points", {{{0, 0, 2}, {1, 0, 2}}, PlaneF(0, 0, -1, 2)}, ShadowVolumeBSP::VectorLightType, down},
      {"points on a line",
       {{{0, 0, 2}, {1, 0, 2}, {2, 0, 2}, {3, 0, 2}}, PlaneF(0, 0, -1, 2)},
       ShadowVolumeBSP::VectorLightType,
       down},
      {"one point four times",
       {{{1, 1, 2}, {1, 1, 2}, {1, 1, 2}, {1, 1, 2}}, PlaneF(0, 0, -1, 2)},
       ShadowVolumeBSP::VectorLightType,
       down},
      {"no plane normal", {square(-1, -1, 1, 1, 2).points, PlaneF(0, 0, 0, 0)}, ShadowVolumeBSP::VectorLightType, down},
      {"a plane normal of length 2",
       {square(-1, -1, 1, 1, 2).points, PlaneF(0, 0, -2, 4)},
       ShadowVolumeBSP::VectorLightType,
       down},
      {"a light without a direction", square(-1, -1, 1, 1, 2), ShadowVolumeBSP::VectorLightType, MatrixF(false)},
   };
   for (const auto& c : cases)
   {
      ShadowVolumeBSP bsp;
      ShadowVolumeBSP::SVPoly* poly = makePoly(bsp, c.caster.points, c.caster.plane);
      EXPECT_FALSE(bsp.buildPolyVolume(poly, c.lightType, c.light)) << c.what;
      EXPECT_EQ(poly->volumeIndex, ShadowVolumeBSP::NoVolume) << c.what;
      EXPECT_EQ(bsp.addSurfaceInfo(poly, 0), nullptr) << c.what;
      bsp.insertPoly(bsp.getRootSlot(), poly);
      EXPECT_EQ(bsp.getVolumeCount(), 0u) << c.what;
      EXPECT_EQ(bsp.getPlaneCount(), 0u) << c.what;
      EXPECT_EQ(*bsp.getRootSlot(), nullptr) << c.what;

      // What lies below stays lit.
      ShadowVolumeBSP::SurfaceInfo* lit = insert(bsp, square(-4, -4, 4, 4, 0), Down, true, 0);
      ASSERT_NE(lit, nullptr) << c.what;
      EXPECT_TRUE(lit->shadowing.empty()) << c.what;
      EXPECT_NEAR(litArea(bsp, lit, square(-0.5f, -0.5f, 0.5f, 0.5f, 0)), 1.0f, 1e-5f) << c.what;
   }

   // Measuring needs no record, and a polygon without a plane has no area.
   ShadowVolumeBSP bsp;
   EXPECT_EQ(bsp.getLitArea(nullptr, nullptr), 0.0f);
   const Caster quad = square(0, 0, 2, 1, 0);
   EXPECT_NEAR(bsp.getLitArea(makePoly(bsp, quad.points, quad.plane), nullptr), 2.0f, 1e-6f);
   EXPECT_EQ(bsp.getLitArea(makePoly(bsp, quad.points, PlaneF(0, 0, 0, 0)), nullptr), 0.0f);
}

TEST(ShadowVolumeBSPTest, PolygonsNeverGoPastTheirPointLimit)
{
   ConsoleCapture capture;
   ShadowVolumeBSP bsp;
   ShadowVolumeBSP::SVPoly* many = bsp.allocPoly();
   for (int i = 0; i < 40; ++i)
      bsp.addPoint(many, Point3F(F32(i), 0, 0));
   EXPECT_EQ(many->pointCount, ShadowVolumeBSP::MaxPolyVerts);
   EXPECT_EQ(many->points[31].x, 31.0f);
   bsp.freePoly(many);
   ASSERT_EQ(capture.all().size(), 1u) << "one warning for the first dropped point";
   EXPECT_NE(capture.all()[0].text.find("more than 32 points"), std::string::npos) << capture.all()[0].text;

   // A 32-sided receiver whose corner one shadow edge cuts off: the rest needs 33 points.
   Caster receiver;
   receiver.plane = PlaneF(0, 0, -1, 0);
   for (int i = 0; i < 32; ++i)
   {
      // Clockwise seen from above is counter-clockwise about the downward normal.
      const F32 a = -2.0f * F32(M_PI) * F32(i) / 32.0f;
      receiver.points.push_back(Point3F(2 * mCos(a), 2 * mSin(a), 0));
   }
   // An occluder that covers only the corner at (2, 0): its edge x = 1.98 crosses the two sides there.
   const Caster corner = square(1.98f, -1, 3, 1, 1);
   insert(bsp, corner, Down, false);
   ShadowVolumeBSP::SurfaceInfo* lit = insert(bsp, receiver, Down, true, 0);
   ASSERT_NE(lit, nullptr);
   ASSERT_EQ(lit->shadowing.size(), 1u);

   const F32 step = 2.0f * F32(M_PI) / 32.0f;
   const F32 whole = 0.5f * 32 * 4 * mSin(step);
   const F32 capHalfWidth = 2 * mSin(step) * (2 - 1.98f) / (2 - 2 * mCos(step));
   const F32 exact = whole - 0.5f * 0.02f * 2 * capHalfWidth;
   const F32 area = bsp.getLitArea(makePoly(bsp, receiver.points, receiver.plane), lit);
   // Dropping a point of a convex polygon keeps a convex polygon inside it: a little less than exact.
   EXPECT_LE(area, exact + 1e-4f);
   EXPECT_GT(area, exact - 0.02f);
   EXPECT_EQ(capture.all().size(), 1u) << "the limit warns once per tree";

   ShadowVolumeBSP fresh;
   insert(fresh, corner, Down, false);
   ShadowVolumeBSP::SurfaceInfo* again = insert(fresh, receiver, Down, true, 0);
   fresh.getLitArea(makePoly(fresh, receiver.points, receiver.plane), again);
   EXPECT_EQ(capture.all().size(), 2u) << "another tree warns again, for the split past the limit";
}

TEST(ShadowVolumeBSPTest, PolygonsComeFromThePoolAndGoBackWithTheirFragments)
{
   ShadowVolumeBSP bsp;
   const Caster quad = square(0, 0, 1, 1, 0);
   ShadowVolumeBSP::SVPoly* poly = makePoly(bsp, quad.points, quad.plane);
   ShadowVolumeBSP::SVPoly* fragment = bsp.allocPoly();
   poly->next = fragment;
   poly->volumeIndex = 7;
   poly->target = reinterpret_cast<ShadowVolumeBSP::SVNode*>(poly);

   ShadowVolumeBSP::SVPoly* copy = bsp.copyPoly(poly);
   EXPECT_EQ(copy->pointCount, 4u);
   EXPECT_EQ(copy->points[2], quad.points[2]);
   EXPECT_EQ(copy->plane.d, quad.plane.d);
   EXPECT_EQ(copy->volumeIndex, 7u);
   EXPECT_EQ(copy->target, nullptr);
   EXPECT_EQ(copy->next, nullptr);

   // Freeing a polygon returns the fragments after it; the next ones reuse them, every field cleared.
   bsp.freePoly(poly);
   ShadowVolumeBSP::SVPoly* again = bsp.allocPoly();
   ShadowVolumeBSP::SVPoly* again2 = bsp.allocPoly();
   EXPECT_TRUE((again == poly && again2 == fragment) || (again == fragment && again2 == poly));
   for (const ShadowVolumeBSP::SVPoly* p : {again, again2})
   {
      EXPECT_EQ(p->pointCount, 0u);
      EXPECT_EQ(p->volumeIndex, ShadowVolumeBSP::NoVolume);
      EXPECT_EQ(p->target, nullptr);
      EXPECT_EQ(p->next, nullptr);
      EXPECT_EQ(p->surface, nullptr);
   }
   bsp.freePoly(again);
   bsp.freePoly(again2);
   bsp.freePoly(copy);
}

TEST(ShadowVolumeBSPTest, MalformedCastersNeverBreakTheTree)
{
   // Interior files are outside input: casters may be concave, bent, wound either way, with planes that
   // fit them or not, far away or huge. Texels stay convex quads on a flat floor.
   ConsoleCapture quiet;
   U32 seed = 12345;
   auto next = [&seed]()
   {
      seed = seed * 1664525u + 1013904223u;
      return F32(seed >> 8) / F32(1 << 24);
   };
   auto between = [&next](F32 low, F32 high) { return low + (high - low) * next(); };

   ShadowVolumeBSP bsp;
   const MatrixF light = lightTransform(Point3F(0.1f, -0.2f, -0.97f));
   const F32 scales[] = {0.01f, 1.0f, 50.0f, 1e6f};
   for (int i = 0; i < 600; ++i)
   {
      ShadowVolumeBSP::SVPoly* poly = bsp.allocPoly();
      const U32 n = 3 + U32(next() * 8);
      const F32 scale = scales[i % 4];
      const Point3F centre(between(-8, 8), between(-8, 8), between(-1, 6));
      for (U32 k = 0; k < n; ++k)
         bsp.addPoint(poly, centre + Point3F(between(-1, 1), between(-1, 1), between(-0.3f, 0.3f)) * scale);
      Point3F normal(between(-1, 1), between(-1, 1), between(-1, 0.2f));
      normal.normalize();
      poly->plane.set(normal.x, normal.y, normal.z, -mDot(normal, poly->points[0]));
      bsp.buildPolyVolume(poly, ShadowVolumeBSP::VectorLightType, light);
      bsp.insertPoly(bsp.getRootSlot(), poly);
   }
   ShadowVolumeBSP::SurfaceInfo* lit = insert(bsp, square(-10, -10, 10, 10, 0), Point3F(0.1f, -0.2f, -0.97f), true);
   ASSERT_NE(lit, nullptr);
   for (int i = 0; i < 300; ++i)
   {
      const F32 x = between(-9, 8), y = between(-9, 8), size = between(0.05f, 1.0f);
      const F32 area = litArea(bsp, lit, square(x, y, x + size, y + size, 0));
      ASSERT_TRUE(std::isfinite(area)) << i;
      EXPECT_GE(area, 0.0f) << i;
      EXPECT_LE(area, size * size * 1.0001f + 1e-6f) << i;
   }
   bsp.removeLastInterior();
   EXPECT_EQ(bsp.getSurfaces().size(), 0u);
}

namespace
{
   /// Every node of the tree refers to a plane and a volume that still exist.
   void expectTreeRefersToLiveEntries(ShadowVolumeBSP& bsp)
   {
      std::vector<const ShadowVolumeBSP::SVNode*> pending{*bsp.getRootSlot()};
      U32 nodes = 0;
      while (!pending.empty())
      {
         const ShadowVolumeBSP::SVNode* node = pending.back();
         pending.pop_back();
         if (!node)
            continue;
         ++nodes;
         EXPECT_LT(node->planeIndex, bsp.getPlaneCount());
         EXPECT_LT(node->volumeIndex, bsp.getVolumeCount());
         pending.push_back(node->inside);
         pending.push_back(node->outside);
      }
      EXPECT_GT(nodes, 0u);
   }
}

TEST(ShadowVolumeBSPTest, AnOccluderInsertedAfterTheLitSurfacesGoesWithThem)
{
   // Out of the usual order: what comes after the first lit surface counts as the current object's and
   // is removed with it. Above the first occluder it hangs where no lit surface went.
   const Caster before = square(-1, -1, 1, 1, 2);
   const Caster above = square(-0.5f, -0.5f, 0.5f, 0.5f, 3);
   const Caster aside = square(2, 2, 3, 3, 2);
   const Caster floor = square(-4, -4, 4, 4, 0);
   const Caster underBefore = square(-0.75f, -0.75f, 0.75f, 0.75f, 0);
   const Caster underAside = square(2.25f, 2.25f, 2.75f, 2.75f, 0);

   ShadowVolumeBSP bsp;
   insert(bsp, before, Down, false);
   for (int round = 0; round < 3; ++round)
   {
      ShadowVolumeBSP::SurfaceInfo* lit = insert(bsp, floor, Down, true);
      EXPECT_NEAR(litArea(bsp, lit, underBefore), 0.0f, 1e-5f);
      EXPECT_NEAR(litArea(bsp, lit, underAside), 0.25f, 1e-5f);
      insert(bsp, above, Down, false);
      insert(bsp, aside, Down, false);
      bsp.removeLastInterior();
      EXPECT_EQ(bsp.getVolumeCount(), 1u);
      EXPECT_EQ(bsp.getPlaneCount(), 5u);
      expectTreeRefersToLiveEntries(bsp);
   }

   // Lit first into an empty tree, then two occluders: the second hangs below the first's nodes. All of
   // it goes.
   ShadowVolumeBSP alone;
   insert(alone, floor, Down, true);
   insert(alone, before, Down, false);
   insert(alone, above, Down, false);
   alone.removeLastInterior();
   EXPECT_EQ(*alone.getRootSlot(), nullptr);
   EXPECT_EQ(alone.getVolumeCount(), 0u);
   EXPECT_EQ(alone.getPlaneCount(), 0u);
}
