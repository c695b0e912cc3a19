// Interior lightmaps baked by a relight with the basic systems: small test interiors (boxes and an
// L-shape) against interiorLightmapReference.py, which applies the lighting rules with numpy and measures
// lit areas with shapely; and the cases with a known answer (half a texel shadowed, edge-on surfaces,
// borders, lightmap planes that give no texel grid), the texture calls and the ray-hit colour lookup.
#include "gfx/Null/gfxNullDevice.h"
#include "lighting/basic/blInteriorProxy.h"
#include "math/mMathFn.h"
#include "relightWorld.h"
#include "support/runTool.h"
#include "testTerrain.h"

#include <functional>
#include <map>
#include <sstream>

namespace
{
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/basic/interiorLightmapReference.py";

   // In full light red adds up to 0.9 + 0.15 = 1.05 and clamps to 255, while green (0.8) and blue
   // (0.55) stay below the limit, so one texel covers both the clamped and the plain sum.
   const ColorF SunColor(0.9f, 0.7f, 0.5f, 1.0f);
   const ColorF SunAmbient(0.15f, 0.1f, 0.05f, 1.0f);

   /// A device with pixel shaders, for as long as it exists.
   class PixelShaderDevice : public GFXNullDevice
   {
   public:
      F32 getPixelShaderVersion() const override { return 2.0f; }
   };

   typedef std::map<std::pair<U32, U32>, std::vector<int>> LightmapBytes; // (detail, lightmap) -> RGB bytes

   // Hands the scene text to the python script and parses one lightmap per output line: a word
   // that is read and not used, detail, index, width, height, then the bytes. A failed script is
   // recorded with EXPECT and may leave the map empty, so the caller has to check for that.
   LightmapBytes referenceLightmaps(const std::string& scene)
   {
      const ToolResult result = runTool({"/usr/bin/python3", Reference}, scene);
      EXPECT_EQ(result.exitCode, 0);
      LightmapBytes out;
      std::istringstream lines(result.output);
      std::string line;
      while (std::getline(lines, line))
      {
         std::istringstream words(line);
         std::string kind;
         U32 detail, index, width, height;
         words >> kind >> detail >> index >> width >> height;
         std::vector<int>& bytes = out[{detail, index}];
         int value;
         while (words >> value)
            bytes.push_back(value);
         // Three bytes a texel: a 64 x 64 lightmap must give 12288 values. A short or long line is
         // caught here, before any comparison.
         EXPECT_EQ(bytes.size(), size_t(width) * height * 3);
      }
      return out;
   }

   // Clamps to 0..1 and rounds to the nearest byte; the cast truncates, so the 0.5 does the
   // rounding. For example 0.45 gives 114.75 + 0.5, which is stored as 115.
   F32 byteOf(F32 v)
   {
      return F32(U8(mClampF(v, 0.0f, 1.0f) * 255.0f + 0.5f));
   }

   /// The floor slab every scene stands on: 4 x 3 units, its top at z 0.
   DetailBuilder slab(U32 lmHandle, U32 maps = 1)
   {
      // A 64 x 64 lightmap at 2 texels a unit with a border of 1, so the 4 x 3 top face covers 8 x
      // 6 texels. The expected values in the tests below depend on this scale.
      DetailBuilder builder(lmHandle, 64, 2.0f, 1, maps);
      builder.addBox(Point3F(0.0f, 0.0f, -0.5f), Point3F(4.0f, 3.0f, 0.0f));
      return builder;
   }

   DetailBuilder box(U32 lmHandle, const Point3F& lo, const Point3F& hi)
   {
      DetailBuilder builder(lmHandle, 64, 2.0f, 1);
      builder.addBox(lo, hi);
      return builder;
   }

   DetailBuilder lShape(U32 lmHandle, U32 maps = 1)
   {
      DetailBuilder builder(lmHandle, 64, 2.0f, 1, maps);
      builder.addLShape(4.0f, 3.0f, 0.5f, 1.25f);
      return builder;
   }

