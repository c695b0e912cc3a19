// The bin tests' fixture: materials, two vertex formats, buffers whose draws the log can tell apart,
// mesh instances built from a short description, and the call log reduced to what batching shows.
#pragma once

#include "gfx/gfxTextureProfile.h"
#include "gfx/gfxVertexLayout.h"
#include "materials/materialDefinition.h"
#include "recordingMatInstance.h"
#include "renderTestSupport.h"

#include <map>
#include <memory>

namespace renderTest
{
   class BinTest : public RenderTest
   {
   protected:
      static constexpr U32 RecordCount = 32;

      void SetUp() override
      {
         RenderTest::SetUp();
         formatA.initPNT();
         formatB.initPNTBT();
         pass = makePass();
         primitives.set(device, RecordCount * 3, RecordCount, GFXBufferTypeStatic);
         for (U32 k = 0; k < RecordCount; ++k)
         {
            GFXPrimitive& p = primitives->mPrimitiveArray[k];
            p.type = GFXTriangleList;
            p.startIndex = k; // the draw's log line names the record
            p.numPrimitives = 1;
            p.numVertices = 3;
         }
      }
      void TearDown() override
      {
         mats.clear();
         vertexBuffers.clear();
         textures.clear();
         primitives = nullptr;
         RenderTest::TearDown();
      }

      /// A registered Material the fixture deletes.
      Material* material(bool translucent = false)
      {
         Material* m = new Material;
         if (translucent)
         {
            m->mTranslucent = true;
            m->mTranslucentBlendOp = Material::LerpAlpha;
         }
         return keep(m);
      }
      RecordingMatInstance* mat(const char* label, Material* material, const GFXVertexLayout* format, U32 passes = 1)
      {
         mats.push_back(std::make_unique<RecordingMatInstance>(*device, label, material, format, passes));
         return mats.back().get();
      }
      /// A vertex buffer of `verts` vertices: the log names it "prepareVertexBuffer <verts>".
      GFXVertexBufferHandleBase* vertexBuffer(U32 verts)
      {
         auto& vb = vertexBuffers[verts];
         if (!vb)
         {
            vb = std::make_unique<GFXVertexBufferHandleBase>();
            vb->set(device, verts, &formatA, formatA.getSizeInBytes(), GFXBufferTypeStatic);
         }
         return vb.get();
      }
      GFXTextureObject* texture(const std::string& label)
      {
         auto& t = textures[label];
         if (t.isNull())
         {
            gfxtest::LoggingTexture* made = new gfxtest::LoggingTexture(device, &GFXDefaultStaticDiffuseProfile, label);
            made->registerResourceWithDevice(device);
            t = made;
         }
         return t;
      }

      /// A mesh instance whose draw is record `id` and whose world matrix is a move of `id` along x.
      MeshRenderInst* mesh(U32 id, BaseMatInstance* matInst, U32 primary, U32 vbVerts = 10)
      {
         MeshRenderInst* ri = pass->allocInst<MeshRenderInst>();
         ri->type = RenderPassManager::RIT_Mesh.getHashCaseInsensitive();
         ri->matInst = matInst;
         ri->primaryKey = primary;
         ri->secondaryKey = id;
         MatrixF world(true);
         world.setColumn(3, Point3F(F32(id), 0, 0));
         ri->objectToWorld = pass->allocMatrix(world);
         ri->worldToCamera = pass->getMatrix(false);
         ri->projection = pass->getMatrix(true);
         ri->vertexBuffer = vertexBuffer(vbVerts);
         ri->primitiveBuffer = &primitives;
         ri->primitiveIndex = id;
         return ri;
      }

      /// The log since the last take, keeping material calls, draws (as "draw <record>"), vertex buffer
      /// binds, stage 0 textures, state blocks, debug events and markers.
      std::vector<std::string> batchLog()
      {
         std::vector<std::string> out;
         for (const std::string& call : device->takeCalls())
         {
            if (call.rfind("drawIndexedPrimitive ", 0) == 0)
            {
               std::vector<std::string> parts;
               size_t at = 0;
               while (at != std::string::npos)
               {
                  const size_t next = call.find(' ', at);
                  parts.push_back(call.substr(at, next == std::string::npos ? next : next - at));
                  at = next == std::string::npos ? next : next + 1;
               }
               out.push_back("draw " + parts[5]);
            }
            else if (call.rfind("prepareVertexBuffer ", 0) == 0)
               out.push_back("vb " + call.substr(20));
            else if (call.rfind("setTexture 0 ", 0) == 0 || call.rfind("setStateBlock ", 0) == 0 ||
                     call.rfind("enterDebugEvent ", 0) == 0 || call == "leaveDebugEvent")
               out.push_back(call);
            else if (call.rfind("setTexture", 0) != 0 && call.rfind("prepare", 0) != 0 &&
                     call.rfind("setMatrix", 0) != 0 && call.rfind("setShaderConstBuffer", 0) != 0 &&
                     call.rfind("activate ", 0) != 0 && call.rfind("setViewport ", 0) != 0)
               out.push_back(call);
         }
         return out;
      }

      GFXVertexLayout formatA, formatB;
      RenderPassManager* pass = nullptr;
      GFXPrimitiveBufferHandle primitives;
      std::vector<std::unique_ptr<RecordingMatInstance>> mats;
      std::map<U32, std::unique_ptr<GFXVertexBufferHandleBase>> vertexBuffers;
      std::map<std::string, GFXTexHandle> textures;
   };
}
