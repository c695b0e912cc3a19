// What the water tests share: the recording device, both scene graphs, water bodies made as server objects
// from script or as client ghosts from their update bits (deleted when the test ends), the vertices and
// indices of recorded buffers, a material instance that keeps the constants and textures it is given, and
// the python reference's answers.
#pragma once

#include "../console/consoleCapture.h"
#include "environmentTestSupport.h"
#include "support/runTool.h"
#include "support/stubMatInstance.h"

#include "console/console.h"
#include "core/stream/bitStream.h"
#include "core/util/tAlignedArray.h"
#include "environment/waterObject.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxDevice.h"
#include "materials/materialDefinition.h"
#include "materials/materialParameters.h"
#include "sceneGraph/reflectionManager.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"

#include "../materials/textureTestDevice.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace watertest
{
   using envtest::hex;
   using envtest::script;

   /// The reference's answer to each request line.
   inline std::vector<std::string> reference(const std::string& requests)
   {
      return envtest::referenceLines("waterReference.py", requests);
   }

   inline std::vector<double> numbers(const std::string& line)
   {
      std::vector<double> out;
      std::istringstream in(line);
      for (std::string word; in >> word;)
      {
         char* end = nullptr;
         const double v = std::strtod(word.c_str(), &end);
         if (end && *end == 0)
            out.push_back(v);
      }
      return out;
   }

   template <class T>
   std::vector<T> vertices(const GFXVertexBufferHandleBase& handle)
   {
      auto* buffer = dynamic_cast<GFXD3D9VertexBuffer*>(handle.getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingVertexBuffer*>(buffer->vb) : nullptr;
      std::vector<T> out;
      if (!recorded)
         return out;
      out.resize(recorded->store.bytes.size() / sizeof(T));
      std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * sizeof(T));
      return out;
   }

   inline std::vector<U16> indices(const GFXPrimitiveBufferHandle& handle)
   {
      auto* buffer = dynamic_cast<GFXD3D9PrimitiveBuffer*>(handle.getPointer());
      auto* recorded = buffer ? dynamic_cast<RecordingIndexBuffer*>(buffer->ib) : nullptr;
      std::vector<U16> out;
      if (!recorded)
         return out;
      out.resize(recorded->store.bytes.size() / sizeof(U16));
      std::memcpy(out.data(), recorded->store.bytes.data(), out.size() * sizeof(U16));
      return out;
   }

   /// A handle of one constant name.
   class NamedHandle : public MaterialParameterHandle
   {
   public:
      explicit NamedHandle(const String& name) : mName(name) {}
      const String& getName() const override { return mName; }
      bool isValid() const override { return true; }
      S32 getSamplerRegister(U32) const override { return -1; }

   private:
      String mName;
   };

   /// Keeps every value set, as floats, by constant name.
   class KeptParameters : public MaterialParameters
   {
   public:
      std::map<std::string, std::vector<F32>> values;

      void keep(MaterialParameterHandle* h, std::vector<F32> v)
      {
         if (h)
            values[h->getName().utf8()] = std::move(v);
      }
      void set(MaterialParameterHandle* h, const MatrixF& m, GFXShaderConstType) override
      {
         keep(h, std::vector<F32>(m.m, m.m + 16));
      }
      void set(MaterialParameterHandle* h, const AlignedArray<Point2F>& a) override
      {
         std::vector<F32> v;
         for (U32 i = 0; i < a.size(); ++i)
            v.insert(v.end(), {a[i].x, a[i].y});
         keep(h, v);
      }
      void set(MaterialParameterHandle* h, const ColorF& c) override { keep(h, {c.red, c.green, c.blue, c.alpha}); }
      void set(MaterialParameterHandle* h, const Point4F& p) override { keep(h, {p.x, p.y, p.z, p.w}); }
      void set(MaterialParameterHandle* h, const Point3F& p) override { keep(h, {p.x, p.y, p.z}); }
      void set(MaterialParameterHandle* h, const Point2F& p) override { keep(h, {p.x, p.y}); }
      void set(MaterialParameterHandle* h, F32 f) override { keep(h, {f}); }
   };

   /// One pass; the constants its shader declares (all but the ones left out) are kept.
   class KeepingInstance : public StubMatInstance
   {
   public:
      KeepingInstance(Material* material, std::vector<std::string> missing)
         : StubMatInstance(material), mMissing(std::move(missing))
      {
      }
      ~KeepingInstance() override
      {
         for (auto& kept : mHandles)
            delete kept.second;
      }
      bool init(const FeatureSet& features, const GFXVertexLayout* format) override
      {
         StubMatInstance::init(features, format);
         return true;
      }
      MaterialParameters* getMaterialParameters() override { return &params; }
      MaterialParameterHandle* getMaterialParameterHandle(const String& name) override
      {
         for (const std::string& left : mMissing)
            if (left == name.utf8())
               return nullptr;
         auto found = mHandles.find(name.utf8());
         if (found != mHandles.end())
            return found->second;
         return mHandles[name.utf8()] = new NamedHandle(name);
      }
      bool setupPass(const SceneState*, const SceneDrawData&) override
      {
         mPass = mPass == 0 ? 1 : 0;
         if (mPass == 1)
            ++passes;
         return mPass == 1;
      }
      KeptParameters params;
      U32 passes = 0;

   private:
      std::vector<std::string> mMissing;
      std::map<std::string, NamedHandle*> mHandles;
      U32 mPass = 0;
   };

   /// A material whose instances keep what they are given; "$horizonPos" and "$skyMap" are not declared.
   class KeepingMaterial : public Material
   {
   public:
      BaseMatInstance* createMatInstance() override
      {
         auto* made = new KeepingInstance(this, {"$horizonPos", "$skyMap"});
         ++instances;
         last = made;
         return made;
      }
      U32 instances = 0;
      KeepingInstance* last = nullptr;
   };

   /// The recording device with file textures that tells which textures are set for the next draw.
   class WaterTestDevice : public TextureTestDevice
   {
   public:
      explicit WaterTestDevice(IDirect3D9* d3d) : TextureTestDevice(d3d) {}
      /// The matrices reach the back end, so that fixed-function draws are placed as they are on a card.
      void setMatrix(GFXMatrixType type, const MatrixF& matrix) override
      {
         if (!mD3DDevice)
            return;
         D3DMATRIX transposed;
         for (U32 row = 0; row < 4; ++row)
            for (U32 column = 0; column < 4; ++column)
               transposed.m[row][column] = matrix[column * 4 + row];
         mD3DDevice->SetTransform(D3DTRANSFORMSTATETYPE(type), &transposed);
      }
      GFXTextureObject* pendingTexture(U32 stage) const { return mNewTexture[stage]; }
      GFXCubemap* pendingCubemap(U32 stage) const { return mNewCubemap[stage]; }
   };

   /// A render pass that keeps the object instances offered to it while it lives.
   class CapturingPass : public envtest::CapturingPass
   {
   public:
      CapturingPass() : envtest::CapturingPass(RenderPassManager::RIT_Water) {}
   };

   /// One count for every class of object the tests make, so that their names never meet.
   inline U32& objectCounter()
   {
      static U32 sCounter = 0;
      return sCounter;
   }

   class WaterTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         RecordingSession::get().reset();
         device = D3D9TestDevice::createRecording<WaterTestDevice>();
         ASSERT_NE(device, nullptr);
         SceneGraph::createGameSceneGraphs();
      }
      void TearDown() override
      {
         for (SimObjectPtr<SimObject>& made : objects)
            if (made)
               made->deleteObject();
         objects.clear();
         SceneGraph::destroyGameSceneGraphs();
         if (device)
            GFXDevice::destroy();
      }

      /// A registered server object made by script (null when its add fails), kept until the test ends.
      template <class T>
      T* serverObject(const char* className, const std::string& fields)
      {
         const std::string name = "TestWater" + std::to_string(++objectCounter());
         Con::evaluate(("new " + std::string(className) + "(" + name + ") { " + fields + " };").c_str());
         T* made = nullptr;
         Sim::findObject(name.c_str(), made);
         if (made)
            objects.push_back(made);
         return made;
      }

      static std::vector<U8> pack(NetObject* object, U32 mask) { return envtest::packUpdate(object, mask, 1 << 20); }
      static void unpack(NetObject* ghost, std::vector<U8> bits) { envtest::unpackUpdate(ghost, std::move(bits)); }

      /// A client ghost of the server object, made from its whole update; null when its add fails.
      template <class T>
      T* ghostOf(T* server)
      {
         auto* ghost = new T;
         static U32 sGhostIndex = 700;
         ghost->markAsGhost(++sGhostIndex);
         unpack(ghost, pack(server, 0xFFFFFFFF));
         if (!ghost->registerObject())
         {
            delete ghost;
            return nullptr;
         }
         objects.push_back(ghost);
         return ghost;
      }

      WaterTestDevice* device = nullptr;
      std::vector<SimObjectPtr<SimObject>> objects;
   };
}