   /// The index of the slab's top face: the surface whose plane is z = 0 facing up.
   U32 topIndexOf(const Interior* detail)
   {
      for (U32 i = 0; i < detail->surfaces.size(); ++i)
      {
         PlaneF plane;
         detail->getSurfacePlane(detail->surfaces[i], plane);
         // The z test leaves out the sides and the bottom, the d test any upward face at another
         // height. When nothing matches the function returns 0, which is also a valid index, so a
         // detail without such a face is not reported.
         if (plane.z > 0.9f && mFabs(plane.d) < 1e-4f)
            return i;
      }
      return 0;
   }

   // The reference points into the detail's own surface list, so the detail must outlive it and
   // the list must not grow meanwhile.
   const Interior::Surface& topOf(const Interior* detail)
   {
      return detail->surfaces[topIndexOf(detail)];
   }

   // Adds the comparison with the python reference and a texel reader to the relight world. Tests
   // add interiors and a sun, relight, read texels, and call resetWorld between the cases of a
   // table.
   class InteriorLightingTest : public RelightWorld
   {
   protected:
      /// Every interior's lightmaps against the reference, each as the interior lit with the others as
      /// occluders; the scenes are taken before the relight.
      void relightAndCompare(const LightInfo* sun, bool pixelShader, const std::string& name)
      {
         std::vector<std::string> scenes;
         for (auto& lit : interiors)
         {
            SceneJson scene(*sun, pixelShader);
            // With n interiors this makes n scenes of n objects each. The last argument is true
            // for just one object per scene, the interior whose lightmaps the reference is to work
            // out.
            for (auto& other : interiors)
               scene.add(other->instance, lightmaps, other.get() == lit.get());
            scenes.push_back(scene.text());
         }
         ConsoleCapture console;
         ASSERT_TRUE(relight()) << name;
         EXPECT_EQ(console.errors(), std::vector<std::string>{}) << name;

         for (size_t i = 0; i < interiors.size(); ++i)
         {
            const InteriorInstance* instance = interiors[i]->instance;
            const LightmapBytes expected = referenceLightmaps(scenes[i]);
            ASSERT_FALSE(expected.empty()) << name;
            // The reference decides which lightmaps are compared: the key's first half picks the
            // detail level, its second half the lightmap inside that detail.
            for (const auto& [key, bytes] : expected)
            {
               const GBitmap* map = lightmaps.getBitmap(U32(instance->getDetailLevel(key.first)->lightMapHandle),
                                                        instance->getLMHandle(), key.second);
               ASSERT_NE(map, nullptr);
               // The sizes must agree before the loop below indexes the bitmap with positions
               // taken from the reference bytes.
               ASSERT_EQ(bytes.size(), size_t(map->getWidth()) * map->getHeight() * 3);
               int worst = 0, off = 0;
               size_t worstAt = 0;
               for (size_t b = 0; b < bytes.size(); ++b)
               {
                  // The comparison adds 0 or 1, so off counts the bytes that differ by more than
                  // one step, while worst keeps the largest difference and worstAt the first byte
                  // that has it.
                  off += std::abs(int(map->getBits()[b]) - bytes[b]) > 1;
                  if (std::abs(int(map->getBits()[b]) - bytes[b]) > worst)
                  {
                     worst = std::abs(int(map->getBits()[b]) - bytes[b]);
                     worstAt = b;
                  }
               }
               // One step of rounding between single and double precision.
               EXPECT_LE(worst, 1) << name << ": interior " << i << " detail " << key.first << " lightmap "
                                   << key.second << " texel (" << (worstAt / 3) % map->getWidth() << ", "
                                   << (worstAt / 3) / map->getWidth() << ") channel " << worstAt % 3 << ": "
                                   << int(map->getBits()[worstAt]) << " against " << bytes[worstAt] << "; " << off
                                   << " bytes off";
            }
         }
      }

      // The coordinates are signed 64-bit so that a caller can step to one texel before a
      // rectangle without unsigned wrap-around in its own loop. They are narrowed only for the
      // lookup, whose success is checked.
      ColorI texel(const InteriorInstance* instance, U32 detail, U32 map, S64 x, S64 y)
      {
         ColorI color;
         EXPECT_TRUE(lightmaps.getBitmap(U32(instance->getDetailLevel(detail)->lightMapHandle), instance->getLMHandle(), map)
                        ->getColor(U32(x), U32(y), color));
         return color;
      }
   };

