// Interior levels prepared for drawing on the Direct3D 9 device of the recording back end: batches per
// zone that close on a change of material or lightmap, strips as triangle lists, vertices shared within a
// surface only with their texture coordinates and tangent frames, the editor's volumes drawn silently with
// the warning material, reflective surfaces in buffers of their own, and outer and inner batches never
// sharing a material instance; the outline and flag debug views, and the polygon export.
#include "../console/consoleCapture.h"
#include "../gfx/D3D9/openglTestSupport.h"
#include "../gfx/D3D9/pcD3D9Fixture.h"
#include "../gfx/D3D9/recordingStores.h"
#include "interiorTestSupport.h"

#include "gfx/bitmap/gBitmap.h"
#include "gfx/primBuilder.h"
#include "interior/interior.h"
#include "interior/interiorInstance.h"
#include "interior/interiorLMManager.h"
#include "materials/baseMatInstance.h"
#include "materials/materialDefinition.h"
#include "materials/materialList.h"
#include "materials/materialManager.h"
#include "math/mFrustum.h"
#include "sceneGraph/collision/optimizedPolyList.h"
#include "sceneGraph/sceneState.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <vector>

using namespace pcD3D9Test;
using recordingStores::storeOf;

namespace
{
   /// One quad on the plane z = height at x in [x0, x0 + 1], mapped u = x, v = y.
   struct QuadSpec
   {
      U32 texture;
      U32 lightMap;
      F32 x0 = 0.0f;
      F32 height = 0.0f;
      U32 flags = Interior::SurfaceOutsideVisible;
      U32 windingCount = 4;
   };

   /// A version-10 level of one zone (plus the outside) holding the quads in order, its material list
   /// of the names.
   std::unique_ptr<Interior> levelOf(const std::vector<const char*>& names, const std::vector<QuadSpec>& quads)
   {
      auto level = std::make_unique<Interior>();
      level->version = 10;
      level->materialList = new MaterialList;
      for (const char* name : names)
         level->materialList->push_back(name);
      Interior::TexGen mapping;
      mapping.sPlane.set(1, 0, 0, 0);
      mapping.tPlane.set(0, 1, 0, 0);
      level->texGens.push_back(mapping);
      level->zones.push_back(Interior::Zone()); // the outside: nothing of its own
      Interior::Zone zone;
      zone.surfaceStart = 0;
      zone.surfaceCount = U16(quads.size());
      level->zones.push_back(zone);
      for (const QuadSpec& q : quads)
      {
         Interior::Surface surface;
         surface.windingStart = level->windings.size();
         surface.windingCount = q.windingCount;
         surface.textureIndex = U16(q.texture);
         surface.texGenIndex = 0;
         surface.flags = U8(q.flags);
         // Strip order of the corners (x0, 0), (x0 + 1, 0), (x0, 1), (x0 + 1, 1).
         const Point3F corners[4] = {{q.x0, 0, q.height}, {q.x0 + 1, 0, q.height}, {q.x0, 1, q.height},
                                     {q.x0 + 1, 1, q.height}};
         for (U32 k = 0; k < q.windingCount; ++k)
         {
            level->windings.push_back(level->points.size());
            level->points.push_back(corners[k]);
         }
         surface.planeIndex = U16(level->planes.size());
         level->planes.push_back(PlaneF(0, 0, 1, -q.height));
         const U32 index = level->surfaces.size();
         level->surfaces.push_back(surface);
         Interior::TexGen lightMapping;
         lightMapping.sPlane.set(0.5f, 0, 0, 0.25f);
         lightMapping.tPlane.set(0, 0.5f, 0, 0.125f);
         level->lightMapTexGens.push_back(lightMapping);
         level->lightMapIndices.push_back(q.lightMap);
         level->zoneSurfaces.push_back(U16(index));
      }
      return level;
   }

   /// The game's debug shader of the interior views, by its files' full paths (a host mount must stand).
   void declareDebugShader()
   {
      Con::evaluate("new ShaderData(InteriorDebugShader) { DXVertexShaderFile = \"" SKELMORE_SOURCE_DIR
                    "/game/shaders/common/interiorDebugV.hlsl\"; DXPixelShaderFile = \"" SKELMORE_SOURCE_DIR
                    "/game/shaders/common/interiorDebugP.hlsl\"; pixVersion = 2.0; };");
   }

