// The advanced light manager without the deferred bins: which devices it runs on, the extensions of its
// lights, the constants it gives forward-lit shaders and their shadow-map slot, the light objects' fields
// it publishes, and the shadow-map visualisation target.
#include "console/console.h"
#include "console/consoleTypes.h"
#include "console/objects/sim.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/advanced/advancedLightManager.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/lightShadowMap.h"
#include "lighting/shadowMap/lightingShaderConstants.h"
#include "lighting/shadowMap/shadowMapManager.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/matTextureTarget.h"
#include "math/mathTypes.h"
#include "materials/renderPassData.h"
#include "sceneGraph/renderInstance/sceneDrawData.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"

#include "../testLightManager.h"
#include "advancedLightTestDevice.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using advancedLightTest::ProbeDevice;

namespace
{
   class ProbeHandle : public GFXShaderConstHandle
   {
   public:
      ProbeHandle(const String& name, GFXShaderConstType type, bool valid) : mName(name), mType(type)
      {
         // mValid belongs to the base class, so it can't go in the initialiser list and is
         // assigned in the body.
         mValid = valid;
      }
      const String& getName() const override { return mName; }
      GFXShaderConstType getType() const override { return mType; }
      U32 getArraySize() const override { return 1; }
      // Only samplers have a register; -1 tells callers that the constant has none.
      S32 getSamplerRegister() const override { return mType == GFXSCT_Sampler ? 0 : -1; }

   private:
      String mName;
      GFXShaderConstType mType;
   };

   /// A shader that declares the named constants (with their types) and nothing else: a handle of any
   /// other name exists but is not valid.
   class ProbeShader : public GFXShader
   {
   public:
      // The destroyed flag is optional. When given, it must outlive the shader, whose destructor
      // writes to it.
      explicit ProbeShader(std::map<std::string, GFXShaderConstType> declared, bool* destroyed = nullptr)
         : mDeclared(std::move(declared)), mDestroyed(destroyed)
      {
      }
      ~ProbeShader() override
      {
         if (mDestroyed)
            *mDestroyed = true;
      }
      StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override { return nullptr; }
      const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return mDescs; }
      // Handles are made on first request and owned by the shader. The map holds them by pointer,
      // so an address given out stays good as later names are added, until the shader itself goes.
      GFXShaderConstHandle* getShaderConstHandle(const String& name) override
      {
         // Counts each request, including those answered from the map, so a test can tell whether
         // somebody resolved the constants a second time.
         ++lookups;
         std::unique_ptr<ProbeHandle>& handle = mHandles[name.utf8()];
         if (!handle)
         {
            auto found = mDeclared.find(name.utf8());
            // An undeclared name still gets a handle, marked invalid and typed Float4 as a filler.
            // A shader declared with {} therefore answers "$shadowMap" with a handle that is not
            // null but not valid.
            handle = std::make_unique<ProbeHandle>(name, found != mDeclared.end() ? found->second : GFXSCT_Float4,
                                                   found != mDeclared.end());
         }
         return handle.get();
      }
      U32 getAlignmentValue(GFXShaderConstType) const override { return 16; }

      U32 lookups = 0;

   protected:
      bool _init() override { return true; }