   TEST_F(InteriorLightingTest, LightmapsEqualTheReference)
   {
      // The light is the direction the light travels and need not have unit length. The scene is
      // built by a function that gets the fixture, so the table can hold scenes of different
      // shapes.
      struct Case
      {
         const char* name;
         Point3F light;
         bool pixelShader;
         std::function<void(InteriorLightingTest&)> build;
      };
      MatrixF turned(Point3F(0.0f, 0.0f, 0.5f), Point3F(3.0f, -2.0f, 0.25f));
      const Case cases[] = {
         {"a lone box, nothing shadowing it", Point3F(0.3f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t) { t.addInterior({slab(1)}, 1, 11); }},
         {"an L-shape shadowing itself", Point3F(0.45f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t) { t.addInterior({lShape(1)}, 1, 11); }},
         {"an L-shape under another interior", Point3F(0.45f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t)
          {
             t.addInterior({lShape(1)}, 1, 11);
             // The box hangs at z 2 and the light moves 0.45 in x and 0.2 in y for each unit down.
             // On the plane z = 0 the shadow of its underside therefore lies at x 2.2 to 3.5 and y
             // 1.1 to 2.5, away from the spot right below the box.
             t.addInterior({box(3, Point3F(1.3f, 0.7f, 2.0f), Point3F(2.6f, 2.1f, 2.4f))}, 1, 12);
          }},
         {"turned and unevenly scaled", Point3F(0.45f, 0.2f, -1.0f), false,
          [turned](InteriorLightingTest& t)
          {
             // Turning and uneven scaling together check that light, normals and occluders are
             // brought into the same space; the occluder has a placement of its own and no scale.
             t.addInterior({lShape(1)}, 1, 11, turned, Point3F(1.5f, 1.0f, 0.8f));
             MatrixF above(true);
             above.setPosition(Point3F(2.0f, 0.5f, 0.0f));
             t.addInterior({box(3, Point3F(1.3f, 0.7f, 2.0f), Point3F(2.6f, 2.1f, 2.4f))}, 1, 12, above);
          }},
         {"with pixel shaders", Point3F(0.45f, 0.2f, -1.0f), true,
          [](InteriorLightingTest& t)
          {
             t.addInterior({lShape(1)}, 1, 11);
             t.addInterior({box(3, Point3F(1.3f, 0.7f, 2.0f), Point3F(2.6f, 2.1f, 2.4f))}, 1, 12);
          }},
         {"adds saturate at 255", Point3F(0.45f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t) { t.addInterior({lShape(1)}, 1, 11, MatrixF(true), Point3F(1, 1, 1), 200); }},
         {"alarm lightmaps", Point3F(0.45f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t)
          {
             DetailBuilder alarmed = lShape(1, 2);
             alarmed.detail->alarmLit = true;
             // Surfaces 0, 2, 4 and so on take lightmap 1 for the alarm state; the others keep the
             // index the builder gave them. This mixes both kinds in one detail.
             for (U32 i = 0; i < alarmed.detail->surfaces.size(); i += 2)
                alarmed.detail->alarmLightMapIndices[i] = 1;
             t.addInterior({alarmed}, 1, 11);
          }},
         {"two detail levels, the lower one an occluder", Point3F(0.45f, 0.2f, -1.0f), false,
          [](InteriorLightingTest& t)
          {
             t.addInterior({lShape(1), box(2, Point3F(-0.5f, 0.0f, -0.5f), Point3F(4.0f, 3.0f, 1.25f))}, 1, 11);
             // This interior has lightmap handles of its own (4, 5 and instance 2), so its results
             // cannot land in the maps of the first one.
             t.addInterior({lShape(4), box(5, Point3F(-0.5f, 0.0f, -0.5f), Point3F(4.0f, 3.0f, 1.25f))}, 2, 12,
                           MatrixF(Point3F(0, 0, 0), Point3F(-3.0f, 0.5f, 2.2f)));
          }},
      };
      for (const Case& c : cases)
      {
         SCOPED_TRACE(c.name);
         c.build(*this);
         addSun(c.light, SunColor, SunAmbient);
         // The device has to exist before the relight starts, since that is when its shader
         // version can matter. For the other cases the pointer stays null.
         std::unique_ptr<PixelShaderDevice> device(c.pixelShader ? new PixelShaderDevice : nullptr);
         // The sun just added is the last light in the list. A failed ASSERT in the comparison
         // returns from that method alone, so the clean-up below still runs and the next case
         // starts from an empty world.
         relightAndCompare(manager.lights.back(), c.pixelShader, c.name);
         device.reset();
         resetWorld();
      }
   }

