// What the ground cover tests share: a device (recording or OpenGL) with the billboard shader fixture as
// "GroundCoverShaderData", the game scene graphs, a layered terrain written by the terrain reference with
// its client ghost and a test lightmap, client ground cover objects, and frustums that look straight down.
#pragma once

#include "../../terrain/terrainFixture.h"
#include "../../terrain/terrainGhost.h"
#include "../pythonReference.h"

#include "V3D/effects/groundCover.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/bitmap/gBitmap.h"
#include "materials/shaderData.h"
#include "materials/textureTestDevice.h"
#include "ts/tsShape.h"
#include "ts/tsShapeInstance.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneGraph.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

namespace groundCoverTest
{
   /// The terrain's samples: gentle hills (slopes from flat to about 45 degrees) in 1/32 height steps, and
   /// four layers in 8 x 8 squares.
   inline void hills(U32 size, std::vector<U32>& heights, std::vector<U32>& layers)
   {
      // Both outputs are emptied first, so a caller can pass used vectors. Samples go in row by
      // row with x fastest, which puts sample (x, y) at index y * size + x in both lists.
      heights.clear();
      layers.clear();
      for (U32 y = 0; y < size; y++)
         for (U32 x = 0; x < size; x++)
         {
            // The height stays between 3 and 9, so the stored value lies between 96 and 288 and
            // the cast to U32 never meets a negative number. At x = 0 the sine is 0, giving 6.0
            // and a stored 192.
            const double h = 6.0 + 3.0 * std::sin(x * 0.35) * std::cos(y * 0.3);
            heights.push_back(U32(std::lround(h * 32.0)));
            // The squares repeat every 32 samples: (0, 0) gets layer 0, (8, 0) layer 1, (8, 8)
            // layer 2, (31, 0) layer 3 and (32, 0) layer 0 again.
            layers.push_back((x / 8 + y / 8) % 4);
         }
   }

   // "%a" writes the exact binary value, so lines built with it can be compared as text without
   // any rounding hiding a difference.
   inline std::string hexf(F32 v)
   {
      char text[64];
      std::snprintf(text, sizeof(text), "%a", double(v));
      return text;
   }

   // Nine significant digits are enough to read an F32 back as the same value; 0.1f is written as
   // 0.100000001. A double that was never an F32 can lose digits here.
   inline std::string num(double v)
   {
      char text[64];
      std::snprintf(text, sizeof(text), "%.9g", v);
      return text;
   }

   /// A frustum at eye looking down -z, an orthographic box of half side extent.
   inline Frustum lookingDown(const Point3F& eye, F32 extent = 1000.0f)
   {
      // The quarter turn about x goes in first and the position after it, so the eye is not itself
      // rotated.
      MatrixF m(Point3F(M_HALFPI_F, 0.0f, 0.0f));
      m.setPosition(eye);
      // The bounds go in as left, right, top, bottom. The default covers 2000 units a side, and
      // anything above the eye or less than 0.1 below it is outside.
      return Frustum(true, -extent, extent, extent, -extent, 0.1f, 20000.0f, m);
   }

   // The device pointer tells how far the setup came: null means no world, shader mount or scene
   // graphs were made. Helpers store the last terrain's path, position and lightmap flag for
   // request(), and TearDown undoes things from the covers down to the device.
   class GroundCoverTest : public ::testing::Test, public terrainTest::TerrainWorld
   {
   protected:
      // Twice the 32 samples after which the layer squares repeat, so all four layers occur.
      static constexpr U32 TerrainSize = 64;

      void SetUp() override { setUpDevice(false); }

