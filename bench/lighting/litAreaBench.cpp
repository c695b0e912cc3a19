// Lit areas of the texels of a lit floor under a directional light: the shadow-volume BSP's getLitArea
// over every texel beside GEOS computing the same areas as polygon differences (each texel minus the
// union of the occluders' shadows, made once outside the timing) on the floor's plane.
#include "lighting/shadowVolumeBSP.h"

#include <benchmark/benchmark.h>
#include <geos_c.h>

#include <cmath>
#include <vector>

namespace
{
   // Points down, as z is negative; the GEOS side divides by this z to reach the floor, so it must
   // not be zero. The length is about 0.997, close to a unit vector.
   const Point3F Light(0.3f, 0.2f, -0.93f);
   constexpr F32 FloorSize = 16.0f;

   struct Occluder
   {
      // The corners share one height, which is why the shadow-volume benchmark can take the
      // plane's distance from the first of them.
      std::vector<Point3F> points;
   };

   /// Hexagons at different heights over the floor, in a fixed pattern; their planes face down.
   std::vector<Occluder> occluders(int count)
   {
      std::vector<Occluder> out;
      for (int i = 0; i < count; ++i)
      {
         // Centres fall on whole numbers from -6 to 5, so the hexagons stay over the 16-unit
         // floor. For i = 1 the centre is (-1, 1), the height 2 and the radius 1.1. The pattern
         // has a period of 12, so with 16 hexagons the last four coincide with the first four.
         const F32 cx = -6.0f + F32((i * 5) % 12);
         const F32 cy = -6.0f + F32((i * 7) % 12);
         const F32 z = 1.0f + F32(i % 4);
         const F32 r = 0.8f + 0.3f * F32(i % 3);
         Occluder o;
         for (int k = 0; k < 6; ++k)
         {
            // Clockwise seen from above: counter-clockwise about the downward normal.
            const F32 a = -F32(k) * F32(M_PI) / 3.0f;
            o.points.push_back(Point3F(cx + r * std::cos(a), cy + r * std::sin(a), z));
         }
         out.push_back(o);
      }
      return out;
   }

   // Builds an axis-aligned square on z = 0, wound clockwise from above like the occluders, to
   // agree with the downward normal set here. It serves for the whole floor and for the texels.
   ShadowVolumeBSP::SVPoly* square(ShadowVolumeBSP& bsp, F32 x0, F32 y0, F32 x1, F32 y1)
   {
      ShadowVolumeBSP::SVPoly* poly = bsp.allocPoly();
      for (const Point3F& p : {Point3F(x0, y0, 0), Point3F(x0, y1, 0), Point3F(x1, y1, 0), Point3F(x1, y0, 0)})
         bsp.addPoint(poly, p);
      poly->plane.set(0, 0, -1, 0);
      return poly;
   }

   void setSizes(benchmark::internal::Benchmark* b)
   {
      // Texels per floor side, occluders.
      for (int texels : {32, 128})
         for (int count : {4, 16})
            b->Args({texels, count});
   }

   // Takes the text of GEOS notices and errors and drops it, so that nothing is printed among the
   // benchmark's results.
   void geosMessage(const char*, void*)
   {
   }
}

static void BM_LitArea_ShadowVolumeBSP(benchmark::State& state)
{
   const int texels = int(state.range(0));
   ShadowVolumeBSP bsp;
   MatrixF light(true);
   // The light's direction travels in column 1 of the matrix; the rest stays identity.
   light.setColumn(1, Light);
   for (const Occluder& o : occluders(int(state.range(1))))
   {
      ShadowVolumeBSP::SVPoly* poly = bsp.allocPoly();
      for (const Point3F& p : o.points)
         bsp.addPoint(poly, p);
      // The distance makes the corners satisfy -z + d = 0: for a hexagon at height 3, d is 3.
      poly->plane.set(0, 0, -1, o.points[0].z);
      // The volume is built before the polygon goes into the tree, and the occluders all go in
      // before the floor.
      bsp.buildPolyVolume(poly, ShadowVolumeBSP::VectorLightType, light);
      bsp.insertPoly(bsp.getRootSlot(), poly);
   }
   const F32 half = FloorSize / 2;
   ShadowVolumeBSP::SVPoly* floor = square(bsp, -half, -half, half, half);
   bsp.buildPolyVolume(floor, ShadowVolumeBSP::VectorLightType, light);
   // This record stands for the floor in the timed loop: getLitArea receives it with each texel.
   const ShadowVolumeBSP::SurfaceInfo* surface = bsp.addSurfaceInfo(floor, 0);
   bsp.insertPoly(bsp.getRootSlot(), floor);

   const F32 step = FloorSize / F32(texels);
   double total = 0;
   for (auto _ : state)
   {
      // Starting again from zero makes the reported area that of one pass over the floor, not a
      // sum over iterations.
      total = 0;
      for (int y = 0; y < texels; ++y)
         for (int x = 0; x < texels; ++x)
         {
            const F32 x0 = -half + step * F32(x), y0 = -half + step * F32(y);
            // The texel's polygon is made inside the timing, as its ring is in the GEOS benchmark.
            // With 32 texels a side the step is 0.5, so texel (0, 0) spans -8 to -7.5 on both
            // axes.
            total += bsp.getLitArea(square(bsp, x0, y0, x0 + step, y0 + step), surface);
         }
      benchmark::DoNotOptimize(total);
   }
   // Lets the two methods' results be compared: both report the lit part of a floor of 16 x 16 =
   // 256.
   state.counters["litArea"] = total;
   state.SetItemsProcessed(S64(state.iterations()) * texels * texels);
}
BENCHMARK(BM_LitArea_ShadowVolumeBSP)->Apply(setSizes)->Unit(benchmark::kMillisecond);

