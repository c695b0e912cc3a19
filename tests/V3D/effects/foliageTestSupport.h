// What the foliage tests share: a ground of flat and sloped strips, water and a static block in the client
// container (the same ground foliageModel.py casts against), server replicators made from script fields,
// their ghosts, the billboard buffer read back as quads, and the model's answers.
#pragma once

#include "../pythonReference.h"
#include "../../console/consoleCapture.h"

#include "V3D/effects/fxFoliageReplicator.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "core/stream/bitStream.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/rayInfo.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace foliageTest
{
   /// A strip of ground over [x0, x1) x [y0, y1) whose height rises by slope along x; vertical rays only.
   class FoliageGround : public SceneObject
   {
      typedef SceneObject Parent;

   public:
      FoliageGround(F32 x0, F32 x1, F32 y0, F32 y1, F32 base, F32 slope, U32 type, bool ghost)
         : mX0(x0), mX1(x1), mY0(y0), mY1(y1), mBase(base), mSlope(slope)
      {
         if (ghost)
            mNetFlags |= IsGhost;
         mTypeMask = type;
         mObjBox = Box3F(Point3F(x0, y0, -10.0f), Point3F(x1, y1, base + slope * (x1 - x0) + 1.0f));
         setTransform(MatrixF(true));
      }
      bool onAdd() override
      {
         if (!Parent::onAdd())
            return false;
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         removeFromScene();
         Parent::onRemove();
      }
      bool castRay(const Point3F& start, const Point3F& end, RayInfo* info) override
      {
         const F32 x = start.x, y = start.y;
         if (x < mX0 || x >= mX1 || y < mY0 || y >= mY1)
            return false;
         const F32 z = mBase + mSlope * (x - mX0);
         if (start.z < z || end.z > z)
            return false;
         info->t = (start.z - z) / (start.z - end.z);
         info->normal = Point3F(-mSlope, 0.0f, 1.0f) / std::sqrt(mSlope * mSlope + 1.0f);
         info->object = this;
         return true;
      }

   private:
      F32 mX0, mX1, mY0, mY1, mBase, mSlope;
   };

   /// The same ground as foliageModel.py, registered in the client (ghost) or the server container: terrain
   /// flat to x = 20 and rising by 0.5 beyond, water over x < -25 and a static block over y >= 25.
   inline std::vector<SceneObject*> makeGround(bool ghost)
   {
      std::vector<SceneObject*> ground = {
         new FoliageGround(-50, 20, -50, 50, 2.0f, 0.0f, TerrainObjectType, ghost),
         new FoliageGround(20, 50, -50, 50, 2.0f, 0.5f, TerrainObjectType, ghost),
         new FoliageGround(-50, -25, -50, 50, 5.0f, 0.0f, WaterObjectType, ghost),
         new FoliageGround(-25, 20, 25, 50, 6.0f, 0.0f, StaticObjectType | StaticShapeObjectType, ghost),
      };
      for (SceneObject* g : ground)
         EXPECT_TRUE(g->registerObject());
      return ground;
   }

   /// A replicator made as a ghost is: from the server's update, then registered.
   class ClientFoliage : public fxFoliageReplicator
   {
   public:
      ClientFoliage() { mNetFlags |= IsGhost; }
   };

   /// A quad read back from the billboard buffer.
   struct Quad
   {
      Point3F base;
      F32 width, height;
      bool flipped;
      F32 lightPhase, swayRatio;
   };

   class FoliageTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         ground = makeGround(true);
      }
      void TearDown() override
      {
         for (auto it = made.rbegin(); it != made.rend(); ++it)
            (*it)->deleteObject();
         for (SceneObject* g : ground)
            g->deleteObject();
      }

      /// A server replicator with these script fields (besides a texture name and the test's area).
      fxFoliageReplicator* server(const std::string& fields)
      {
         static U32 serial = 0;
         const std::string name = "FoliageServer" + std::to_string(++serial);
         Con::evaluate(("new fxFoliageReplicator(" + name +
                        ") { FoliageFile = \"foliage.png\"; OuterRadiusX = 40; OuterRadiusY = 40;"
                        "CullResolution = 10; FoliageCount = 40; FoliageRetries = 20; " + fields + " };")
                          .c_str());
         fxFoliageReplicator* object = nullptr;
         EXPECT_TRUE(Sim::findObject(name.c_str(), object));
         if (object)
            made.push_back(object);
         return object;
      }
      static std::vector<U8> packed(fxFoliageReplicator* from)
      {
         std::vector<U8> buffer(2048, 0);
         BitStream stream(buffer.data(), S32(buffer.size()));
         from->packUpdate(nullptr, fxFoliageReplicator::FoliageReplicationMask, &stream);
         buffer.resize(stream.getPosition());
         return buffer;
      }
      /// A registered ghost of the server object, not yet replicated.
      ClientFoliage* ghost(fxFoliageReplicator* from)
      {
         std::vector<U8> bytes = packed(from);
         BitStream in(bytes.data(), S32(bytes.size()));
         auto* client = new ClientFoliage;
         client->unpackUpdate(nullptr, &in);
         EXPECT_TRUE(client->registerObject());
         made.push_back(client);
         return client;
      }
      /// A ghost whose foliage has been placed.
      ClientFoliage* replicated(fxFoliageReplicator* from) { return start(ghost(from)); }
      static ClientFoliage* start(ClientFoliage* client)
      {
         client->setClientReplicationStarted();
         client->replicateFoliage();
         return client;
      }

      static std::vector<U8> vertexBytes(fxFoliageReplicator* foliage)
      {
         auto* buffer = dynamic_cast<GFXD3D9VertexBuffer*>(foliage->getVertexBuffer().getPointer());
         auto* recorded = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
         return recorded ? recorded->store.bytes : std::vector<U8>();
      }
      static std::vector<U16> indices(fxFoliageReplicator* foliage)
      {
         auto* buffer = dynamic_cast<GFXD3D9PrimitiveBuffer*>(foliage->getPrimitiveBuffer().getPointer());
         auto* recorded = buffer ? dynamic_cast<RecordingIndexBuffer*>(buffer->ib) : nullptr;
         std::vector<U16> out;
         if (recorded)
         {
            out.resize(recorded->store.bytes.size() / 2);
            std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * 2);
         }
         return out;
      }
      /// The placed quads in buffer order; the four corners of each must agree on what they carry.
      static std::vector<Quad> quads(fxFoliageReplicator* foliage)
      {
         const std::vector<U8> bytes = vertexBytes(foliage);
         std::vector<FoliageVertex> v(bytes.size() / sizeof(FoliageVertex));
         std::memcpy(v.data(), bytes.data(), v.size() * sizeof(FoliageVertex));
         std::vector<Quad> out;
         for (U32 k = 0; k < foliage->getPlacedCount() && 4 * k + 3 < v.size(); ++k)
         {
            const FoliageVertex* c = &v[4 * k];
            for (U32 i = 1; i < 4; ++i)
               EXPECT_EQ(c[i].position, c[0].position) << "quad " << k;
            out.push_back(Quad{c[0].position, c[3].normal.x - c[0].normal.x, c[0].normal.z, c[0].texCoord.x == 1.0f,
                               c[0].normal.y, c[0].sway.x});
         }
         return out;
      }

      static std::vector<std::string> model(const std::string& request)
      {
         return reference::run("effects/foliageModel.py", request + "\n");
      }

      std::vector<SceneObject*> ground;
      std::vector<SimObject*> made;
   };

   /// What replicatorWire.py reads, for the kind ("foliage" or "shapes"), of the replicator's ghost update
   /// for the mask: each "name=value" of its line; bits is how many bits the update took.
   template <class Replicator>
   std::map<std::string, std::string> readByReplicatorWire(Replicator* from, U32 mask, const char* kind, U32& bits)
   {
      std::vector<U8> buffer(2048, 0);
      BitStream stream(buffer.data(), S32(buffer.size()));
      from->packUpdate(nullptr, mask, &stream);
      bits = stream.getCurPos();
      buffer.resize(stream.getPosition());
      const std::vector<std::string> lines = reference::run(
         "effects/replicatorWire.py", std::string(kind) + " " + reference::hex(buffer.data(), buffer.size()) + "\n");
      EXPECT_EQ(lines.size(), 1u);
      std::map<std::string, std::string> got;
      if (lines.empty())
         return got;
      std::istringstream in(lines[0]);
      for (std::string token; in >> token;)
         got[token.substr(0, token.find('='))] = token.substr(token.find('=') + 1);
      return got;
   }
}