   private:
      std::map<std::string, GFXShaderConstType> mDeclared;
      std::map<std::string, std::unique_ptr<ProbeHandle>> mHandles;
      Vector<GFXShaderConstDesc> mDescs;
      bool* mDestroyed;
   };

   /// A constant buffer that keeps, by constant name, the text of the last value set through a valid
   /// handle (matrices as 16 row-major numbers and their type).
   class ProbeConstBuffer : public GFXShaderConstBuffer
   {
   public:
      // Takes a share in the shader through mShader, so a test has to let its buffers go before it
      // can see who else holds the shader.
      explicit ProbeConstBuffer(GFXShader* shader) : mShader(shader) {}
      GFXShader* getShader() override { return mShader; }
      String describeSelf() const override { return "probe constants"; }

      void set(GFXShaderConstHandle* h, F32 v) override { keep(h, {v}); }
      void set(GFXShaderConstHandle* h, const Point2F& v) override { keep(h, {v.x, v.y}); }
      void set(GFXShaderConstHandle* h, const Point3F& v) override { keep(h, {v.x, v.y, v.z}); }
      void set(GFXShaderConstHandle* h, const Point4F& v) override { keep(h, {v.x, v.y, v.z, v.w}); }
      void set(GFXShaderConstHandle* h, const PlaneF& v) override { keep(h, {v.x, v.y, v.z, v.d}); }
      void set(GFXShaderConstHandle* h, const ColorF& v) override { keep(h, {v.red, v.green, v.blue, v.alpha}); }
      // Integer setters add the prefix "int ", so a sampler unit set as an integer 2 reads "int 2"
      // and differs from a float 2, which reads "2".
      void set(GFXShaderConstHandle* h, S32 v) override { keep(h, {F32(v)}, "int "); }
      void set(GFXShaderConstHandle* h, const Point2I& v) override { keep(h, {F32(v.x), F32(v.y)}, "int "); }
      void set(GFXShaderConstHandle* h, const Point3I& v) override { keep(h, {F32(v.x), F32(v.y), F32(v.z)}, "int "); }
      void set(GFXShaderConstHandle* h, const Point4I& v) override
      {
         keep(h, {F32(v.x), F32(v.y), F32(v.z), F32(v.w)}, "int ");
      }
      // For arrays only the fact that one was set is kept; the text is "array" whatever its length
      // or contents.
      void set(GFXShaderConstHandle* h, const AlignedArray<F32>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point2F>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point3F>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point4F>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<S32>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point2I>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point3I>& v) override { keepArray(h, v); }
      void set(GFXShaderConstHandle* h, const AlignedArray<Point4I>& v) override { keepArray(h, v); }
      // The prefix records the type passed by the caller, not the one the handle declares, so a
      // test can see whether the caller chose the right one. All 16 elements are written for
      // either type.
      void set(GFXShaderConstHandle* h, const MatrixF& m, GFXShaderConstType type) override
      {
         std::vector<F32> values;
         for (U32 i = 0; i < 16; ++i)
            values.push_back(m[i]);
         keep(h, values, type == GFXSCT_Float4x4 ? "4x4 " : "other ");
      }
      // Keeps the number of matrices and drops their contents.
      void setMatrixArray(GFXShaderConstHandle* h, const MatrixF*, U32 count, GFXShaderConstType) override
      {
         keep(h, {F32(count)}, "matrices ");
      }

      // Reading a missing name with [] adds an empty entry to the map, so absence is tested with
      // count() or empty().
      std::map<std::string, std::string> values;

   private:
      // Values sent to a null or invalid handle are dropped, so an entry in the map proves that
      // the shader declares the constant. The numbers are joined by single spaces: 1, 2 and 3 with
      // the kind "int " give "int 1 2 3".
      void keep(GFXShaderConstHandle* handle, const std::vector<F32>& v, const char* kind = "")
      {
         if (!handle || !handle->isValid())
            return;
         // The stream prints six significant digits by default, which decides the expected texts:
         // 1/512 is 0.001953125 and comes out as "0.00195312".
         std::ostringstream text;
         text << kind;
         for (size_t i = 0; i < v.size(); ++i)
            text << (i ? " " : "") << v[i];
         // A later value for the same name replaces the earlier one, so the map shows the final
         // state and not how often a constant was set.
         values[handle->getName().utf8()] = text.str();
      }
      // T is needed only to accept each element type; the array itself is not read.
      template <class T>
      void keepArray(GFXShaderConstHandle* handle, const AlignedArray<T>&)
      {
         keep(handle, {}, "array");
      }

      GFXShaderRef mShader;
   };

   /// A shadow map of a test's making: its light matrix, size and texture are set directly, and it
   /// answers with marks where a real map would set its own constants.
   class ProbeShadowMap : public LightShadowMap
   {
   public:
      using LightShadowMap::LightShadowMap;
      // Records the call and the constants passed, and sets nothing, so what a buffer holds
      // afterwards comes from the light manager alone.
      void setShaderParameters(GFXShaderConstBuffer* constBuffer, LightingShaderConstants* lsc) override
      {
         ++shaderParameterCalls;
         lastConstants = lsc;
      }
      S32 getShadowType() const override { return ShadowType_Spot; }
      // Does the part of a render that the manager reads, the light matrix and a square texture.
      // Without this call the map has no texture.
      void preset(const MatrixF& worldToLightProj, U32 size)
      {
         mWorldToLightProj = worldToLightProj;
         _allocTexture(size, size, size, "probe shadow map");
      }

      U32 shaderParameterCalls = 0;
      LightingShaderConstants* lastConstants = nullptr;

   protected:
      // Left empty so that an update could not overwrite what preset put in place.
      void _render(SceneGraph*, const SceneState*) override {}
   };

   // Fills a matrix in reading order, so a translation sits at elements 3, 7 and 11, the end of
   // each of the first three rows. At most 16 values may be given; elements left out keep their
   // identity value.
   MatrixF rowMajor(std::initializer_list<F32> values)
   {
      MatrixF m(true);
      U32 i = 0;
      for (F32 v : values)
         m[i++] = v;
      return m;
   }

   // Builds the same text as ProbeConstBuffer::keep, so matrices compare as strings. The
   // separators and the kind prefix must stay the same in both places.
   std::string numbers(const MatrixF& m, const char* kind)
   {
      std::ostringstream text;
      text << kind;
      for (U32 i = 0; i < 16; ++i)
         text << (i ? " " : "") << m[i];
      return text.str();
   }

   class AdvancedLightManagerTest : public ::testing::Test
   {
   protected:
      // The device comes first so that it is there when the manager is made. The shadow map
      // manager is shared by all the tests, so its current map is cleared as well.
      void SetUp() override
      {
         device = std::make_unique<ProbeDevice>();
         manager = std::make_unique<AdvancedLightManager>();
         ShadowMapManager::get()->setCurrentShadowMap(nullptr);
      }
      // Undoes SetUp in reverse. Tests make their maps on the stack, so by now the current map may
      // point to one that is gone; it is cleared before the manager and then the device are
      // released.
      void TearDown() override
      {
         ShadowMapManager::get()->setCurrentShadowMap(nullptr);
         manager.reset();
         device.reset();
      }

      std::unique_ptr<ProbeDevice> device;
      std::unique_ptr<AdvancedLightManager> manager;
   };

   /// The constants of a forward-lit shader that reads the lights and the shadow map.
   std::map<std::string, GFXShaderConstType> forwardConstants()
   {
      // "$viewToLightProj" is declared as 3x3 while "$worldToLightProj" is 4x4, so a manager that
      // passed a fixed matrix type for both would be noticed.
      return {{"$inLightPos", GFXSCT_Float4x4},
              {"$inLightColor", GFXSCT_Float4x4},
              {"$ambient", GFXSCT_Float4},
              {"$inLightInvRadiusSq", GFXSCT_Float4},
              {"$inLightSpotDir", GFXSCT_Float4x4},
              {"$inLightSpotAngle", GFXSCT_Float4},
              {"$constantSpecularPower", GFXSCT_Float},
              {"$worldToLightProj", GFXSCT_Float4x4},
              {"$viewToLightProj", GFXSCT_Float3x3},
              {"$shadowMapSize", GFXSCT_Float},
              {"$shadowMap", GFXSCT_Sampler}};
   }
}