      /// The device first (OpenGL when asked; false when there is none), then the world on it.
      bool setUpDevice(bool openGL, U32 width = 64, U32 height = 64)
      {
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         EXPECT_TRUE(D3DXLoader::isLoaded());
         // The session is shared by the whole process, so what an earlier test recorded is dropped
         // before the new device exists.
         RecordingSession::get().reset();
         if (openGL)
            device = D3D9TestDevice::createOpenGL<TextureTestDevice>(width, height);
         else
            device = D3D9TestDevice::createRecording<TextureTestDevice>();
         // Returning here leaves shaders null and saved at 1, which TearDown can handle. A caller
         // that asks for OpenGL has to look at the result before using the world.
         if (!device)
            return false;
         // The shader data declared below has pixVersion 3.0, so the device is given that version
         // beforehand.
         device->setPixelShaderVersion(3.0f);
         SceneGraph::createGameSceneGraphs();
         setUpWorld();
         // The mount must be in place before declareShader(), whose script names its files through
         // "groundCoverShaders:/".
         shaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/V3D/effects/shaders");
         EXPECT_TRUE(Varnok::FS::Mount("groundCoverShaders", shaders));
         declareShader();
         // The quality scale belongs to the class, not to one cover, so a test that changes it
         // would affect later tests without this copy.
         saved = GroundCover::getQualityScale();
         return true;
      }
      void TearDown() override
      {
         // Covers go while the terrain, the scene graphs and the device still exist. The pointers
         // turn null when a test deletes its cover itself, so none is deleted twice.
         for (SimObjectPtr<GroundCover>& made : covers)
            if (made)
               made->deleteObject();
         covers.clear();
         // Placed before the device check so that it runs on every path; without a device it
         // writes the default 1.
         GroundCover::setQualityScale(saved);
         if (!device)
            return;
         tearDownWorld();
         // The object is found by name, as the script that made it keeps no pointer. Removing it
         // frees the name for the next test's declaration.
         if (SimObject* data = Sim::findObject("GroundCoverShaderData"))
            data->deleteObject();
         if (shaders)
         {
            // The notifier is stopped while the file system is still mounted and referenced.
            if (shaders->getChangeNotifier())
               shaders->getChangeNotifier()->stopNotifier();
            Varnok::FS::Unmount(shaders);
         }
         SceneGraph::destroyGameSceneGraphs();
         GFXDevice::destroy();
         // A second reset, after the device is gone, drops whatever the teardown itself recorded.
         RecordingSession::get().reset();
      }

      // The adjacent literals join into one console statement. The global name given here is the
      // one TearDown looks up.
      static void declareShader()
      {
         Con::evaluate("new ShaderData(GroundCoverShaderData) {"
                       "DXVertexShaderFile = \"groundCoverShaders:/groundCoverV.hlsl\";"
                       "DXPixelShaderFile = \"groundCoverShaders:/groundCoverP.hlsl\"; pixVersion = 3.0; };");
      }

      /// The layered terrain at the position, as a server block and its client ghost (returned); with
      /// lightmap the ghost gets the test lightmap: texel (i, j) = (16 i, 16 j, 200).
      TerrainBlock* layeredTerrain(const Point3F& position, bool lightmap = true)
      {
         std::vector<U32> heights, layers;
         hills(TerrainSize, heights, layers);
         // The counter gives cover1.ter, cover2.ter and so on, so two terrains in one run never
         // share a file name.
         static U32 sFile = 0;
         const std::string name = "cover" + std::to_string(++sFile) + ".ter";
         // The reference reads the file by its host path, while the block below is made from the
         // name that writeRaw returns. A second call replaces these fields, so request() describes
         // the newest terrain only.
         terrainPath = host(name);
         terrainPosition = position;
         const std::string file = writeRaw(name, TerrainSize, heights, layers, {"gcA", "gcB", "gcC", "gcD"});
         TerrainBlock* server = makeBlock(file, "1", false, position);
         // Terrain ghosts count from 5201 and covers from 6101, so the two ranges stay apart for
         // the first 900 terrains.
         static U32 sGhost = 5200;
         TerrainBlock* ghost = terrainTest::addedGhostOf(server, ++sGhost);
         // A failed EXPECT does not leave the function, which is why the pointer is tested again
         // below and why the caller can receive null.
         EXPECT_NE(ghost, nullptr);
         madeBlocks.push_back(ghost);
         hasLightmap = lightmap;
         if (ghost && lightmap)
         {
            // Red grows with the column and green with the row, up to 16 * 15 = 240, which still
            // fits a U8. A sampled colour therefore shows where in the map it came from.
            auto* bitmap = new GBitmap(16, 16, false, GFXFormatR8G8B8);
            for (U32 j = 0; j < 16; j++)
               for (U32 i = 0; i < 16; i++)
                  bitmap->setColor(i, j, ColorI(U8(16 * i), U8(16 * j), 200, 255));
            ghost->adoptLightBitmap(bitmap);
         }
         return ghost;
      }

      /// A client ground cover with one billboard type of probability 1 (set before the add).
      GroundCover* clientCover(void (*setUp)(GroundCover*) = nullptr)
      {
         auto* cover = new GroundCover;
         static U32 sGhost = 6100;
         // The ghost mark has to come before registerObject(), so the object is already a client
         // object when it is added.
         cover->markAsGhost(++sGhost);
         cover->mProbability[0] = 1.0f;
         // The callback runs after the default probability, so it can replace it. Being a plain
         // function pointer, it accepts a lambda only if that captures nothing.
         if (setUp)
            setUp(cover);
         // An object that failed to register is freed with plain delete, not deleteObject(), and
         // is never put in covers.
         if (!cover->registerObject())
         {
            delete cover;
            return nullptr;
         }
         covers.push_back(cover);
         return cover;
      }