   class InteriorRenderBuffersTest : public PCD3D9DeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9DeviceTest::SetUp();
         InteriorLMManager::set(&manager);
         makeDevice();
      }
      void TearDown() override
      {
         levels.clear();
         PrimBuild::shutdown();
         manager.destroy();
         InteriorLMManager::set(nullptr);
         for (const char* name : made)
            if (SimObject* object = Sim::findObject(name))
               object->deleteObject();
         PCD3D9DeviceTest::TearDown();
      }

      Material* material(const char* name, const char* mapTo)
      {
         auto* m = new Material;
         m->mMapTo = mapTo;
         EXPECT_TRUE(m->registerObjectNamed(name));
         made.push_back(name);
         return m;
      }

      Interior* prepared(const std::vector<const char*>& names, const std::vector<QuadSpec>& quads)
      {
         levels.push_back(levelOf(names, quads));
         Interior* level = levels.back().get();
         EXPECT_TRUE(level->prepForRendering("interiors/test.dif"));
         return level;
      }

      static std::vector<U32> indicesOf(const Interior& level)
      {
         const std::vector<U8>& bytes = storeOf(level.primitiveBuffer);
         std::vector<U32> out(bytes.size() / 2);
         for (size_t i = 0; i < out.size(); ++i)
            out[i] = U32(bytes[2 * i]) | U32(bytes[2 * i + 1]) << 8;
         return out;
      }

      static std::vector<Interior::Vertex> verticesOf(const Interior& level)
      {
         const std::vector<U8>& bytes = storeOf(level.vertexBuffer);
         std::vector<Interior::Vertex> out(bytes.size() / sizeof(Interior::Vertex));
         if (!out.empty())
            std::memcpy(out.data(), bytes.data(), out.size() * sizeof(Interior::Vertex));
         return out;
      }

      InteriorLMManager manager;
      std::vector<std::unique_ptr<Interior>> levels;
      std::vector<const char*> made;
   };
}

TEST_F(InteriorRenderBuffersTest, BatchesCloseOnAChangeOfMaterialOrLightmap)
{
   material("RbStone", "stone");
   material("RbWood", "wood");
   struct Case
   {
      const char* what;
      std::vector<QuadSpec> quads;
      std::vector<U32> textures, lightMaps, triangles;
   };
   const Case cases[] = {
      {"alternating materials: one batch per change", {{1, 0}, {2, 0, 1}, {1, 0, 2}, {2, 0, 3}}, {1, 2, 1, 2},
       {0, 0, 0, 0}, {2, 2, 2, 2}},
      {"one material, one lightmap: one batch", {{1, 3}, {1, 3, 1}, {1, 3, 2}}, {1}, {3}, {6}},
      // A change of lightmap alone keeps the material but names texture 0.
      {"a lightmap change", {{1, 0}, {1, 1, 1}}, {1, 0}, {0, 1}, {2, 2}},
      // Lightmap indices past eight bits are kept whole.
      {"a wide lightmap index", {{1, 300}, {1, 300, 1}, {1, 44, 2}}, {1, 0}, {300, 44}, {4, 2}},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      Interior* level = prepared({"unused", "stone", "wood"}, c.quads);
      ASSERT_EQ(level->zoneRenderNodes.size(), 2u);
      EXPECT_TRUE(level->zoneRenderNodes[0].empty()) << "the outside has no surfaces";
      const Vector<Interior::RenderNode>& nodes = level->zoneRenderNodes[1];
      ASSERT_EQ(nodes.size(), c.textures.size());
      for (U32 n = 0; n < nodes.size(); ++n)
      {
         EXPECT_EQ(nodes[n].baseTexIndex, c.textures[n]) << n;
         EXPECT_EQ(nodes[n].lightMapIndex, c.lightMaps[n]) << n;
         ASSERT_NE(nodes[n].matInst, nullptr);
         const GFXPrimitive& p = level->primitiveBuffer->mPrimitiveArray[nodes[n].primInfoIndex];
         EXPECT_EQ(p.numPrimitives, c.triangles[n]) << n;
         EXPECT_EQ(p.type, GFXTriangleList);
      }
   }
   // The lightmap-only batch shares the batch before it's instance.
   Interior* level = prepared({"unused", "stone"}, {{1, 0}, {1, 1, 1}});
   EXPECT_EQ(level->zoneRenderNodes[1][1].matInst, level->zoneRenderNodes[1][0].matInst);
}