TEST(AdvancedLightManagerCompatibility, NeedsPixelShaderThree)
{
   // Made without a fixture, so no device exists yet; the manager has to answer that case without
   // touching one.
   AdvancedLightManager manager;
   EXPECT_FALSE(manager.isCompatible()) << "no device";
   // 2.99 and 3.0 stand on either side of the limit, so a version that was rounded or compared
   // with "greater than" would fail.
   const struct
   {
      F32 version;
      bool compatible;
   } cases[] = {{0.0f, false}, {2.0f, false}, {2.99f, false}, {3.0f, true}, {4.0f, true}};
   for (const auto& c : cases)
   {
      // A new device for each version, gone at the end of the round. The manager outlives them
      // all, so its answer must come from the current device and not from an earlier one.
      ProbeDevice device;
      device.pixelVersion = c.version;
      EXPECT_EQ(manager.isCompatible(), c.compatible) << c.version;
   }
}

TEST(AdvancedLightManagerCompatibility, TheSceneGraphKeepsItsManagerOnAShaderTwoDevice)
{
   ProbeDevice device;
   device.pixelVersion = 2.0f;
   SceneGraph::createGameSceneGraphs();
   // A manager that is already in use gives the scene graph something to keep when the advanced
   // one is refused.
   TestLightManager basic("Compatibility Test Lighting", "CTLM");
   AdvancedLightManager advanced;
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&basic));
   // The manager exists and is found by name, so the refusal comes from its compatibility check; a
   // graph that let the old manager go first would be left with none.
   EXPECT_FALSE(gClientSceneGraph->setLightManagerByName("Advanced Lighting"));
   EXPECT_EQ(gClientSceneGraph->getLightManager(), &basic);
   EXPECT_FALSE(advanced.isActive());
   // The graphs go while both managers are still alive, since a graph may still hold one of them.
   SceneGraph::destroyGameSceneGraphs();
}

TEST_F(AdvancedLightManagerTest, NewLightsCarryShadowThenLightmapSettings)
{
   // createLightInfo is static and adds the extensions of the managers that exist at that moment,
   // so the fixture's manager has to be there first.
   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   ShadowMapParams* shadow = light->getExtended<ShadowMapParams>();
   ASSERT_NE(shadow, nullptr);
   EXPECT_EQ(shadow->getLight(), light.get()) << "the settings fit their own light";
   ASSERT_NE(light->getExtended<LightMapParams>(), nullptr);
}

TEST_F(AdvancedLightManagerTest, ConstantsAreMadeOncePerShaderAndDroppedWithTheManager)
{
   // A null buffer has no shader to look constants up by, so the answer is null and no entry is
   // made.
   EXPECT_EQ(manager->getLightingShaderConstants(nullptr), nullptr);

   GFXShaderRef first = new ProbeShader(forwardConstants());
   GFXShaderRef second = new ProbeShader({});
   StrongRefPtr<ProbeConstBuffer> a = new ProbeConstBuffer(first), b = new ProbeConstBuffer(second);
   StrongRefPtr<ProbeConstBuffer> a2 = new ProbeConstBuffer(first);

   LightingShaderConstants* forA = manager->getLightingShaderConstants(a);
   ASSERT_NE(forA, nullptr);
   EXPECT_TRUE(forA->isInitialized());
   EXPECT_EQ(forA->getShader(), first.getPointer());
   EXPECT_TRUE(forA->mShadowMapSC && forA->mShadowMapSC->isValid());
   // Taken after the first resolution. If the count is unchanged after the later requests, the
   // handles were not looked up again.
   const U32 lookups = static_cast<ProbeShader*>(first.getPointer())->lookups;

   LightingShaderConstants* forB = manager->getLightingShaderConstants(b);
   ASSERT_NE(forB, nullptr);
   EXPECT_NE(forB, forA);
   EXPECT_FALSE(forB->mShadowMapSC && forB->mShadowMapSC->isValid());
   EXPECT_EQ(manager->getLightingShaderConstants(a2), forA) << "another buffer of the same shader";
   EXPECT_EQ(manager->getLightingShaderConstants(a), forA);
   EXPECT_EQ(static_cast<ProbeShader*>(first.getPointer())->lookups, lookups) << "resolved only once";

   // The constants hold their shader until the manager lets them go.
   a = nullptr;
   a2 = nullptr;
   b = nullptr;
   // A plain pointer that keeps nothing alive. Once the last test reference is dropped, only the
   // constants hold the shader, and the address is enough to compare with what they return.
   ProbeShader* watched = static_cast<ProbeShader*>(first.getPointer());
   first = nullptr;
   EXPECT_EQ(forA->getShader(), watched);
   // The manager owns the constants, so forA and forB must not be used past this point.
   manager.reset();
   second = nullptr;
}