   TEST_F(InteriorLightingTest, ATexelHalfInAnotherInteriorsShadowGetsHalfTheLight)
   {
      // The fixture keeps its interiors by pointer, so this reference stays good when the second
      // interior is added.
      TestInterior& floor = addInterior({slab(1)}, 1, 11);
      addInterior({box(3, Point3F(1.25f, 1.25f, 2.0f), Point3F(2.75f, 2.75f, 2.5f))}, 1, 12);
      // With the light straight down the shadow on the slab has the box's own outline, 1.25 to
      // 2.75 in x and y, and the top face gets the full sun colour.
      addSun(Point3F(0.0f, 0.0f, -1.0f), SunColor, SunAmbient);
      ASSERT_TRUE(relight());

      // Texels are half a unit wide: x 1 to 1.5 is half under the box, x 1.5 to 2 wholly.
      const Interior::Surface& top = topOf(floor.instance->getDetailLevel(0));
      // Takes texel positions relative to the top face's rectangle, wherever the packer has put
      // that in the lightmap.
      const auto at = [&](U32 x, U32 y) { return texel(floor.instance, 0, 0, top.lmOffsetX + x, top.lmOffsetY + y); };
      // The sun is scaled by the lit share of the texel and ambient is added whole: red is 0.5 x
      // 0.9 + 0.15 = 0.6, which is byte 153.
      const ColorI half(U8(byteOf(0.5f * 0.9f + 0.15f)), U8(byteOf(0.5f * 0.7f + 0.1f)),
                        U8(byteOf(0.5f * 0.5f + 0.05f)));
      const ColorI threeQuarters(U8(byteOf(0.75f * 0.9f + 0.15f)), U8(byteOf(0.75f * 0.7f + 0.1f)),
                                 U8(byteOf(0.75f * 0.5f + 0.05f)));
      const ColorI full(U8(byteOf(0.9f + 0.15f)), U8(byteOf(0.7f + 0.1f)), U8(byteOf(0.5f + 0.05f)));
      const ColorI dark(U8(byteOf(0.15f)), U8(byteOf(0.1f)), U8(byteOf(0.05f)));
      EXPECT_EQ(at(2, 3), half);
      EXPECT_EQ(at(5, 3), half);
      // Texel (2, 2) spans 1 to 1.5 on both axes and the shadow starts at 1.25 on both, so it
      // covers 0.5 x 0.5 of the texel. In row 3, y 1.5 to 2, the shadow covers the full height and
      // x alone decides.
      EXPECT_EQ(at(2, 2), threeQuarters) << "a quarter shadowed";
      EXPECT_EQ(at(3, 3), dark) << "wholly shadowed: ambient only";
      EXPECT_EQ(at(0, 0), full);
      EXPECT_EQ(at(7, 5), full);
   }

   TEST_F(InteriorLightingTest, SurfacesEdgeOnToTheLightGetAmbientOnly)
   {
      // The slab's -x face against lights leaning towards +x: D = normal . direction.
      struct Case
      {
         F32 lean;
         bool lit;
      };
      // The cases close in on the cut-off from both sides: leans up to 0.0099 must count as
      // edge-on, 0.02 must be lit.
      const Case cases[] = {{0.0f, false}, {0.005f, false}, {0.0099f, false}, {0.02f, true}};
      for (const Case& c : cases)
      {
         TestInterior& lone = addInterior({slab(1)}, 1, 11);
         Point3F dir(c.lean, 0.0f, -1.0f);
         dir.normalize();
         addSun(dir, SunColor, SunAmbient);
         ASSERT_TRUE(relight());
         const Interior* detail = lone.instance->getDetailLevel(0);
         const Interior::Surface& side = detail->surfaces[0]; // the -x face
         const ColorI got = texel(lone.instance, 0, 0, side.lmOffsetX + 1, side.lmOffsetY + 1);
         // The face's normal is (-1, 0, 0), so the two signs cancel and leave dir.x, about 0.02 in
         // the lit case. Red then becomes 43 against 38 for ambient alone, a gap wide enough to
         // tell the two apart.
         const F32 dot = c.lit ? -dir.x * -1.0f : 0.0f;
         const ColorI want(U8(byteOf(0.9f * dot + 0.15f)), U8(byteOf(0.7f * dot + 0.1f)),
                           U8(byteOf(0.5f * dot + 0.05f)));
         EXPECT_EQ(got, want) << c.lean;
         resetWorld();
      }
   }