TEST_F(InteriorRenderBuffersTest, VerticesAndTrianglesOfTheStrips)
{
   material("RbStone", "stone");
   // Two quads, and a strip of two points between them that makes no triangle and no vertex.
   Interior* level = prepared({"stone"}, {{0, 0, 0.0f, 2.0f}, {0, 0, 5.0f, 2.0f, 0x10, 2}, {0, 0, 3.0f, 2.0f}});
   const std::vector<Interior::Vertex> vertices = verticesOf(*level);
   const std::vector<U32> indices = indicesOf(*level);
   // Within a surface the strip's points are shared: four vertices a quad, none across surfaces.
   ASSERT_EQ(vertices.size(), 8u);
   EXPECT_EQ(indices, (std::vector<U32>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
   const Interior::Surface& second = level->surfaces[2];
   EXPECT_EQ(second.primitive.startIndex, 6u);
   EXPECT_EQ(second.primitive.numPrimitives, 2u);
   EXPECT_EQ(second.primitive.minIndex, 4u);
   EXPECT_EQ(second.primitive.numVertices, 4u);
   // The short strip has a zero frame and nothing drawn.
   EXPECT_EQ(level->surfaces[1].tangent, Point3F(0, 0, 0));
   EXPECT_EQ(level->surfaces[1].primitive.numPrimitives, 0u);

   for (U32 i = 0; i < vertices.size(); ++i)
   {
      SCOPED_TRACE(i);
      const Interior::Vertex& v = vertices[i];
      const F32 x0 = i < 4 ? 0.0f : 3.0f;
      const Point3F expected(x0 + F32(i % 2), F32((i % 4) / 2), 2.0f);
      EXPECT_EQ(v.position, expected);
      EXPECT_EQ(v.normal, Point3F(0, 0, 1)) << "before version 11: the plane's";
      EXPECT_FLOAT_EQ(v.texCoord.x, expected.x);
      EXPECT_FLOAT_EQ(v.texCoord.y, expected.y);
      EXPECT_FLOAT_EQ(v.lmTexCoord.x, 0.5f * expected.x + 0.25f);
      EXPECT_FLOAT_EQ(v.lmTexCoord.y, 0.5f * expected.y + 0.125f);
      // u grows along x and v along y: tangent x, binormal y.
      EXPECT_NEAR(v.tangent.x, 1.0f, 1e-6f);
      EXPECT_NEAR(v.tangent.len(), 1.0f, 1e-6f);
      EXPECT_NEAR(v.binormal.y, 1.0f, 1e-6f);
   }
}

TEST_F(InteriorRenderBuffersTest, TheEditorsVolumesDrawSilentlyWithTheWarningMaterial)
{
   ConsoleCapture console;
   Interior* level = prepared({"forcefield", "mystery"}, {{0, 0}, {1, 0, 1}});
   const Vector<Interior::RenderNode>& nodes = level->zoneRenderNodes[1];
   ASSERT_EQ(nodes.size(), 2u);
   EXPECT_EQ(nodes[0].matInst, MaterialManager::get()->getWarningMatInstance());
   EXPECT_EQ(nodes[1].matInst, MaterialManager::get()->getWarningMatInstance());
   EXPECT_EQ(console.errors(), (std::vector<std::string>{"material unmapped: mystery"}));
   EXPECT_EQ(level->materialList->getMaterialName(0), String("forcefield")) << "the name comes back";
}

TEST_F(InteriorRenderBuffersTest, ReflectiveSurfacesOfOnePlaneShareAnEntry)
{
   material("RbStone", "stone");
   material("RbGlass", "glass")->mPlanarReflection = true;
   // Glass at z = 1 twice and at z = 2, between stone.
   Interior* level = prepared({"stone", "glass"}, {{0, 0}, {1, 0, 1, 1.0f}, {1, 0, 2, 2.0f}, {1, 0, 3, 1.0f}, {0, 0, 4}});
   ASSERT_EQ(level->reflectPlanes.size(), 2u);
   EXPECT_NEAR(level->reflectPlanes[0].d, -1.0f, 1e-6f);
   EXPECT_NEAR(level->reflectPlanes[1].d, -2.0f, 1e-6f);
   ASSERT_EQ(level->zoneReflectNodes.size(), 2u);
   const Vector<Interior::ReflectRenderNode>& reflect = level->zoneReflectNodes[1];
   ASSERT_EQ(reflect.size(), 3u);
   EXPECT_EQ(reflect[0].reflectPlaneIndex, 0);
   EXPECT_EQ(reflect[1].reflectPlaneIndex, 1);
   EXPECT_EQ(reflect[2].reflectPlaneIndex, 0);
   EXPECT_FALSE(level->reflectVertexBuffer.isNull());
   EXPECT_EQ(storeOf(level->reflectVertexBuffer).size(), 12 * sizeof(Interior::Vertex));
   // The stone around them is one batch of two quads in the main buffers.
   ASSERT_EQ(level->zoneRenderNodes[1].size(), 1u);
   EXPECT_EQ(level->primitiveBuffer->mPrimitiveArray[level->zoneRenderNodes[1][0].primInfoIndex].numPrimitives, 4u);

   // Without reflective materials: no reflect buffers, empty lists.
   Interior* plain = prepared({"stone"}, {{0, 0}});
   EXPECT_TRUE(plain->reflectPlanes.empty());
   EXPECT_TRUE(plain->reflectVertexBuffer.isNull());
   EXPECT_EQ(plain->zoneReflectNodes.size(), 2u);
   EXPECT_TRUE(plain->zoneReflectNodes[1].empty());
}

TEST_F(InteriorRenderBuffersTest, OuterAndInnerBatchesNeverShareAnInstance)
{
   material("RbStone", "stone");
   Material* glass = material("RbClear", "clear");
   glass->mTranslucent = true;
   // Stone seen from outside, then inside (a second batch after the clear one between).
   Interior* level = prepared({"stone", "clear"}, {{0, 0}, {1, 0, 1, 0, 0}, {0, 0, 2, 0, 0}});
   const Vector<Interior::RenderNode>& nodes = level->zoneRenderNodes[1];
   ASSERT_EQ(nodes.size(), 3u);
   EXPECT_TRUE(nodes[0].exterior);
   EXPECT_FALSE(nodes[2].exterior);
   EXPECT_NE(nodes[0].matInst, nodes[2].matInst);
   EXPECT_EQ(nodes[0].matInst->getMaterial(), nodes[2].matInst->getMaterial());
   EXPECT_EQ(level->clonedMatInstances.size(), 1u);
   EXPECT_TRUE(level->hasTranslucency);

   Interior* opaque = prepared({"stone"}, {{0, 0}});
   EXPECT_FALSE(opaque->hasTranslucency);
   EXPECT_TRUE(opaque->clonedMatInstances.empty());
}

TEST_F(InteriorRenderBuffersTest, ABatchPastWhatSixteenBitIndicesReachDrawsFromItsOwnStartVertex)
{
   material("RbStone", "stone");
   // 16,400 quads of one material: 65,600 vertices, more than 16-bit indices count from one start.
   std::vector<QuadSpec> quads;
   for (U32 i = 0; i < 16400; ++i)
      quads.push_back({0, 0, F32(i)});
   Interior* level = prepared({"stone"}, quads);
   const std::vector<Interior::Vertex> vertices = verticesOf(*level);
   const std::vector<U32> indices = indicesOf(*level);
   ASSERT_EQ(vertices.size(), 65600u);
   const Vector<Interior::RenderNode>& nodes = level->zoneRenderNodes[1];
   ASSERT_EQ(nodes.size(), 2u) << "one batch, drawn twice";
   EXPECT_EQ(nodes[0].matInst, nodes[1].matInst);

   // Every triangle of every draw reaches the points of its own quad.
   U32 triangles = 0;
   for (const Interior::RenderNode& node : nodes)
   {
      const GFXPrimitive& p = level->primitiveBuffer->mPrimitiveArray[node.primInfoIndex];
      for (U32 t = 0; t < p.numPrimitives; ++t, ++triangles)
      {
         const U32 quad = triangles / 2;
         for (U32 c = 0; c < 3; ++c)
         {
            const U32 vertex = p.startVertex + indices[p.startIndex + 3 * t + c];
            ASSERT_LT(vertex, vertices.size());
            const F32 x = vertices[vertex].position.x;
            ASSERT_TRUE(x == F32(quad) || x == F32(quad + 1)) << "triangle " << triangles;
         }
      }
   }
   EXPECT_EQ(triangles, 2 * quads.size());
   const GFXPrimitive& second = level->primitiveBuffer->mPrimitiveArray[nodes[1].primInfoIndex];
   EXPECT_GT(second.startVertex, 0u);
   EXPECT_LE(second.numVertices, Interior::MaxDrawVertices);
}

namespace
{
   /// A state whose zone 1 (the level's first zone after the outside) is seen, and the query over it.
   struct SeenZone
   {
      std::unique_ptr<SceneState> state;
      ZoneVisQuery query;

      SeenZone()
      {
         const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, MatrixF(true));
         state = std::make_unique<SceneState>(nullptr, nullptr, SceneState::DiffusePass, 2, frustum,
                                              RectI(0, 0, 64, 64), true, false);
         state->getZoneState(1)->render = true;
         query.state = state.get();
         query.firstZone = 1;
         query.outsideZone = 0;
      }
   };

   /// The positions each kept draw read, draw by draw.
   std::vector<std::vector<Point3F>> drawnPositions(const std::vector<RecordingSession::Draw>& draws)
   {
      std::vector<std::vector<Point3F>> out;
      for (const RecordingSession::Draw& draw : draws)
      {
         std::vector<Point3F> points;
         for (size_t at = 0; draw.stride && at + 12 <= draw.vertices.size(); at += draw.stride)
         {
            Point3F p;
            std::memcpy(&p, draw.vertices.data() + at, 12);
            points.push_back(p);
         }
         out.push_back(points);
      }
      return out;
   }

   U32 countOf(const std::vector<std::string>& calls, const char* prefix)
   {
      U32 n = 0;
      for (const std::string& call : calls)
         n += call.rfind(prefix, 0) == 0;
      return n;
   }
}

TEST_F(InteriorRenderBuffersTest, OutlinesCloseEachSurfaceInPolygonOrder)
{
   material("RbStone", "stone");
   Interior* level = prepared({"stone"}, {{0, 0, 0.0f}, {0, 0, 2.0f}});
   SeenZone seen;
   GFXTexHandle scratch;
   Interior::setRenderMode(1);
   session().keepDraws(true);
   session().takeDraws();
   device->getDevice()->BeginScene();
   level->debugRender(seen.query, scratch, nullptr, MatrixF(true));
   device->getDevice()->EndScene();
   Interior::setRenderMode(0);
   const std::vector<std::vector<Point3F>> drawn = drawnPositions(session().takeDraws());
   ASSERT_EQ(drawn.size(), 2u);
   for (U32 s = 0; s < 2; ++s)
   {
      const F32 x = 2.0f * F32(s);
      EXPECT_EQ(drawn[s], (std::vector<Point3F>{{x, 0, 0}, {x + 1, 0, 0}, {x + 1, 1, 0}, {x, 1, 0}, {x, 0, 0}}))
         << "surface " << s;
   }
}

TEST_F(InteriorRenderBuffersTest, FlagViewsDrawFlaggedSurfacesAndTheRestOnlyUnfocused)
{
   material("RbStone", "stone");
   // Flag 0x01 on the first and third surface.
   Interior* level = prepared({"stone"}, {{0, 0, 0, 0, 0x11}, {0, 0, 1, 0, 0x10}, {0, 0, 2, 0, 0x01}});
   SeenZone seen;
   GFXTexHandle scratch;
   struct Case
   {
      S32 mode;
      bool focused;
      U32 surfaces;
   };
   for (const Case& c : {Case{2, false, 3}, Case{2, true, 2}, Case{16, true, 2}, Case{3, true, 0}, Case{15, false, 0}})
   {
      SCOPED_TRACE(c.mode);
      Interior::setRenderMode(c.mode);
      Interior::setFocusedDebug(c.focused);
      session().takeCalls();
      device->getDevice()->BeginScene();
      level->debugRender(seen.query, scratch, nullptr, MatrixF(true));
      device->getDevice()->EndScene();
      const std::vector<std::string> calls = session().takeCalls();
      EXPECT_EQ(countOf(calls, "DrawIndexedPrimitive("), c.surfaces);
      // Every view but 15 ends with the outlines: one line strip a surface.
      EXPECT_EQ(countOf(calls, "DrawPrimitive(LINESTRIP"), c.mode == 15 ? 0u : 3u);
   }
   Interior::setRenderMode(0);
   Interior::setFocusedDebug(false);
}

namespace
{
   /// The debug views' level: zone 1 seen with three quads (stone with lightmap 0; wood flagged 0x11
   /// without lightmap; moss flagged 0x01 with lightmap 1), zone 2 out of sight with one (stone, flagged
   /// 0x06); a portal over the first quad, a null surface and a vehicle null surface, one hull of the
   /// first quad and a null surface, detail number 15, two lightmaps.
   std::unique_ptr<Interior> debugViewsLevel()
   {
      std::unique_ptr<Interior> level = levelOf({"stone", "wood", "moss"}, {{0, 0, 0.0f},
                                                                           {1, Interior::NoLightMap, 2.0f, 0.0f, 0x11},
                                                                           {2, 1, 4.0f, 0.0f, 0x01},
                                                                           {0, 0, 6.0f, 1.0f, 0x06}});
      for (Interior::Surface& surface : level->surfaces)
         surface.fanBits = 0xF;
      level->zones[1].surfaceCount = 3;
      Interior::Zone far;
      far.surfaceStart = 3;
      far.surfaceCount = 1;
      level->zones.push_back(far);
      level->detailNumber = 15;
      for (U32 i = 0; i < 2; ++i)
         level->lightMaps.push_back(new GBitmap(4, 4, false, GFXFormatR8G8B8));

      level->windingRanges.push_back({0, 4});
      Interior::Portal portal;
      portal.rangeCount = 1;
      portal.frontZone = 1;
      portal.backZone = 2;
      level->portals.push_back(portal);

      Interior::NullSurface null;
      null.windingStart = 4;
      null.windingCount = 3;
      level->nullSurfaces.push_back(null);
      level->vehiclePoints = {{0, 0, 9}, {1, 0, 9}, {0, 1, 9}};
      level->vehicleWindings = {0, 1, 2};
      null.windingStart = 0;
      level->vehicleNullSurfaces.push_back(null);

      Interior::Hull hull;
      hull.surfaceStart = 0;
      hull.surfaceCount = 2;
      level->hulls.push_back(hull);
      level->hullSurfaceRefs = {0, Interior::NullSurfaceBit | 0};
      return level;
   }

   /// The vertices of a kept immediate-mode draw (position, then a D3DCOLOR) on one line.
   std::string describeDraw(const RecordingSession::Draw& draw)
   {
      std::ostringstream line;
      line << "   drawn:";
      for (size_t at = 0; draw.stride >= 16 && at + 16 <= draw.vertices.size(); at += draw.stride)
      {
         F32 p[3];
         U32 colour = 0;
         std::memcpy(p, draw.vertices.data() + at, 12);
         std::memcpy(&colour, draw.vertices.data() + at + 12, 4);
         char text[80];
         std::snprintf(text, sizeof(text), " %g,%g,%g #%08x", p[0], p[1], p[2], colour);
         line << text;
      }
      return line.str();
   }
}

TEST_F(InteriorRenderBuffersTest, EveryDebugViewDrawsAsTheGoldenLogHasIt)
{
   material("RbStone", "stone");
   material("RbWood", "wood");
   material("RbMoss", "moss");
   HostFileSystem host; // the shader and texture files by their full paths
   declareDebugShader();
   made.push_back("InteriorDebugShader");
   // Textures past 512, past 256 and within 256 pixels wide, for the size view.
   TempDir textures("interiorviews");
   const ToolResult png = runTool({"/usr/bin/python3", "-c",
                                   "import sys\nfrom PIL import Image\n"
                                   "for name, width in (('stone', 520), ('wood', 260), ('moss', 16)):\n"
                                   "    Image.new('RGB', (width, 4), (90, 90, 90)).save(sys.argv[1] + '/' + name + '.png')\n",
                                   textures.path()});
   ASSERT_EQ(png.exitCode, 0) << png.output;
   levels.push_back(debugViewsLevel());
   Interior* level = levels.back().get();
   ASSERT_TRUE(level->prepForRendering((textures / "test.dif").c_str()));
   ASSERT_FALSE(level->materialList->getDiffuseTexture(0).isNull());

   const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, MatrixF(true));
   SceneState state(nullptr, nullptr, SceneState::DiffusePass, 3, frustum, RectI(0, 0, 64, 64), true, false);
   state.getZoneState(1)->render = true;
   ZoneVisQuery query;
   query.state = &state;
   query.firstZone = 1;
   query.outsideZone = 0;
   GFXTexHandle scratch;
   MatrixF modelViewProjection(true);
   modelViewProjection.setPosition(Point3F(0.5f, 0.25f, 0.0f));
   InteriorInstance owner; // draws the detail's own lightmaps
   owner.setLMHandle(0);

   std::vector<std::string> log;
   struct View
   {
      S32 mode;
      bool focused;
   };
   std::vector<View> views;
   for (S32 mode = 1; mode <= 16; ++mode)
      views.push_back({mode, false});
   views.push_back({2, true});
   views.push_back({16, true});
   session().keepDraws(true);
   session().takeCalls();
   session().takeDraws();
   for (const View& view : views)
   {
      Interior::setRenderMode(view.mode);
      Interior::setFocusedDebug(view.focused);
      log.push_back("== mode " + std::to_string(view.mode) + (view.focused ? " focused" : ""));
      device->getDevice()->BeginScene();
      level->debugRender(query, scratch, &owner, modelViewProjection);
      device->getDevice()->EndScene();
      const std::vector<RecordingSession::Draw> draws = session().takeDraws();
      size_t drawn = 0;
      for (std::string call : session().takeCalls())
      {
         // The compiled size depends on the shader compiler, not on the view.
         if (call.rfind("CreateVertexShader(", 0) == 0 || call.rfind("CreatePixelShader(", 0) == 0)
            call.replace(call.find('('), call.find(')') - call.find('(') + 1, "(...)");
         log.push_back(call);
         if (call.rfind("DrawPrimitive(", 0) == 0 && drawn < draws.size())
            log.push_back(describeDraw(draws[drawn++]));
      }
   }
   Interior::setRenderMode(0);
   Interior::setFocusedDebug(false);
   EXPECT_FALSE(level->debugShader.isNull()) << "the game's debug shader compiled";
   scratch = nullptr;

   const std::vector<std::string> golden = interiortest::goldenLines("debugViews.golden", log);
   ASSERT_EQ(log.size(), golden.size());
   for (size_t i = 0; i < log.size(); ++i)
      EXPECT_EQ(log[i], golden[i]) << "line " << i + 1;
}