TEST_F(AdvancedLightManagerTest, TheConstantsLetTheirShadersGoWithTheDevice)
{
   // Declared outside the block because the shader writes to it when destroyed, which happens only
   // when the device goes.
   bool destroyed = false;
   {
      // Both references end with this block, so afterwards the shader lives only through the
      // constants cached in the manager.
      GFXShaderRef shader = new ProbeShader(forwardConstants(), &destroyed);
      StrongRefPtr<ProbeConstBuffer> buffer = new ProbeConstBuffer(shader);
      ASSERT_NE(manager->getLightingShaderConstants(buffer), nullptr);
   }
   EXPECT_FALSE(destroyed) << "held while the device lives";
   // The fixture must give up ownership first, or TearDown would delete the device a second time.
   // After this its reset works on an empty pointer.
   device.release(); // the device is deleted by its own destruction
   GFXDevice::destroy();
   EXPECT_TRUE(destroyed);
}

// A buffer that could take every constant, a light and a current map are all present, so nothing
// but the bin type can explain why nothing is set.
TEST_F(AdvancedLightManagerTest, TheGBufferPassGetsNoLightConstants)
{
   GFXShaderRef shader = new ProbeShader(forwardConstants());
   StrongRefPtr<ProbeConstBuffer> buffer = new ProbeConstBuffer(shader);
   std::unique_ptr<LightInfo> lamp(LightManager::createLightInfo());
   lamp->type = LightInfo::Point;
   lamp->setPosition(Point3F(1, 2, 3));
   ProbeShadowMap map(lamp.get());
   map.preset(MatrixF(true), 256);
   ShadowMapManager::get()->setCurrentShadowMap(&map);

   SceneDrawData drawData;
   drawData.lights[0] = lamp.get();
   drawData.binType = SceneDrawData::PrePassBin;
   manager->setLightInfo(nullptr, nullptr, drawData, nullptr, 0, buffer);
   EXPECT_TRUE(buffer->values.empty());
   EXPECT_EQ(map.shaderParameterCalls, 0u);

   // Only the bin type changes; the same data and the same buffer now receive constants, which
   // shows that the empty result above was not caused by the setup.
   drawData.binType = SceneDrawData::RegularBin;
   manager->setLightInfo(nullptr, nullptr, drawData, nullptr, 0, buffer);
   EXPECT_EQ(buffer->values["$constantSpecularPower"], "12");
   EXPECT_EQ(buffer->values.count("$inLightPos"), 1u) << "the four-light constants";
}

TEST_F(AdvancedLightManagerTest, ForwardLightConstantsWithAndWithoutAShadowMap)
{
   GFXShaderRef shader = new ProbeShader(forwardConstants());
   std::unique_ptr<LightInfo> lamp(LightManager::createLightInfo());
   lamp->type = LightInfo::Spot;
   lamp->setPosition(Point3F(4, 5, 6));

   // The camera stands at (10, 20, 30): its transform, camera to world, is that translation.
   SceneGraph::createGameSceneGraphs();
   // The device takes the opposite direction, world to camera, so the translation is negated. It
   // is set before the scene state that has to describe this camera is created.
   device->setWorldMatrix(rowMajor({1, 0, 0, -10, 0, 1, 0, -20, 0, 0, 1, -30, 0, 0, 0, 1}));
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   ASSERT_NE(state, nullptr);

   SceneDrawData drawData;
   drawData.lights[0] = lamp.get();

   // No map is current yet, because SetUp cleared it, so this buffer shows the case without
   // shadows.
   StrongRefPtr<ProbeConstBuffer> plain = new ProbeConstBuffer(shader);
   manager->setLightInfo(nullptr, nullptr, drawData, state.get(), 0, plain);
   EXPECT_EQ(plain->values["$constantSpecularPower"], "12");
   // count() is used because [] would add the very entries whose absence is being tested.
   for (const char* name : {"$worldToLightProj", "$viewToLightProj", "$shadowMapSize"})
      EXPECT_EQ(plain->values.count(name), 0u) << name << " without a map";

   // Scale (2, 3, 4) then move by (1, 2, 3): seen from the camera, the eye's offset is scaled as well.
   ProbeShadowMap map(lamp.get());
   map.preset(rowMajor({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1}), 512);
   ShadowMapManager::get()->setCurrentShadowMap(&map);
   // A fresh buffer, so no value left over from the run without a map can satisfy the checks.
   StrongRefPtr<ProbeConstBuffer> shadowed = new ProbeConstBuffer(shader);
   manager->setLightInfo(nullptr, nullptr, drawData, state.get(), 0, shadowed);
   EXPECT_EQ(shadowed->values["$constantSpecularPower"], "12");
   EXPECT_EQ(shadowed->values["$worldToLightProj"],
             numbers(rowMajor({2, 0, 0, 1, 0, 3, 0, 2, 0, 0, 4, 3, 0, 0, 0, 1}), "4x4 "));
   // The light matrix is applied after camera to world, so the camera position (10, 20, 30) is
   // scaled and then moved: 2*10+1 = 21, 3*20+2 = 62 and 4*30+3 = 123. Multiplying in the other
   // order would give 11, 22 and 33.
   EXPECT_EQ(shadowed->values["$viewToLightProj"],
             numbers(rowMajor({2, 0, 0, 21, 0, 3, 0, 62, 0, 0, 4, 123, 0, 0, 0, 1}), "other "))
      << "set with the handle's own matrix type";
   // The constant is the size of one texel, 1/512 = 0.001953125, cut to six significant digits by
   // the text buffer.
   EXPECT_EQ(shadowed->values["$shadowMapSize"], "0.00195312");
   EXPECT_EQ(map.shaderParameterCalls, 1u);
   // The map is given the cached constants of the buffer's shader, so it sets its values through
   // handles that are already resolved.
   EXPECT_EQ(map.lastConstants, manager->getLightingShaderConstants(shadowed));

   // The state came from the scene graph, so it is released before the graphs are destroyed.
   state.reset();
   SceneGraph::destroyGameSceneGraphs();
}