   TEST_F(InteriorLightingTest, AnUnshadowedSurfaceIsLitOverItsBorderAndNoFurther)
   {
      TestInterior& lone = addInterior({slab(1)}, 1, 11);
      addSun(Point3F(0.3f, 0.2f, -1.0f), SunColor, SunAmbient);
      ASSERT_TRUE(relight());
      const Interior::Surface& top = topOf(lone.instance->getDetailLevel(0));
      const S64 x0 = top.lmOffsetX, y0 = top.lmOffsetY;
      const ColorI centre = texel(lone.instance, 0, 0, x0 + 3, y0 + 3);
      // Without this check a lightmap left all black would pass the equality loop below. The
      // expected red is about 0.94 x 0.9 + 0.15, or 254.
      EXPECT_GT(centre.red, 200);
      // Both loops run from one texel before the rectangle to one past its end, which takes in the
      // border on all four sides.
      for (S64 y = y0 - 1; y <= y0 + S64(top.lmSizeY); ++y)
         for (S64 x = x0 - 1; x <= x0 + S64(top.lmSizeX); ++x)
            EXPECT_EQ(texel(lone.instance, 0, 0, x, y), centre) << x << ", " << y;
      // The packer leaves one texel free after each rectangle and its border.
      EXPECT_EQ(texel(lone.instance, 0, 0, x0 + top.lmSizeX + 1, y0), ColorI(0, 0, 0));
   }

   TEST_F(InteriorLightingTest, LightmapPlanesWithoutATexelGridLightTheSurfaceUnshadowedWithAWarning)
   {
      struct Case
      {
         const char* name;
         std::function<void(Interior::TexGen&)> spoil;
      };
      // On the top face s normally follows x and t follows y, leaving z to be solved from the
      // surface plane. Each case breaks one step of that; in the last one s follows z, so the free
      // axis is x, which the plane z = 0 cannot give.
      const Case cases[] = {
         {"an s plane with no axis", [](Interior::TexGen& t) { t.sPlane.set(0, 0, 0, 0.25f); }},
         {"both planes on one axis", [](Interior::TexGen& t) { t.tPlane.set(t.sPlane.x, 0, 0, t.tPlane.d); }},
         {"no axis free of both", [](Interior::TexGen& t) { t.tPlane.z = 0.01f; }},
         {"the free axis not on the surface plane", [](Interior::TexGen& t) { t.sPlane.set(0, 0, 2.0f / 64, 0.1f); }},
      };
      for (const Case& c : cases)
      {
         DetailBuilder floor = slab(1);
         // The face is found before the lightmap planes are spoilt. The search uses the surface
         // planes alone, so the later change cannot mislead it.
         const Interior::Surface& top = topOf(floor.detail);
         c.spoil(floor.detail->lightMapTexGens[topIndexOf(floor.detail)]);
         TestInterior& lit = addInterior({floor}, 1, 11);
         addInterior({box(3, Point3F(1.25f, 1.25f, 2.0f), Point3F(2.75f, 2.75f, 2.5f))}, 1, 12);
         addSun(Point3F(0.0f, 0.0f, -1.0f), SunColor, SunAmbient);
         ConsoleCapture console;
         ASSERT_TRUE(relight()) << c.name;
         EXPECT_TRUE(console.mentions("no texel grid; lit without shadows")) << c.name;
         const ColorI full(U8(byteOf(0.9f + 0.15f)), U8(byteOf(0.7f + 0.1f)), U8(byteOf(0.5f + 0.05f)));
         // Texel (3, 3) lies wholly under the box and would hold just ambient if shadows were
         // cast. Full light here shows that the surface was lit without them.
         EXPECT_EQ(texel(lit.instance, 0, 0, top.lmOffsetX + 3, top.lmOffsetY + 3), full) << c.name;
         resetWorld();
      }
   }