TEST_F(InteriorRenderBuffersTest, ThePolygonExportWalksTheZonesWithNegatedV)
{
   material("RbStone", "stone");
   Interior* level = prepared({"stone"}, {{0, 0, 0.0f, 1.0f}, {0, 0, 3.0f, 1.0f}});
   OptimizedPolyList list;
   MatrixF at(true);
   at.setPosition(Point3F(0, 0, 10));
   const Point3F scale(2, 2, 2);
   level->exportToPolyList(&list, &at, &scale);
   ASSERT_EQ(list.mPolygons.size(), 2u);
   for (U32 s = 0; s < 2; ++s)
   {
      SCOPED_TRACE(s);
      const OptimizedPolyList::Polygon& polygon = list.mPolygons[s];
      EXPECT_EQ(polygon.vertexCount, 4u);
      EXPECT_EQ(polygon.surfaceKey, s) << "the position within the zone";
      EXPECT_EQ(polygon.type, 1u) << "vertices in strip order";
      for (U32 k = 0; k < 4; ++k)
      {
         const OptimizedPolyList::VertexKey& key = list.mVertexKeys[list.mIndices[polygon.vertexStart + k]];
         const Point3F& p = list.mPoints[key.point];
         const Point2F& uv = list.mUV0s[key.uv0];
         // Strip order, placed: (x0, 0), (x0 + 1, 0), (x0, 1), (x0 + 1, 1) at z = 1, scaled and raised.
         const F32 x = 3.0f * F32(s) + F32(k % 2), y = F32(k / 2);
         EXPECT_EQ(p, Point3F(2 * x, 2 * y, 12));
         EXPECT_FLOAT_EQ(uv.x, x);
         EXPECT_FLOAT_EQ(uv.y, -y);
      }
   }
}