// This map was never preset, so it has no texture and no size to divide by. The constant is still
// set, to 0, where a plain 1/size would give infinity.
TEST_F(AdvancedLightManagerTest, AMapWithoutATextureSetsNoInfiniteSize)
{
   GFXShaderRef shader = new ProbeShader(forwardConstants());
   std::unique_ptr<LightInfo> lamp(LightManager::createLightInfo());
   ProbeShadowMap map(lamp.get());
   ShadowMapManager::get()->setCurrentShadowMap(&map);
   StrongRefPtr<ProbeConstBuffer> buffer = new ProbeConstBuffer(shader);
   SceneDrawData drawData;
   manager->setLightInfo(nullptr, nullptr, drawData, nullptr, 0, buffer);
   EXPECT_EQ(buffer->values["$shadowMapSize"], "0");
}

TEST_F(AdvancedLightManagerTest, TheShadowMapSlotWithAndWithoutACurrentMap)
{
   GFXShaderRef shader = new ProbeShader(forwardConstants());
   GFXShaderRef unshadowed = new ProbeShader({});
   SceneDrawData drawData;
   const U32 Slot = RenderPassData::DynamicLight;
   // The number is pinned because the neighbouring slots 12 and 14 are used below as slots that
   // must be refused.
   ASSERT_EQ(Slot, 13u);

   EXPECT_FALSE(manager->setTextureStage(drawData, Slot, 2, nullptr, nullptr)) << "no buffer";

   // No map: the slot's sampler gets its unit, and nothing is bound there.
   StrongRefPtr<ProbeConstBuffer> buffer = new ProbeConstBuffer(shader);
   // The result says that the slot was handled, not that a texture was bound: it is true even
   // though no map is current.
   EXPECT_TRUE(manager->setTextureStage(drawData, Slot, 2, buffer, nullptr));
   EXPECT_EQ(buffer->values["$shadowMap"], "int 2");
   EXPECT_FALSE(device->stageBound(2));
   StrongRefPtr<ProbeConstBuffer> noSampler = new ProbeConstBuffer(unshadowed);
   // A shader without the sampler is still a handled slot. Nothing is written for it and its unit
   // stays unbound.
   EXPECT_TRUE(manager->setTextureStage(drawData, Slot, 3, noSampler, nullptr));
   EXPECT_TRUE(noSampler->values.empty());
   EXPECT_FALSE(device->stageBound(3));
   // The neighbours on both sides of the slot and two ordinary slots are refused, so the caller
   // remains free to deal with them itself.
   for (U32 other : {U32(RenderPassData::Standard), U32(RenderPassData::Lightmap), 12u, 14u})
      EXPECT_FALSE(manager->setTextureStage(drawData, other, 4, buffer, nullptr)) << other;

   // A current map binds its texture at the unit through the slot.
   std::unique_ptr<LightInfo> lamp(LightManager::createLightInfo());
   ProbeShadowMap map(lamp.get());
   map.preset(MatrixF(true), 64);
   ShadowMapManager::get()->setCurrentShadowMap(&map);
   StrongRefPtr<ProbeConstBuffer> mapped = new ProbeConstBuffer(shader);
   // The slot number says what is wanted and the second number where it goes: slot 13 is bound at
   // unit 5, and the sampler constant receives 5, not 13.
   EXPECT_TRUE(manager->setTextureStage(drawData, Slot, 5, mapped, nullptr));
   EXPECT_EQ(mapped->values["$shadowMap"], "int 5");
   EXPECT_TRUE(device->stageBound(5));
   EXPECT_EQ(device->boundTexture(5), map.getTexture());
   EXPECT_FALSE(manager->setTextureStage(drawData, RenderPassData::Standard, 6, mapped, nullptr))
      << "the map answers only for its slot";
   EXPECT_FALSE(device->stageBound(6));
   // Unbinds the map's texture before the map goes out of scope, so the device is not left with a
   // texture from a map that no longer exists.
   device->setTexture(5, nullptr);
}

// --- the light objects' fields ------------------------------------------------------------------------------

namespace
{
   /// A light object as the light classes are: its fields include every light manager's.
   class AdvancedFieldTestLight : public SimObject, public ISceneLight
   {
      typedef SimObject Parent;

   public:
      // initLightFields adds the fields of the managers existing at the time of the call, so the
      // resulting list depends on when this runs. The fixture below relies on that and calls it
      // again.
      static void initPersistFields()
      {
         Parent::initPersistFields();
         LightManager::initLightFields();
      }
      // An object without a light submits nothing, which keeps the "dark" objects of the tests
      // usable.
      void submitLights(LightManager* manager, bool) override
      {
         if (light)
            manager->registerGlobalLight(light.get(), this);
      }
      LightInfo* getLight() override { return light.get(); }

      // Null stands for an object that has no light; field access and the visualisation have to
      // cope with it.
      std::unique_ptr<LightInfo> light;

      DECLARE_CONOBJECT(AdvancedFieldTestLight);
   };
   IMPLEMENT_CONOBJECT(AdvancedFieldTestLight);