   // Each case passes when the relight runs to its completion message; what the lightmaps then
   // hold is not compared.
   TEST_F(InteriorLightingTest, OutOfRangeInteriorDataIsSkippedNeverFollowed)
   {
      // Interior files are outside input: every index and rectangle is checked before it is used.
      struct Case
      {
         const char* name;
         std::function<void(Interior*)> spoil;
      };
      const Case cases[] = {
         {"a plane index past the planes", [](Interior* d) { d->surfaces[5].planeIndex = 999; }},
         {"a flipped plane index past the planes",
          [](Interior* d) { d->surfaces[5].planeIndex = 999 | Interior::PlaneFlipBit; }},
         {"a winding past the windings", [](Interior* d) { d->surfaces[5].windingStart = 0xFFFFFFFEu; }},
         {"a winding point past the points", [](Interior* d) { d->windings[d->surfaces[5].windingStart] = 12345; }},
         {"a zone surface past the surfaces", [](Interior* d) { d->zoneSurfaces[0] = 77; }},
         {"a zone range past the list", [](Interior* d) { d->zones[0].surfaceCount = 0xFFFF; }},
         {"a rectangle far off the lightmap",
          [](Interior* d) { d->surfaces[5].lmOffsetX = 0xFFFFFFF0u, d->surfaces[5].lmSizeX = 0x7FFFFFFFu; }},
         {"a lightmap index past the lightmaps", [](Interior* d) { d->lightMapIndices[5] = 9; }},
         {"a fan mask keeping no point", [](Interior* d) { d->surfaces[5].fanBits = 0; }},
         {"a huge border", [](Interior* d) { d->lightMapBorderSize = 0x40000000u; }},
      };
      for (const Case& c : cases)
      {
         DetailBuilder floor = slab(1);
         c.spoil(floor.detail);
         addInterior({floor}, 1, 11);
         addInterior({box(3, Point3F(1.25f, 1.25f, 2.0f), Point3F(2.75f, 2.75f, 2.5f))}, 1, 12);
         addSun(Point3F(0.2f, 0.1f, -1.0f), SunColor, SunAmbient);
         ConsoleCapture quiet;
         EXPECT_TRUE(relight()) << c.name;
         EXPECT_TRUE(quiet.mentions("Scene lighting complete")) << c.name;
         resetWorld();
      }
   }

   TEST_F(InteriorLightingTest, EachDetailsTexturesAreReleasedAndTheCompletionFollowsThePreference)
   {
      // Instance handle 7 is used so that it stands out in the log from the detail handles 1 and
      // 2.
      addInterior({lShape(1), box(2, Point3F(-0.5f, 0.0f, -0.5f), Point3F(4.0f, 3.0f, 1.25f))}, 7, 11);
      addSun(Point3F(0.45f, 0.2f, -1.0f), SunColor, SunAmbient);

      ASSERT_TRUE(relight());
      // The whole log is compared, so order and number count: one release for each detail, then a
      // single completion call.
      EXPECT_EQ(lightmaps.log, (std::vector<std::string>{"release 1 7", "release 2 7", "recreateBase"}));

      lightmaps.log.clear();
      Con::setBoolVariable("$pref::Interior::VertexLighting", true);
      ASSERT_TRUE(relight());
      EXPECT_EQ(lightmaps.log.back(), "releaseAllInstances");

      // A preference changed while lighting leaves the textures alone.
      lightmaps.log.clear();
      // The relight is started and driven by hand here, because the preference has to change after
      // the start and before the end. Setting it to false also leaves it off when the test is
      // over.
      ASSERT_TRUE(manager.lightScene("", "forceAlways"));
      Con::setBoolVariable("$pref::Interior::VertexLighting", false);
      for (int i = 0; i < 100000 && SceneLighting::getRelightInProgress(); ++i)
         Sim::advanceTime(1);
      EXPECT_EQ(lightmaps.log, (std::vector<std::string>{"release 1 7", "release 2 7"}));
   }