static void BM_LitArea_GEOS(benchmark::State& state)
{
   const int texels = int(state.range(0));
   GEOSContextHandle_t geos = GEOS_init_r();
   GEOSContext_setNoticeMessageHandler_r(geos, geosMessage, nullptr);
   GEOSContext_setErrorMessageHandler_r(geos, geosMessage, nullptr);

   // Closes the ring by wrapping the index, so four corners give five coordinates. The ring takes
   // over the sequence and the polygon the ring, which leaves the caller one geometry to destroy.
   auto ring = [geos](const std::vector<std::pair<double, double>>& points)
   {
      GEOSCoordSequence* seq = GEOSCoordSeq_create_r(geos, unsigned(points.size() + 1), 2);
      for (size_t i = 0; i <= points.size(); ++i)
      {
         const auto& p = points[i % points.size()];
         GEOSCoordSeq_setXY_r(geos, seq, unsigned(i), p.first, p.second);
      }
      return GEOSGeom_createPolygon_r(geos, GEOSGeom_createLinearRing_r(geos, seq), nullptr, 0);
   };

   // Each occluder's shadow: its points carried along the light onto z = 0.
   std::vector<GEOSGeometry*> shadows;
   for (const Occluder& o : occluders(int(state.range(1))))
   {
      std::vector<std::pair<double, double>> flat;
      for (const Point3F& p : o.points)
      {
         // Solves p.z + t * Light.z = 0. A corner at height 2 gives t = 2 / 0.93, about 2.15, and
         // moves by about 0.645 in x and 0.43 in y.
         const double t = -p.z / Light.z;
         flat.push_back({p.x + t * Light.x, p.y + t * Light.y});
      }
      shadows.push_back(ring(flat));
   }
   // The collection takes ownership of the shadows, so destroying it frees them and they must not
   // be destroyed singly.
   GEOSGeometry* collection =
      GEOSGeom_createCollection_r(geos, GEOS_MULTIPOLYGON, shadows.data(), unsigned(shadows.size()));
   // Merging the overlaps lets one difference per texel remove the whole shadow.
   GEOSGeometry* shadow = GEOSUnaryUnion_r(geos, collection);
   const GEOSPreparedGeometry* prepared = GEOSPrepare_r(geos, shadow);

   const double half = FloorSize / 2, step = FloorSize / double(texels);
   double total = 0;
   for (auto _ : state)
   {
      total = 0;
      for (int y = 0; y < texels; ++y)
         for (int x = 0; x < texels; ++x)
         {
            const double x0 = -half + step * x, y0 = -half + step * y;
            GEOSGeometry* texel = ring({{x0, y0}, {x0, y0 + step}, {x0 + step, y0 + step}, {x0 + step, y0}});
            double area = 0;
            // A texel clear of the shadow keeps its full area without the costlier difference.
            // GEOS returns 2 when the test fails, which counts as true here and so goes through
            // the difference as well.
            if (!GEOSPreparedIntersects_r(geos, prepared, texel))
               GEOSArea_r(geos, texel, &area);
            else
            {
               // For a texel wholly in shadow the difference is empty and its area 0.
               GEOSGeometry* lit = GEOSDifference_r(geos, texel, shadow);
               GEOSArea_r(geos, lit, &area);
               GEOSGeom_destroy_r(geos, lit);
            }
            GEOSGeom_destroy_r(geos, texel);
            total += area;
         }
      benchmark::DoNotOptimize(total);
   }
   state.counters["litArea"] = total;
   state.SetItemsProcessed(S64(state.iterations()) * texels * texels);

   // The prepared geometry refers to the union, so it goes first; the context goes last because
   // the other calls need it.
   GEOSPreparedGeom_destroy_r(geos, prepared);
   GEOSGeom_destroy_r(geos, shadow);
   GEOSGeom_destroy_r(geos, collection);
   GEOS_finish_r(geos);
}
BENCHMARK(BM_LitArea_GEOS)->Apply(setSizes)->Unit(benchmark::kMillisecond);