   class AdvancedLightFieldsTest : public AdvancedLightManagerTest
   {
   protected:
      // The manager has to exist before the fields are registered again, so the base SetUp runs
      // first.
      void SetUp() override
      {
         AdvancedLightManagerTest::SetUp();
         // The class registers its fields again, now that the manager exists, as it does at start-up.
         AbstractClassRep* rep = AdvancedFieldTestLight::getStaticClassRep();
         // A copy of the list as it was before, put back by TearDown, because the class
         // representation is shared by all tests in the program.
         saved = rep->mFieldList;
         // Fields are registered into this shared scratch list. It is emptied first so that
         // leftovers do not join this class, and again afterwards so that this class's fields do
         // not join the next one.
         AbstractClassRep::FieldList& scratch = AbstractClassRep::tempFieldList();
         scratch.clear();
         AdvancedFieldTestLight::initPersistFields();
         rep->mFieldList = scratch;
         scratch.clear();
      }
      void TearDown() override
      {
         // The objects and their lights go while the manager and the extended field list still
         // exist; only then is the list restored and the manager released.
         for (AdvancedFieldTestLight* object : objects)
            object->deleteObject();
         AdvancedFieldTestLight::getStaticClassRep()->mFieldList = saved;
         AdvancedLightManagerTest::TearDown();
      }

      // Makes a registered object that TearDown deletes. The light type is set before any field is
      // written, because the settings are corrected to fit the kind of light.
      AdvancedFieldTestLight* lightObject(const char* name, bool withLight, LightInfo::Type type = LightInfo::Point)
      {
         auto* object = new AdvancedFieldTestLight;
         if (withLight)
         {
            object->light.reset(LightManager::createLightInfo());
            object->light->type = type;
         }
         // EXPECT and not ASSERT, since a fatal assertion returns without a value and can't be
         // used in a function that returns one.
         EXPECT_TRUE(object->registerObjectNamed(name));
         objects.push_back(object);
         return object;
      }

      static const char* get(SimObject* object, const char* field)
      {
         // Field names are looked up as string table entries, so the text is interned first. The
         // null stands for no array index.
         return object->getDataField(StringTable::insert(field), nullptr);
      }
      static void set(SimObject* object, const char* field, const char* value)
      {
         object->setDataField(StringTable::insert(field), nullptr, value);
      }

      AbstractClassRep::FieldList saved;
      // Plain pointers for clean-up only: a test that deleted one of these objects itself would
      // have it deleted twice.
      std::vector<AdvancedFieldTestLight*> objects;
   };
}

TEST_F(AdvancedLightFieldsTest, TheFieldsAndTheirGroups)
{
   const struct
   {
      const char* name;
      S32 type;
      const char* docs; ///< null: none
   } expected[] = {
      {"Advanced_Lighting_begingroup", AbstractClassRep::StartGroupFieldType, nullptr},
      {"attenuationRatio", TypePoint3F,
       "The proportions of constant, linear, and quadratic attenuation to use for the falloff for point and spot "
       "lights."},
      {"shadowType", TypeEnum, "The type of shadow to use on this light."},
      {"texSize", TypeS32, "The texture size of the shadow map."},
      {"overDarkFactor", TypePoint4F, "The ESM shadow darkening factor"},
      {"shadowDistance", TypeF32, "The distance from the camera to extend the PSSM shadow."},
      {"shadowSoftness", TypeF32, nullptr},
      {"numSplits", TypeS32, "The logrithmic PSSM split distance factor."},
      {"logWeight", TypeF32, "The logrithmic PSSM split distance factor."},
      {"fadeStartDistance", TypeF32, "Start fading shadows out at this distance.  0 = auto calculate this distance."},
      {"lastSplitTerrainOnly", TypeBool,
       "This toggles only terrain being rendered to the last split of a PSSM shadow map."},
      {"splitFadeDistances", TypePoint4F,
       "Distances (in world space units) that the shadows will fade between PSSM splits"},
      {"Advanced_Lighting_endgroup", AbstractClassRep::EndGroupFieldType, nullptr},
      {"Advanced_Lighting_Lightmap_begingroup", AbstractClassRep::StartGroupFieldType, nullptr},
      {"representedInLightmap", TypeBool, "This light is represented in lightmaps (static light, default: false)"},
      {"shadowDarkenColor", TypeColorF,
       "The color that should be used to multiply-blend dynamic shadows onto lightmapped geometry (ignored if "
       "'representedInLightmap' is false)"},
      {"includeLightmappedGeometryInShadow", TypeBool,
       "This light should render lightmapped geometry during its shadow-map update (ignored if "
       "'representedInLightmap' is false)"},
      {"Advanced_Lighting_Lightmap_endgroup", AbstractClassRep::EndGroupFieldType, nullptr},
   };
   const AbstractClassRep::FieldList& fields = AdvancedFieldTestLight::getStaticClassRep()->getFieldList();
   // Inherited fields come first in the list, so the light fields start right after those of
   // SimObject. Comparing the total size as well catches extra fields at the end.
   const U32 base = SimObject::getStaticClassRep()->getFieldList().size();
   ASSERT_EQ(fields.size(), base + std::size(expected));
   for (U32 i = 0; i < std::size(expected); ++i)
   {
      const AbstractClassRep::Field& field = fields[base + i];
      SCOPED_TRACE(expected[i].name);
      EXPECT_STREQ(field.pFieldname, expected[i].name);
      EXPECT_EQ(field.type, expected[i].type);
      // Group markers carry only a name and a type worth checking; count, docs and table are for
      // real fields.
      if (AbstractClassRep::isMarkerType(field.type))
         continue;
      EXPECT_EQ(field.elementCount, 1);
      if (expected[i].docs)
         EXPECT_STREQ(field.pFieldDocs, expected[i].docs);
      else
         EXPECT_TRUE(!field.pFieldDocs || !*field.pFieldDocs);
      // Only an enum field has a table of names, and here that is shadowType; for the others the
      // pointer must be null.
      EXPECT_EQ(field.table, field.type == TypeEnum ? &gShadowTypeTable : nullptr);
   }
}