namespace
{
   /// The same device over the OpenGL back end, with a lightmap manager for the levels it prepares.
   class InteriorDebugPixelsTest : public PCD3D9OpenGLDeviceTest
   {
   protected:
      void SetUp() override
      {
         PCD3D9OpenGLDeviceTest::SetUp();
         if (IsSkipped())
            return;
         InteriorLMManager::set(&manager);
         makeDevice(S32(Width), S32(Height));
         ASSERT_EQ(dynamic_cast<RecordingDevice9*>(device->getDevice()), nullptr) << "the device is the OpenGL one";
      }
      void TearDown() override
      {
         if (!IsSkipped())
         {
            level.reset();
            PrimBuild::shutdown();
            manager.destroy();
            InteriorLMManager::set(nullptr);
            for (const char* name : {"PixStone", "InteriorDebugShader"})
               if (SimObject* object = Sim::findObject(name))
                  object->deleteObject();
         }
         PCD3D9OpenGLDeviceTest::TearDown();
      }

      static constexpr U32 Width = 64, Height = 48;
      InteriorLMManager manager;
      std::unique_ptr<Interior> level;
   };

   std::string words(std::initializer_list<F32> values)
   {
      std::ostringstream out;
      out.precision(9);
      for (F32 v : values)
         out << ' ' << v;
      return out.str();
   }
}