      /// The placement request for the reference: the object's fields, the camera and the terrain.
      std::string request(const GroundCover* c, F32 cameraX, F32 cameraY) const
      {
         // The quality scale is read at the time of the call, so a test sets it before asking. The
         // size [16,16] must match the bitmap made in layeredTerrain().
         std::string out = "{\"terrain\":\"" + terrainPath + "\",\"pos\":[" + num(terrainPosition.x) + "," +
                           num(terrainPosition.y) + "," + num(terrainPosition.z) + "],\"lightmap\":" +
                           (hasLightmap ? "[16,16]" : "null") + ",\"camera\":[" + num(cameraX) + "," +
                           num(cameraY) + "],\"radius\":" + num(c->mRadius) +
                           ",\"gridSize\":" + std::to_string(c->mGridSize) +
                           ",\"maxElements\":" + std::to_string(c->mMaxPlacement) +
                           ",\"quality\":" + num(GroundCover::getQualityScale()) +
                           ",\"seed\":" + std::to_string(c->mRandomSeed) + ",\"textureAspect\":1,\"types\":[";
         // Unused types are sent too, so that a type's place in the list equals its index in the
         // cover.
         for (U32 i = 0; i < GroundCover::MaxTypes; i++)
         {
            const RectF& uv = c->mBillboardRects[i];
            // A type without a shape instance is sent as null; otherwise the shape's box goes in
            // as its minimum corner followed by its maximum.
            std::string shape = "null";
            if (const TSShapeInstance* instance = c->getShapeInstance(i))
            {
               const Box3F& b = instance->getShape()->bounds;
               shape = "[" + num(b.minExtents.x) + "," + num(b.minExtents.y) + "," + num(b.minExtents.z) + "," +
                       num(b.maxExtents.x) + "," + num(b.maxExtents.y) + "," + num(b.maxExtents.z) + "]";
            }
            out += std::string(i ? "," : "") + "{\"probability\":" + num(c->mProbability[i]) + ",\"uv\":[" +
                   num(uv.point.x) + "," + num(uv.point.y) + "," + num(uv.extent.x) + "," + num(uv.extent.y) +
                   "],\"shape\":" + shape + ",\"layer\":" + std::to_string(c->mLayer[i]) +
                   ",\"sizeMin\":" + num(c->mMinScale[i]) + ",\"sizeMax\":" + num(c->mMaxScale[i]) +
                   ",\"sizeExponent\":" + num(c->mSizeExponent[i]) + ",\"windScale\":" + num(c->mWindScale[i]) +
                   ",\"maxSlope\":" + num(c->mMaxSlope[i]) + ",\"minElevation\":" + num(c->mMinElevation[i]) +
                   ",\"maxElevation\":" + num(c->mMaxElevation[i]) +
                   ",\"minClumpCount\":" + std::to_string(c->mMinClumpCount[i]) +
                   ",\"maxClumpCount\":" + std::to_string(c->mMaxClumpCount[i]) +
                   ",\"clumpExponent\":" + num(c->mClumpCountExponent[i]) +
                   ",\"clumpRadius\":" + num(c->mClumpRadius[i]) + "}";
         }
         return out + "]}";
      }

      /// One cell as the reference prints it: its line, then one line per element.
      static std::vector<std::string> describe(const GroundCoverCell* cell, U32 seed)
      {
         // The seed is printed as the caller gives it, not read from the cell. Of the bounds only
         // the z range is compared.
         std::vector<std::string> out;
         out.push_back("cell " + std::to_string(cell->index.x) + " " + std::to_string(cell->index.y) + " " +
                       std::to_string(seed) + " " + std::to_string(cell->billboards.size()) + " " +
                       std::to_string(cell->shapes.size()) + " " + hexf(cell->bounds.minExtents.z) + " " +
                       hexf(cell->bounds.maxExtents.z));
         // Billboards come before shapes, each list in its stored order, so a change in placement
         // order shows up as a difference. Comparing the list's address picks the letter.
         for (const auto* list : {&cell->billboards, &cell->shapes})
            for (const GroundCoverElement& e : *list)
               out.push_back(std::string("el ") + (list == &cell->billboards ? "b" : "s") + " " +
                             hexf(e.position.x) + " " + hexf(e.position.y) + " " + hexf(e.position.z) + " " +
                             hexf(e.size.x) + " " + hexf(e.size.y) + " " + hexf(e.size.z) + " " +
                             hexf(e.rotation) + " " + std::to_string(e.type) + " " + hexf(e.lightmapColor.red) +
                             " " + hexf(e.lightmapColor.green) + " " + hexf(e.lightmapColor.blue));
         return out;
      }

      D3D9TestDevice* device = nullptr;
      Varnok::FS::FileSystemRef shaders;
      std::vector<SimObjectPtr<GroundCover>> covers;
      std::string terrainPath;
      Point3F terrainPosition;
      bool hasLightmap = false;
      F32 saved = 1.0f;
   };
}