TEST_F(AdvancedLightFieldsTest, FieldsReadAndWriteTheLightsSettings)
{
   // Where read differs from written, the setting was corrected for the kind of light. On a point
   // light texSize 9000 becomes 4096 and -5 becomes 32, while a vector light stops at 2048.
   // numSplits 3 becomes 1 on a point light but stays 3 on a vector light, where 9 becomes 4. A
   // shadow type that is unknown or does not fit falls back to one that suits the light.
   const struct
   {
      LightInfo::Type light;
      const char* field;
      const char* written;
      const char* read;
   } cases[] = {
      {LightInfo::Point, "attenuationRatio", "1 2.5 3", "1 2.5 3"},
      {LightInfo::Point, "shadowType", "CubeMap", "CubeMap"},
      {LightInfo::Point, "shadowType", "Spot", "DualParaboloidSinglePass"},
      {LightInfo::Point, "shadowType", "PSSM", "DualParaboloidSinglePass"},
      {LightInfo::Point, "shadowType", "no such type", "DualParaboloidSinglePass"},
      {LightInfo::Spot, "shadowType", "Paraboloid", "Spot"},
      {LightInfo::Vector, "shadowType", "CubeMap", "PSSM"},
      {LightInfo::Point, "texSize", "1024", "1024"},
      {LightInfo::Point, "texSize", "9000", "4096"},
      {LightInfo::Point, "texSize", "-5", "32"},
      {LightInfo::Vector, "texSize", "4096", "2048"},
      {LightInfo::Point, "overDarkFactor", "1 2 3 4", "1 2 3 4"},
      {LightInfo::Point, "shadowDistance", "250.5", "250.5"},
      {LightInfo::Point, "shadowSoftness", "0.25", "0.25"},
      {LightInfo::Point, "numSplits", "3", "1"},
      {LightInfo::Vector, "numSplits", "3", "3"},
      {LightInfo::Vector, "numSplits", "9", "4"},
      {LightInfo::Point, "logWeight", "0.5", "0.5"},
      {LightInfo::Point, "fadeStartDistance", "75", "75"},
      {LightInfo::Point, "lastSplitTerrainOnly", "1", "1"},
      {LightInfo::Point, "splitFadeDistances", "5 6 7 8", "5 6 7 8"},
      {LightInfo::Point, "representedInLightmap", "1", "1"},
      {LightInfo::Point, "shadowDarkenColor", "0.5 0.25 0 1", "0.5 0.25 0 1"},
      {LightInfo::Point, "includeLightmappedGeometryInShadow", "true", "1"},
   };
   // The objects live until TearDown, so each case needs its own name; the counter supplies it.
   U32 n = 0;
   for (const auto& c : cases)
   {
      SCOPED_TRACE(std::string(c.field) + " = " + c.written);
      const std::string name = "ALFieldLight" + std::to_string(n++);
      AdvancedFieldTestLight* object = lightObject(name.c_str(), true, c.light);
      // This flag is kept in the object, not in its light, so it would reveal a field write that
      // landed in the wrong place.
      const bool enabled = object->isEnabled();
      set(object, c.field, c.written);
      EXPECT_STREQ(get(object, c.field), c.read);
      EXPECT_EQ(object->isEnabled(), enabled) << "nothing is stored in the object itself";
   }

   // The values land in the light's extensions.
   AdvancedFieldTestLight* object = lightObject("ALFieldLightMembers", true, LightInfo::Point);
   set(object, "attenuationRatio", "0 0.5 0.25");
   set(object, "shadowType", "Paraboloid");
   set(object, "representedInLightmap", "1");
   const ShadowMapParams* shadow = object->light->getExtended<ShadowMapParams>();
   // The three numbers are exact in binary, so comparing the floats for equality is reliable here.
   EXPECT_EQ(shadow->attenuationRatio, Point3F(0, 0.5f, 0.25f));
   EXPECT_EQ(shadow->shadowType, ShadowType_Paraboloid);
   EXPECT_TRUE(object->light->getExtended<LightMapParams>()->representedInLightmap);
}

TEST_F(AdvancedLightFieldsTest, ScriptsSeeTheCorrectedShadowType)
{
   lightObject("ALScriptLight", true, LightInfo::Point);
   // Assignment and reading happen in one script, so the correction has to be made on writing or
   // reading, without any later update of the light.
   EXPECT_STREQ(Con::evaluate("ALScriptLight.shadowType = \"Spot\"; return ALScriptLight.shadowType;"),
                "DualParaboloidSinglePass");
}

TEST_F(AdvancedLightFieldsTest, AnObjectWithoutALightHasEmptyFields)
{
   AdvancedFieldTestLight* dark = lightObject("ALDarkObject", false);
   // A light made while no advanced manager existed carries no advanced settings either.
   AdvancedFieldTestLight* foreign = lightObject("ALForeignLight", false);
   {
      // Taking the manager out of the fixture and destroying it leaves a moment without one. The
      // light made then gets no extensions, and a new manager is put back for the rest of the test
      // and for TearDown.
      std::unique_ptr<AdvancedLightManager> none = std::move(manager);
      none.reset();
      foreign->light.reset(LightManager::createLightInfo());
      manager = std::make_unique<AdvancedLightManager>();
   }
   for (AdvancedFieldTestLight* object : {dark, foreign})
      for (const char* field : {"texSize", "shadowType", "attenuationRatio", "representedInLightmap",
                                "shadowDarkenColor", "lastSplitTerrainOnly"})
      {
         SCOPED_TRACE(std::string(object->getName()) + "." + field);
         // Checked before and after the write: reading gives an empty text, and the write is
         // dropped without failing.
         EXPECT_STREQ(get(object, field), "");
         set(object, field, "1024");
         EXPECT_STREQ(get(object, field), "");
      }
   // Writing must not create a light or an extension as a side effect, so both are still missing
   // after all the writes.
   EXPECT_EQ(dark->light, nullptr);
   EXPECT_EQ(foreign->light->getExtended<ShadowMapParams>(), nullptr);
}