   TEST_F(InteriorLightingTest, TheColourAtARayHitIsTheSurfacesNormalLightmapThere)
   {
      MatrixF placed(Point3F(0.0f, 0.0f, 0.3f), Point3F(10.0f, -4.0f, 1.0f));
      TestInterior& interior = addInterior({slab(1)}, 1, 11, placed, Point3F(2.0f, 2.0f, 1.0f));
      const Interior* detail = interior.instance->getDetailLevel(0);
      GBitmap* map = lightmaps.getBitmap(1, 1, 0);
      for (U32 y = 0; y < map->getHeight(); ++y)
         for (U32 x = 0; x < map->getWidth(); ++x)
            map->setColor(x, y, ColorI(U8(x * 4), U8(y * 4), 99));
      const Interior::Surface& top = topOf(detail);
      U32 topIndex = 0;
      // Finds the index by comparing addresses. The loop ends because top refers to an element of
      // this same list.
      while (&detail->surfaces[topIndex] != &top)
         ++topIndex;

      // Takes an object space point to the world by scaling first and then turning and moving it.
      // The lookup has to undo both steps in reverse to get back to the texel.
      auto lookup = [&](const Point3F& objectPoint, S32 face, ColorF& color)
      {
         Point3F world = objectPoint;
         world.convolve(interior.instance->getScale());
         interior.instance->getTransform().mulP(world);
         RayInfo hit;
         hit.object = interior.instance;
         hit.point = world;
         hit.face = face;
         return blInteriorSystem::get()->getInteriorColorFromRayInfo(hit, color);
      };
      // Texel x = offset + 2 x (object x); the lookup samples at x / width of the lightmap.
      const auto expect = [&](F32 texelX, F32 texelY) { return map->sampleTexel(texelX / 64.0f, texelY / 64.0f); };
      ColorF color;
      ASSERT_TRUE(lookup(Point3F(1.3f, 0.8f, 0.0f), topIndex, color));
      // Object point (1.3, 0.8) gives 2.6 and 1.6 texels, and the expected position drops the
      // fractions: 2 and 1.
      EXPECT_EQ(color, expect(F32(top.lmOffsetX + 2), F32(top.lmOffsetY + 1)));
      // Neighbouring texels differ by 4 in red, so this accepts a sample from the texel itself
      // down to two texels lower. It ties the result to the gradient without relying on
      // sampleTexel alone for the expected value.
      EXPECT_NEAR(color.red * 255.0f, 4.0f * (top.lmOffsetX + 2) - 4.0f, 4.0f);
      // Past the surface's rectangle the lookup clamps to its edges.
      ASSERT_TRUE(lookup(Point3F(9.0f, -5.0f, 0.0f), topIndex, color));
      EXPECT_EQ(color, expect(F32(top.lmOffsetX + top.lmSizeX), F32(top.lmOffsetY)));

      // Face -1 and the surface count are the nearest invalid values on either side of the valid
      // range.
      EXPECT_FALSE(lookup(Point3F(1.0f, 1.0f, 0.0f), -1, color));
      EXPECT_FALSE(lookup(Point3F(1.0f, 1.0f, 0.0f), S32(detail->getSurfaceCount()), color));
      RayInfo notInterior;
      TestBlocker blocker(Box3F(0, 0, 0, 1, 1, 1));
      notInterior.object = &blocker;
      EXPECT_FALSE(blInteriorSystem::get()->getInteriorColorFromRayInfo(notInterior, color));
      // A hit on something other than an interior must return false and leave the caller's colour
      // as it was, so a value no lookup above produced is put in first.
      ColorF untouched(0.25f, 0.25f, 0.25f, 0.25f);
      EXPECT_FALSE(blInteriorSystem::get()->getColorFromRayInfo(notInterior, untouched));
      EXPECT_EQ(untouched, ColorF(0.25f, 0.25f, 0.25f, 0.25f));
   }
}