TEST_F(InteriorDebugPixelsTest, TheZonesViewFillsAWallOfZoneTwoInItsPaletteColourWithBlackOutlines)
{
   auto* stone = new Material;
   stone->mMapTo = "stone";
   ASSERT_TRUE(stone->registerObjectNamed("PixStone"));
   HostFileSystem host;
   declareDebugShader();
   // Zone 1 holds a quad far out of sight; zone 2 the wall in front of the camera.
   level = levelOf({"stone"}, {{0, 0, 40.0f}, {0, 0, 0.0f, 0.0f}});
   level->zones[1].surfaceCount = 1;
   Interior::Zone wallZone;
   wallZone.surfaceStart = 1;
   wallZone.surfaceCount = 1;
   level->zones.push_back(wallZone);
   ASSERT_TRUE(level->prepForRendering("interiors/pixels.dif"));

   // Below the wall, looking up at it at a slant: its strip winds clockwise seen from here, as a
   // building's surfaces do seen from their front, so the views' culling keeps it.
   MatrixF camera(Point3F(-F32(M_PI) / 2, 0.0f, 0.3f));
   camera.setPosition(Point3F(-0.05f, 0.45f, -1.8f));
   MatrixF worldToCamera = camera;
   worldToCamera.inverse();
   const F32 fov = 60.0f;
   const ColorI background(10, 20, 30, 255);

   const Frustum frustum(false, -0.1f, 0.1f, 0.1f, -0.1f, 0.1f, 500.0f, MatrixF(true));
   SceneState state(nullptr, nullptr, SceneState::DiffusePass, 3, frustum, RectI(0, 0, Width, Height), true, false);
   state.getZoneState(2)->render = true;
   ZoneVisQuery query;
   query.state = &state;
   query.firstZone = 1;
   query.outsideZone = 0;
   GFXTexHandle scratch;
   Interior::setRenderMode(7);
   device->setActiveRenderTarget(primary());
   ASSERT_TRUE(device->beginScene());
   device->clear(GFXClearTarget | GFXClearZBuffer, background, 1.0f, 0);
   device->setViewport(RectI(0, 0, Width, Height));
   device->setFrustum(fov, F32(Width) / F32(Height), 0.1f, 100.0f);
   device->setViewMatrix(MatrixF(true));
   device->setWorldMatrix(worldToCamera);
   // As the instance's debug callback gives it.
   MatrixF modelViewProjection = device->getProjectionMatrix();
   modelViewProjection.mul(device->getWorldMatrix());
   level->debugRender(query, scratch, nullptr, modelViewProjection);
   const std::vector<U8> pixels = OpenGLTest::readTarget(device->getDevice(), primary()->getBackBuffer());
   device->endScene();
   Interior::setRenderMode(0);
   ASSERT_EQ(pixels.size(), size_t(Width) * Height * 4);
   ASSERT_FALSE(level->debugShader.isNull()) << "the game's debug shader compiled";

   std::ostringstream input;
   const F32 tanX = F32(std::tan(fov * M_PI / 360.0));
   input << "size " << Width << ' ' << Height << "\ncamera"
         << words({camera.getPosition().x, camera.getPosition().y, camera.getPosition().z});
   for (U32 column = 0; column < 3; ++column)
   {
      const Point3F axis = camera.getColumn3F(column);
      input << words({axis.x, axis.y, axis.z});
   }
   // Polygon order of the wall's strip: (0, 0), (1, 0), (1, 1), (0, 1).
   input << "\nlens" << words({tanX, tanX * Height / Width}) << "\nquad 0 0 0 1 0 0 1 1 0 0 1 0\n"
         << "fill 255 0 0\nclear " << U32(background.red) << ' ' << U32(background.green) << ' '
         << U32(background.blue) << "\npixels " << OpenGLTest::hex(pixels) << "\n";
   const ToolResult result =
      runTool({"/usr/bin/python3", SKELMORE_TEST_SOURCE_DIR "/interior/debugViewPixels.py"}, input.str());
   ASSERT_EQ(result.exitCode, 0) << result.output;
   EXPECT_EQ(result.output.rfind("ok ", 0), 0u) << result.output;
   EXPECT_GT(std::atoi(result.output.c_str() + 3), int(Width * Height / 2)) << result.output;
}