// --- the shadow-map visualisation ----------------------------------------------------------------------------

namespace
{
   class ShadowVizTest : public AdvancedLightFieldsTest
   {
   protected:
      // The graphs are made once the manager exists, and the manager is then made the active one,
      // since the visualisation answers only for that.
      void SetUp() override
      {
         AdvancedLightFieldsTest::SetUp();
         SceneGraph::createGameSceneGraphs();
         ASSERT_TRUE(gClientSceneGraph->setLightManager(manager.get()));
      }
      void TearDown() override
      {
         // The target points to a shadow map owned by one of the light objects. It is withdrawn
         // first, because the base TearDown deletes those objects.
         MatTextureTarget::unregisterTarget(AdvancedLightManager::ShadowVizTargetName);
         // The graphs deactivate the manager they hold.
         SceneGraph::destroyGameSceneGraphs();
         AdvancedLightFieldsTest::TearDown();
      }

      /// A spot light object whose shadow map has a texture of the given size.
      AdvancedFieldTestLight* shadowedSpot(const char* name, U32 size)
      {
         AdvancedFieldTestLight* object = lightObject(name, true, LightInfo::Spot);
         object->light->castShadows = true;
         ShadowMapParams* params = object->light->getExtended<ShadowMapParams>();
         // Set before the map is made and updated, so the texture gets this size and the tests can
         // tell maps apart by it.
         params->texSize = S32(size);
         LightShadowMap* map = params->getOrCreateShadowMap();
         EXPECT_NE(map, nullptr);
         std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
         // The update renders the map and so gives it its texture; a map that was only created has
         // none to show.
         map->updateShadowMap(gClientSceneGraph, state.get());
         EXPECT_NE(map->getTexture(), nullptr);
         return object;
      }

      // Calls the console function as a script would. The argument is put between quotes as it
      // stands, and the result is copied into a string, so it survives the next console call.
      static std::string viz(const char* argument)
      {
         return Con::evaluatef("return setShadowVizLight(\"%s\");", argument);
      }
      static MatTextureTarget* vizTarget()
      {
         return MatTextureTarget::findTargetByName(AdvancedLightManager::ShadowVizTargetName);
      }
   };
}

TEST_F(ShadowVizTest, ALightsMapBecomesTheVisualisationTarget)
{
   AdvancedFieldTestLight* spot = shadowedSpot("ALVizSpot", 512);
   EXPECT_EQ(viz("ALVizSpot"), "512 512 1");
   // The target is the light's own shadow map, not a copy, so it follows whatever is rendered
   // there later.
   EXPECT_EQ(vizTarget(), spot->light->getExtended<ShadowMapParams>()->getShadowMap());
   EXPECT_EQ(viz(std::to_string(spot->getId()).c_str()), "512 512 1") << "by number";

   AdvancedFieldTestLight* small = shadowedSpot("ALVizSmall", 128);
   // The second call needs no reset in between: the new map takes the name from the old one.
   EXPECT_EQ(viz("ALVizSmall"), "128 128 1");
   EXPECT_EQ(vizTarget(), small->light->getExtended<ShadowMapParams>()->getShadowMap()) << "replaced";
}

TEST_F(ShadowVizTest, AnythingElseAnswersEmptyAndLeavesNoTarget)
{
   shadowedSpot("ALVizShown", 512);
   lightObject("ALVizUnshadowed", true, LightInfo::Spot);
   lightObject("ALVizDark", false);
   auto* plain = new SimObject;
   EXPECT_TRUE(plain->registerObjectNamed("ALVizPlain"));
   // Five ways to have nothing to show: a light whose shadow map was not made, an object without a
   // light, an object that is no light source, an unknown name and an empty argument.
   for (const char* argument : {"ALVizUnshadowed", "ALVizDark", "ALVizPlain", "ALVizNoSuchObject", ""})
   {
      SCOPED_TRACE(argument);
      // Shows a valid map first in each round, so the null target afterwards proves that the
      // failing call removed it.
      EXPECT_EQ(viz("ALVizShown"), "512 512 1");
      EXPECT_EQ(viz(argument), "");
      EXPECT_EQ(vizTarget(), nullptr);
   }
   // This object was not made by lightObject, so TearDown does not know it and it has to be
   // deleted here.
   plain->deleteObject();
}

TEST_F(ShadowVizTest, OnlyTheAdvancedManagerShowsMaps)
{
   shadowedSpot("ALVizOther", 512);
   // Sets a target while the advanced manager is active; without one the null check at the end
   // would prove nothing.
   ASSERT_EQ(viz("ALVizOther"), "512 512 1");
   TestLightManager other("Visualisation Test Lighting", "VTLM");
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&other));
   // The light, its map and its texture are the same as before. Only the active manager has
   // changed, and with it the answer.
   EXPECT_EQ(viz("ALVizOther"), "");
   EXPECT_EQ(vizTarget(), nullptr);
}
