// The basic light manager: which devices run it, what its activation and deactivation change (features,
// the shader macro, the pre-pass bin and deferred fog, the projected-shadow pass's material override), the
// light constants cached per shader across reloads, the plugins given to dynamic client objects, and the
// per-frame shadow budget measured on a manual timer.
#include "V3D/decal/decalManager.h"
#include "console/console.h"
#include "console/objects/sim.h"
#include "gfx/Null/gfxNullDevice.h"
#include "gfx/gfxShaderConstBuffer.h"
#include "lighting/basic/basicLightManager.h"
#include "lighting/basic/basicSceneObjectLightingPlugin.h"
#include "lighting/basic/basicSceneObjectPluginFactory.h"
#include "lighting/basic/blInteriorSystem.h"
#include "lighting/basic/blTerrainSystem.h"
#include "lighting/basic/projectedShadow.h"
#include "lighting/lightInfo.h"
#include "lighting/sceneLightingInterface.h"
#include "lighting/shadowMap/shadowMaterialHook.h"
#include "math/mFrustum.h"
#include "platform/platformTimer.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/renderInstance/renderTexTargetBinManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneObject.h"
#include "sceneGraph/sceneState.h"
#include "shaderGen/HLSL/bumpHLSL.h"
#include "shaderGen/HLSL/lightingFeaturesHLSL.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/featureMgr.h"
#include "shaderGen/featureType.h"
#include "support/stubMatInstance.h"
#include "testBasicLightManager.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace
{
   /// A device whose pixel shader version the test sets.
   class VersionedDevice : public GFXNullDevice
   {
   public:
      // The getter and setter work on the public field, so a test can assign device->version
      // directly and the next compatibility query sees the new value.
      F32 getPixelShaderVersion() const override { return version; }
      void setPixelShaderVersion(F32 v) override { version = v; }
      // Starts above the 1.0 limit, so tests that have no interest in the version can activate the
      // manager without setting it.
      F32 version = 2.0f;
   };

   // --- a shader whose recompiles replace its constant handles -------------------------------------------

   class FakeHandle : public GFXShaderConstHandle
   {
   public:
      // The generation is fixed when the handle is made. A value recorded through the handle
      // therefore shows which program the handle belonged to, even after the shader has moved on
      // to a newer one.
      FakeHandle(const String& name, U32 generation) : name(name), generation(generation) { setValid(true); }
      const String& getName() const override { return name; }
      GFXShaderConstType getType() const override { return GFXSCT_Float4; }
      U32 getArraySize() const override { return 1; }
      S32 getSamplerRegister() const override { return -1; }
      String name;
      U32 generation;
   };

   // The shader owns its handles and gives callers raw pointers into its map. A pointer kept
   // across a recompile dangles, so code that caches handles has to fetch them again after each
   // reload.
   class FakeShader : public GFXShader
   {
   public:
      // The flag is optional. When given, it must outlive the shader, because the destructor
      // writes through it.
      explicit FakeShader(bool* deleted = nullptr) : deleted(deleted) {}
      ~FakeShader() override
      {
         if (deleted)
            *deleted = true;
      }
      StrongRefPtr<GFXShaderConstBuffer> allocConstBuffer() override;
      const Vector<GFXShaderConstDesc>& getShaderConstDesc() const override { return descs; }
      // Counts every request, including one for a name that already has a handle. Asking twice for
      // the same name returns the same pointer but raises lookups by two, which is how a test
      // tells cached handles from repeated lookups.
      GFXShaderConstHandle* getShaderConstHandle(const String& name) override
      {
         ++lookups;
         std::unique_ptr<FakeHandle>& handle = handles[name.utf8()];
         if (!handle)
            handle = std::make_unique<FakeHandle>(name, generation);
         return handle.get();
      }
      U32 getAlignmentValue(GFXShaderConstType) const override { return 16; }

      U32 lookups = 0;
      U32 generation = 1;

   protected:
      /// A recompile: every handle of the old program is gone.
      bool _init() override
      {
         // Handles requested after this are built anew with the raised generation. The lookup
         // counter is deliberately left running, so the count before a reload and the refetch add
         // up: 6 and then 12 in the reload test.
         handles.clear();
         ++generation;
         return true;
      }

   private:
      std::map<std::string, std::unique_ptr<FakeHandle>> handles;
      Vector<GFXShaderConstDesc> descs;
      bool* deleted;
   };

   /// Records the first four floats of every vector value set, with the name and generation of the handle.
   class RecordingBuffer : public GFXShaderConstBuffer
   {
   public:
      // Name and generation are copied out of the handle, so a record stays readable after a
      // reload has freed the handle it came through.
      struct Set
      {
         std::string name;
         U32 generation;
         Point4F value;
      };

      explicit RecordingBuffer(GFXShader* shader) : mShader(shader) {}
      GFXShader* getShader() override { return mShader; }
      String describeSelf() const override { return "recorded light constants"; }

      // The three vector overloads, Point4F, ColorF and the Point4F array, all end in record() and
      // share one list in call order. That lets a test count values and check generations without
      // caring which overload was used.
      void set(GFXShaderConstHandle* h, const Point4F& v) override { record(h, v); }
      void set(GFXShaderConstHandle* h, const ColorF& v) override
      {
         record(h, Point4F(v.red, v.green, v.blue, v.alpha));
      }
      // Keeps element 0 alone, so the array must not be empty. For a light position array that
      // element is the row of x values, one per light slot.
      void set(GFXShaderConstHandle* h, const AlignedArray<Point4F>& v) override { record(h, v[0]); }
      // The remaining overloads discard their value. A constant set through one of them leaves no
      // entry in sets, so the size of that list counts vector values only.
      void set(GFXShaderConstHandle*, F32) override {}
      void set(GFXShaderConstHandle*, const Point2F&) override {}
      void set(GFXShaderConstHandle*, const Point3F&) override {}
      void set(GFXShaderConstHandle*, const PlaneF&) override {}
      void set(GFXShaderConstHandle*, S32) override {}
      void set(GFXShaderConstHandle*, const Point2I&) override {}
      void set(GFXShaderConstHandle*, const Point3I&) override {}
      void set(GFXShaderConstHandle*, const Point4I&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<F32>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<Point2F>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<Point3F>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<S32>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<Point2I>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<Point3I>&) override {}
      void set(GFXShaderConstHandle*, const AlignedArray<Point4I>&) override {}
      void set(GFXShaderConstHandle*, const MatrixF&, GFXShaderConstType) override {}
      void setMatrixArray(GFXShaderConstHandle*, const MatrixF*, U32, GFXShaderConstType) override {}

      /// The last value set under the name.
      const Set* last(const std::string& name) const
      {
         for (auto it = sets.rbegin(); it != sets.rend(); ++it)
            if (it->name == name)
               return &*it;
         return nullptr;
      }

      std::vector<Set> sets;

   private:
      void record(GFXShaderConstHandle* handle, const Point4F& value)
      {
         // The cast is unchecked, so the handle must be non-null and must come from a FakeShader.
         const FakeHandle* fake = static_cast<const FakeHandle*>(handle);
         sets.push_back({fake->name.utf8(), fake->generation, value});
      }

      // A counted reference: the buffer keeps its shader alive. A test that waits for the shader's
      // destruction has to let go of the buffer too.
      GFXShaderRef mShader;
   };

   // Defined down here because it needs the complete RecordingBuffer type, which is declared after
   // the shader.
   StrongRefPtr<GFXShaderConstBuffer> FakeShader::allocConstBuffer()
   {
      return new RecordingBuffer(this);
   }

   // --- shadows on a manual clock ------------------------------------------------------------------------

   /// Milliseconds of the manual test clock, and whole seconds of the game's clock for the scores.
   U32 gClockMs = 0;
   // Kept apart from the millisecond clock on purpose. Rendering moves gClockMs alone, so scores
   // hold still while a frame is being ranked, and the tests advance the seconds by hand between
   // frames.
   U32 gGameSeconds = 0;

   /// Reads the manual clock; reset starts the next interval at the current reading.
   class ManualTimer : public PlatformTimer
   {
   public:
      // Gives the time since the last reset. After a frame of five renders and a 37 ms pause the
      // clock stands at 42; a reset there makes mStart 42, and three more renders read as 3.
      U32 getElapsedMs() override { return gClockMs - mStart; }
      void reset() override { mStart = gClockMs; }

   private:
      U32 mStart = gClockMs;
   };

   /// A shadow that takes one millisecond of the manual clock to render and scores like a projected
   /// shadow: its own size term plus the whole seconds since it was last rendered.
   class TestShadow : public ShadowBase
   {
   public:
      // The render log is borrowed, not owned. It is shared by all shadows of a test, so its order
      // is the order in which they were rendered.
      TestShadow(F32 size, U32 id, std::vector<U32>* renders) : size(size), id(id), renders(renders) {}
      // Accepts each request, so what is rendered depends on the ranking and the time budget
      // alone.
      bool shouldRender(const SceneState*) override { return true; }
      bool update(const SceneState*) override
      {
         ++updates;
         return true;
      }
      void render(F32, const SceneState*) override
      {
         // Each render costs exactly one reading of the manual clock, which turns the time budget
         // into a count of renders. Noting the current second then removes the waiting term from
         // the score, so this shadow falls behind those that were skipped.
         gClockMs += 1;
         lastRenderSecond = gGameSeconds;
         renders->push_back(id);
      }
      U32 getLastRenderTime() const override { return lastRenderSecond * 1000; }
      // A NaN size is handed on unchanged to test the ranking. Otherwise the waiting term is an
      // unsigned difference, so the game clock must not be behind lastRenderSecond. Example: size
      // 0.14, not yet rendered, at second 101 scores 101.14; size 0.19, rendered at second 100,
      // scores 1.19.
      F32 getScore() const override { return std::isnan(size) ? size : size + F32(gGameSeconds - lastRenderSecond); }

      F32 size;
      U32 id;
      std::vector<U32>* renders;
      U32 updates = 0;
      // Zero stands for not rendered yet. With the fixture's clock at 100, such a shadow starts
      // with a waiting term of 100, far above the small sizes used in the budget tests.
      U32 lastRenderSecond = 0;
   };

   // Replaces the shadow a plugin would make with a TestShadow of known size and id. Tests create
   // plugins with a bare new and keep no pointer: they reach them through the plugin list, and
   // clearing the plugins deletes them.
   class TestPlugin : public BasicSceneObjectLightingPlugin
   {
   public:
      TestPlugin(SceneObject* object, F32 size, U32 id, std::vector<U32>* renders)
         : BasicSceneObjectLightingPlugin(object), size(size), id(id), renders(renders)
      {
      }

   protected:
      ShadowBase* createShadow() override { return new TestShadow(size, id, renders); }

   private:
      F32 size;
      U32 id;
      std::vector<U32>* renders;
   };

   /// A scene object of the given types, a client ghost or a server object.
   class TypedObject : public SceneObject
   {
   public:
      // The ghost mark is set in the constructor, so the object already counts as a client object
      // when it is registered and added to the scene, the moment at which an active factory looks
      // at it.
      TypedObject(U32 typeMask, bool client)
      {
         mTypeMask = typeMask;
         mObjBox = Box3F(-0.5f, -0.5f, -0.5f, 0.5f, 0.5f, 0.5f);
         if (client)
            markAsGhost(1);
      }
   };

   // Does nothing with decals. It is there so that a decal manager is installed and a test can
   // fire its clear signal by hand.
   class EmptyDecalManager : public DecalManager
   {
   public:
      DecalInstance* addDecal(const Point3F&, const Point3F&, const Point3F&, DecalData*, F32, U8, U8) override
      {
         return nullptr;
      }
      void removeDecal(DecalInstance*) override {}
      bool clipDecal(DecalInstance*, Vector<Point3F>*, const Point2F*) override { return false; }
      void notifyDecalModified(DecalInstance*) override {}
      void clear() { getClearSignal().trigger(); }
   };

   // Builds a device, scene graphs, decal manager and light manager for each test and takes them
   // down in an order that respects who refers to whom. The manager is left inactive, so each test
   // chooses when to activate it and what must exist beforehand.
   class BasicLightManagerTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The clocks are globals and would carry over from the previous test. They are set before
         // the ManualTimer is made because the timer takes its start from gClockMs.
         gClockMs = 0;
         gGameSeconds = 100;
         // The device is created first and released last, so the scene graphs and the manager live
         // entirely within its lifetime.
         device = std::make_unique<VersionedDevice>();
         SceneGraph::createGameSceneGraphs();
         DecalManager::set(&decals);
         manager = std::make_unique<TestBasicLightManager>();
         // With the manual clock the shadow budget depends on how many shadows were rendered and
         // not on the speed of the machine.
         manager->setShadowTimer(new ManualTimer);

         MatrixF camera(true);
         Frustum frustum;
         frustum.set(false, 1.5707964f, 1.0f, 0.1f, 100.0f, camera);
         state =
            std::make_unique<SceneState>(nullptr, gClientSceneGraph, 0, 1, frustum, RectI(0, 0, 64, 64), false, false);
      }

      void TearDown() override
      {
         // The scene state was built on the client scene graph, so it goes before the graph does.
         state.reset();
         // The scene graph deactivates its manager as it goes; that deletes the plugins.
         SceneGraph::destroyGameSceneGraphs();
         // Ids are kept instead of pointers because some tests delete their objects themselves.
         // Such an id is no longer found and is skipped, where a stored pointer would be deleted
         // twice.
         for (SimObjectId id : simObjects)
            if (SimObject* object = Sim::findObject(id))
               object->deleteObject();
         // Released only after the scene graph, which still calls its manager while it is being
         // destroyed.
         manager.reset();
         // The installed decal manager is a member of this fixture, so the global pointer is
         // cleared before the member disappears.
         DecalManager::set(nullptr);
         device.reset();
      }

      // Goes through the scene graph rather than straight to the manager, so the graph's own
      // refusal of an incompatible manager is tested as well, and the graph knows which manager to
      // deactivate when it is destroyed.
      bool activate() { return gClientSceneGraph->setLightManager(manager.get()); }

      /// Registers a scene-graph-independent script object the fixture deletes.
      template <class T>
      T* registered(T* object, const char* name = nullptr)
      {
         EXPECT_TRUE(name ? object->registerObjectNamed(name) : object->registerObject());
         // The id is read after registration, because that is when the object receives it.
         simObjects.push_back(object->getId());
         return object;
      }

      /// The diffuse pass the scene graph puts on its stack when a manager is set, with the given bins.
      RenderPassManager* diffusePass(std::initializer_list<RenderBinManager*> bins)
      {
         // Must be called before activate(), since the pass is looked up by this name when the
         // manager is set. Only the pass is noted for clean-up; the bins belong to it.
         RenderPassManager* pass = registered(new RenderPassManager, "DiffuseRenderPassManager");
         for (RenderBinManager* bin : bins)
            pass->addManager(bin);
         return pass;
      }

      /// A registered client or server object of the types, in the scene.
      TypedObject* sceneObject(U32 typeMask, bool client)
      {
         TypedObject* object = registered(new TypedObject(typeMask, client));
         object->addToScene();
         return object;
      }

      std::unique_ptr<VersionedDevice> device;
      std::unique_ptr<TestBasicLightManager> manager;
      std::unique_ptr<SceneState> state;
      EmptyDecalManager decals;
      std::vector<SimObjectId> simObjects;
      /// The object of the budget tests' plugins; it outlives them.
      TypedObject caster{PlayerObjectType, true};
   };

   // The listener below is a plain function with no context, so it finds its list through this
   // pointer. Set it before the listener is connected and clear it after the listener is removed.
   std::vector<std::string>* gActivations = nullptr;
   void recordActivation(const char* id, bool activating)
   {
      gActivations->push_back(std::string(id) + (activating ? "+" : "-"));
   }

   // Leaves value untouched when the macro is absent. A caller can therefore preset it and tell an
   // empty macro value from no answer at all.
   bool hasMacro(const char* name, String* value = nullptr)
   {
      for (const GFXShaderMacro& macro : GFXShader::getGlobalMacros())
         if (macro.name == String(name))
         {
            if (value)
               *value = macro.value;
            return true;
         }
      return false;
   }
}

// --- the device, the registry and activation --------------------------------------------------------------

TEST_F(BasicLightManagerTest, RunsOnlyOnPixelShadersAboveOnePointZero)
{
   // The cases close in on the limit from both sides: exactly 1.0 is refused and 1.1 is accepted,
   // so the comparison has to be strict.
   const struct
   {
      F32 version;
      bool compatible;
   } cases[] = {{0.0f, false}, {1.0f, false}, {1.1f, true}, {1.4f, true}, {2.0f, true}, {3.0f, true}};
   for (const auto& c : cases)
   {
      device->version = c.version;
      EXPECT_EQ(manager->isCompatible(), c.compatible) << c.version;
      EXPECT_EQ(activate(), c.compatible) << "the scene graph refuses what the device cannot run, " << c.version;
      EXPECT_EQ(manager->isActive(), c.compatible);
      // Also runs after a refused activation, so deactivating a manager that is not active has to
      // do no harm. It returns the manager to the inactive state for the next version.
      manager->deactivate();
   }
   // TearDown resets the same pointer again, which does nothing on an empty one.
   device.reset();
   EXPECT_FALSE(manager->isCompatible()) << "no device, no shaders";
}

TEST_F(BasicLightManagerTest, IsTheBasicLightingModeWithTheInteriorAndTerrainRelightSystems)
{
   // Nothing is activated in this test: the name, the id and the relight systems have to be
   // available from an inactive manager. The order of the two systems is checked too.
   EXPECT_EQ(LightManager::findByName("basic lighting"), manager.get());
   EXPECT_STREQ(manager->getId().utf8(), "BLM");
   const Vector<SceneLightingInterface*>& systems = manager->getSceneLightingInterface()->getSystems();
   ASSERT_EQ(systems.size(), 2u);
   EXPECT_EQ(systems[0], blInteriorSystem::get());
   EXPECT_EQ(systems[1], blTerrainSystem::get());
}

TEST_F(BasicLightManagerTest, ActivationRegistersTheForwardFeaturesAndRemovesTheDeferredTerms)
{
   FeatureManager& registry = FeatureManager::instance();
   // What a deferred mode would have left behind.
   registry.registerFeature(MFT_NormalMap, new NamedFeatureHLSL("deferred bump"));
   // Without these entries the two null checks below would pass even if activation removed
   // nothing. The normal map entry serves the opposite purpose: it must be replaced by the forward
   // feature, not kept because the slot was taken.
   registry.registerFeature(MFT_MinnaertShading, new NamedFeatureHLSL("deferred Minnaert"));
   registry.registerFeature(MFT_SubSurface, new NamedFeatureHLSL("deferred sub-surface"));

   ASSERT_TRUE(activate());
   // A dynamic_cast of null is null, so each of these checks covers both a missing feature and one
   // of the wrong class.
   EXPECT_NE(dynamic_cast<LightmapFeatHLSL*>(registry.getByType(MFT_LightMap)), nullptr);
   EXPECT_NE(dynamic_cast<TonemapFeatHLSL*>(registry.getByType(MFT_ToneMap)), nullptr);
   EXPECT_NE(dynamic_cast<BumpFeatHLSL*>(registry.getByType(MFT_NormalMap)), nullptr);
   EXPECT_NE(dynamic_cast<RTLightingFeatHLSL*>(registry.getByType(MFT_RTLighting)), nullptr);
   EXPECT_NE(dynamic_cast<PixelSpecularHLSL*>(registry.getByType(MFT_PixSpecular)), nullptr);
   EXPECT_EQ(registry.getByType(MFT_MinnaertShading), nullptr);
   EXPECT_EQ(registry.getByType(MFT_SubSurface), nullptr);

   manager->deactivate();
   EXPECT_NE(dynamic_cast<BumpFeatHLSL*>(registry.getByType(MFT_NormalMap)), nullptr)
      << "the forward features stay after deactivation";
}

TEST_F(BasicLightManagerTest, AnnouncesItselfToShadersAndToTheActivateSignalWhileActive)
{
   std::vector<std::string> events;
   gActivations = &events;
   LightManager::activateSignal().notify(&recordActivation, 0.5f);

   // A second macro shows that deactivation removes one name and does not empty the whole list.
   GFXShader::addGlobalMacro("OTHER_MACRO", "1");
   ASSERT_TRUE(activate());
   // Starts non-empty, so the empty string seen afterwards must have been copied from the macro.
   String value("unset");
   EXPECT_TRUE(hasMacro("VARNOK_BASIC_LIGHTING", &value));
   EXPECT_TRUE(value.isEmpty());
   manager->deactivate();
   EXPECT_FALSE(hasMacro("VARNOK_BASIC_LIGHTING"));
   EXPECT_TRUE(hasMacro("OTHER_MACRO")) << "only its own macro goes";
   GFXShader::removeGlobalMacro("OTHER_MACRO");

   // The listener writes to a local vector, so it is disconnected before the test ends; TearDown
   // still has a scene graph to destroy, which deactivates its manager.
   LightManager::activateSignal().remove(&recordActivation);
   gActivations = nullptr;
   // Exactly one event each way: neither activation nor deactivation may announce itself twice.
   EXPECT_EQ(events, (std::vector<std::string>{"BLM+", "BLM-"}));
}

TEST_F(BasicLightManagerTest, APrePassBinWithATargetChainTurnsOnDeferredFog)
{
   struct Case
   {
      const char* what;
      std::function<RenderBinManager*()> bin; // null: no pre-pass bin
      bool deferredFog;
   };
   const Case cases[] = {
      {"no pre-pass bin", nullptr, false},
      {"a pre-pass bin without targets", [] { return new RenderBinManager("PrePass", 1.0f, 1.0f); }, false},
      {"a target bin of chain 0",
       [] { return new RenderTexTargetBinManager("PrePass", 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(8, 8), 0); }, false},
      {"a target bin of chain 1",
       [] { return new RenderTexTargetBinManager("PrePass", 1.0f, 1.0f, GFXFormatR8G8B8A8, Point2I(8, 8), 1); }, true},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      // The ordinary bin comes first in the pass, so the pre-pass bin has to be picked out and
      // cannot simply be the first one found.
      RenderBinManager* mesh = new RenderBinManager("Mesh", 0.5f, 0.5f);
      RenderBinManager* prePass = c.bin ? c.bin() : nullptr;
      RenderPassManager* pass = prePass ? diffusePass({mesh, prePass}) : diffusePass({mesh});
      // Starts from the opposite of the expected value, so activation must write the flag in both
      // directions. For chain 0 it starts true and has to become false; for chain 1 it starts
      // false and has to become true.
      gClientSceneGraph->setDeferredFog(!c.deferredFog);

      ASSERT_TRUE(activate());
      EXPECT_EQ(manager->getPrePassBin(), prePass);
      EXPECT_EQ(gClientSceneGraph->isDeferredFog(), c.deferredFog);

      // Noted before deactivation, so the check afterwards can ask the simulation whether the bin
      // still exists without touching a pointer that might be stale.
      const SimObjectId prePassId = prePass ? prePass->getId() : 0;
      manager->deactivate();
      EXPECT_EQ(manager->getPrePassBin(), nullptr);
      if (prePass)
      {
         // The bin is the pass's, not the mode's.
         EXPECT_EQ(Sim::findObject(prePassId), prePass) << "deactivation leaves the pre-pass bin";
         EXPECT_EQ(pass->getManagerCount(), 2u) << "in its pass";
      }
      // Frees the name, so the next case's activation finds its own pass and not this one.
      // TearDown skips the id because it is no longer found.
      pass->deleteObject();
   }
}

TEST_F(BasicLightManagerTest, TheProjectedShadowPassDrawsThroughTheShadowVersionOfEachMaterial)
{
   // The pass and its bins have to be in place before activation, which is when the override is
   // installed.
   RenderPassManager* shadowPass = registered(new RenderPassManager, "BL_ProjectedShadowRPM");
   RenderBinManager* first = new RenderBinManager("Mesh", 0.5f, 0.5f);
   RenderBinManager* second = new RenderBinManager("Interior", 0.6f, 0.6f);
   shadowPass->addManager(first);
   shadowPass->addManager(second);

   ASSERT_TRUE(activate());
   RenderBinManager::MaterialOverrideDelegate& override = first->getMatOverrideDelegate();
   ASSERT_TRUE(override.isValid());
   EXPECT_FALSE(second->getMatOverrideDelegate().isValid()) << "only the first bin";

   StubMatInstance instance;
   // The delegate is called as the bin would call it for a material about to be drawn. The first
   // call attaches the hook to the instance, later calls find it there, and a null instance is
   // answered with null.
   BaseMatInstance* shadowMat = override(&instance);
   MatInstanceHook* hook = instance.getHook(ShadowMaterialHook::Type);
   ASSERT_NE(hook, nullptr) << "the shadow hook is made on the first draw";
   EXPECT_EQ(shadowMat, static_cast<ShadowMaterialHook*>(hook)->getShadowMat(ShadowType_Spot));
   override(&instance);
   EXPECT_EQ(instance.getHook(ShadowMaterialHook::Type), hook) << "and kept";
   EXPECT_EQ(override(nullptr), nullptr);
}

TEST_F(BasicLightManagerTest, AnObjectOfThatNameThatIsNoPassOrHasNoBinsIsLeftAlone)
{
   {
      // The name alone is not enough: an object that is not a render pass must be recognised by
      // its type and ignored, while activation still succeeds.
      SimObject* other = registered(new SimObject, "BL_ProjectedShadowRPM");
      EXPECT_TRUE(activate());
      manager->deactivate();
      // Releases the name for the second half, where a real pass without bins has no first bin to
      // receive an override.
      other->deleteObject();
   }
   registered(new RenderPassManager, "BL_ProjectedShadowRPM");
   EXPECT_TRUE(activate());
}

// --- light constants --------------------------------------------------------------------------------------

TEST_F(BasicLightManagerTest, LightConstantsGoThroughHandlesFetchedOncePerShaderAndAgainAfterAReload)
{
   ASSERT_TRUE(activate());
   GFXShaderRef first = new FakeShader;
   GFXShaderRef second = new FakeShader;
   StrongRefPtr<GFXShaderConstBuffer> firstBuffer = first->allocConstBuffer();
   StrongRefPtr<GFXShaderConstBuffer> secondBuffer = second->allocConstBuffer();
   // The concrete types are needed for the lookup counter and the recorded values. The casts hold
   // because the test created both objects itself.
   auto* firstFake = static_cast<FakeShader*>(first.getPointer());
   auto* firstSets = static_cast<RecordingBuffer*>(firstBuffer.getPointer());

   std::unique_ptr<LightInfo> light(LightManager::createLightInfo());
   light->type = LightInfo::Point;
   light->color.set(1.0f, 0.5f, 0.25f, 1.0f);
   // Brightness scales all four colour components, alpha included: (1, 0.5, 0.25, 1) times 2 gives
   // the expected (2, 1, 0.5, 2).
   light->brightness = 2.0f;
   light->ambient.set(0.1f, 0.2f, 0.3f, 1.0f);
   // A range of 4 is chosen so that the inverse squared radius is exactly 1/16 and can be compared
   // for equality.
   light->range.set(4.0f, 4.0f, 4.0f);
   light->setPosition(Point3F(1.0f, 2.0f, 3.0f));
   SceneDrawData draw;
   // Only slot 0 is filled. The constants pack the light slots side by side, so the values
   // expected for position and radius are one number followed by three zeros.
   draw.lights[0] = light.get();

   manager->setLightInfo(nullptr, nullptr, draw, state.get(), 0, firstBuffer);
   // Six names are fetched, although only four of them are checked by value below.
   EXPECT_EQ(firstFake->lookups, 6u);
   const RecordingBuffer::Set* color = firstSets->last("$inLightColor");
   const RecordingBuffer::Set* ambient = firstSets->last("$ambient");
   const RecordingBuffer::Set* position = firstSets->last("$inLightPos");
   const RecordingBuffer::Set* radius = firstSets->last("$inLightInvRadiusSq");
   ASSERT_TRUE(color && ambient && position && radius);
   EXPECT_EQ(color->value, Point4F(2.0f, 1.0f, 0.5f, 2.0f)) << "colour times brightness";
   EXPECT_EQ(ambient->value, Point4F(0.1f, 0.2f, 0.3f, 1.0f));
   EXPECT_EQ(position->value, Point4F(1.0f, 0.0f, 0.0f, 0.0f)) << "the row of x values";
   EXPECT_EQ(radius->value, Point4F(1.0f / 16.0f, 0.0f, 0.0f, 0.0f));

   // Going to the second shader and back shows that the cache is keyed by shader. One that
   // remembered just the latest shader would look up the first one's names again.
   manager->setLightInfo(nullptr, nullptr, draw, state.get(), 0, secondBuffer);
   manager->setLightInfo(nullptr, nullptr, draw, state.get(), 0, firstBuffer);
   manager->setLightInfo(nullptr, nullptr, draw, state.get(), 0, firstBuffer);
   EXPECT_EQ(firstFake->lookups, 6u) << "no name lookups once the shader is cached";
   EXPECT_EQ(manager->getConstantCacheSize(), 2u);

   first->reload();
   // Checked before the next setLightInfo, so the refetch has to happen during the reload itself
   // and not lazily on the following draw.
   EXPECT_EQ(firstFake->lookups, 12u) << "the reload fetched the six handles again";
   // Drops the records made through the old program's handles, which would fail the generation
   // check. The pointers returned by last() above are invalid from here on.
   firstSets->sets.clear();
   manager->setLightInfo(nullptr, nullptr, draw, state.get(), 0, firstBuffer);
   ASSERT_EQ(firstSets->sets.size(), 6u);
   for (const RecordingBuffer::Set& set : firstSets->sets)
      EXPECT_EQ(set.generation, firstFake->generation) << set.name << " went through a handle of the new program";
}

TEST_F(BasicLightManagerTest, DeactivationEmptiesTheConstantCacheAndLetsGoOfTheShaders)
{
   // Declared outside the block because the shader writes to it when the block's references are
   // released.
   bool deleted = false;
   FakeShader* shader = new FakeShader(&deleted);
   {
      GFXShaderRef held = shader;
      StrongRefPtr<GFXShaderConstBuffer> buffer = shader->allocConstBuffer();
      ASSERT_TRUE(activate());
      // Empty draw data is enough here: even without a light the call has to create the shader's
      // constant set.
      manager->setLightInfo(nullptr, nullptr, SceneDrawData(), state.get(), 0, buffer);
      ASSERT_NE(manager->getConstantSet(shader), nullptr);
      manager->deactivate();
      EXPECT_EQ(manager->getConstantCacheSize(), 0u);
      // A snapshot, so that what follows is measured as a difference. The reload must add nothing,
      // and the next activation must add six.
      const U32 lookups = shader->lookups;
      shader->reload();
      EXPECT_EQ(shader->lookups, lookups) << "the dropped set no longer listens to the shader";

      ASSERT_TRUE(activate());
      manager->setLightInfo(nullptr, nullptr, SceneDrawData(), state.get(), 0, buffer);
      EXPECT_EQ(shader->lookups, lookups + 6) << "a new activation starts a new cache";
      // Has to come before the end of the block. There the buffer and the local reference go, and
      // the shader is destroyed only if the cache holds no reference of its own.
      manager->deactivate();
   }
   EXPECT_TRUE(deleted) << "the cache held the last reference";
}

// --- plugins ----------------------------------------------------------------------------------------------

TEST_F(BasicLightManagerTest, OnlyClientObjectsOfTheFourShadowedTypesGetAPlugin)
{
   // The plugin and answer columns differ for the server player: the factory answers true for its
   // type yet makes no plugin, so the return value alone does not say that one exists. The mixed
   // mask shows that a shadowed type counts even with another bit set.
   const struct
   {
      const char* what;
      U32 typeMask;
      bool client;
      bool plugin;
      bool answer;
   } cases[] = {
      {"client player", PlayerObjectType, true, true, true},
      {"client item", ItemObjectType, true, true, true},
      {"client vehicle", VehicleObjectType, true, true, true},
      {"client corpse", CorpseObjectType, true, true, true},
      {"client player that is also static", PlayerObjectType | StaticObjectType, true, true, true},
      {"server player", PlayerObjectType, false, false, true},
      {"client static shape", StaticShapeObjectType, true, false, false},
      {"client light", LightObjectType, true, false, false},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      TypedObject object(c.typeMask, c.client);
      // The factory is called directly and no mode is active, so only its own rules on type and
      // side decide.
      EXPECT_EQ(BasicSceneObjectPluginFactory::addLightPlugin(&object), c.answer);
      EXPECT_EQ(object.getLightingPlugin() != nullptr, c.plugin);
      // Each case ends with an empty list, so a size of 1 means this very object was listed.
      const bool listed = BasicSceneObjectLightingPlugin::getPluginList().size() == 1;
      EXPECT_EQ(listed, c.plugin);
      if (c.plugin)
      {
         EXPECT_FALSE(BasicSceneObjectPluginFactory::addLightPlugin(&object)) << "one plugin an object";
         EXPECT_EQ(BasicSceneObjectLightingPlugin::getPluginList().size(), 1u);
      }
      // Also called for the cases without a plugin, where it has nothing to remove and must leave
      // the list empty.
      BasicSceneObjectPluginFactory::removeLightPlugin(&object);
      EXPECT_EQ(object.getLightingPlugin(), nullptr);
      EXPECT_TRUE(BasicSceneObjectLightingPlugin::getPluginList().empty());
   }
}

TEST_F(BasicLightManagerTest, PluginsFollowTheObjectsWhileTheBasicModeIsActive)
{
   // Both objects join the scene before activation, so they can get a plugin only if activation
   // goes through the objects that are already there.
   TypedObject* before = sceneObject(PlayerObjectType, true);
   TypedObject* serverTwin = sceneObject(PlayerObjectType, false);
   EXPECT_EQ(before->getLightingPlugin(), nullptr);

   // Another mode's activation concerns the factory not at all.
   LightManager::activateSignal().trigger("ADVLM", true);
   EXPECT_EQ(before->getLightingPlugin(), nullptr);

   ASSERT_TRUE(activate());
   ASSERT_NE(before->getLightingPlugin(), nullptr) << "objects already there get theirs on activation";
   EXPECT_EQ(serverTwin->getLightingPlugin(), nullptr);
   TypedObject* after = sceneObject(VehicleObjectType, true);
   EXPECT_NE(after->getLightingPlugin(), nullptr) << "new objects get theirs as they are added";
   EXPECT_EQ(BasicSceneObjectLightingPlugin::getPluginList().size(), 2u);

   after->deleteObject();
   EXPECT_EQ(BasicSceneObjectLightingPlugin::getPluginList().size(), 1u) << "a removed object takes its plugin";

   // The first update makes the projected shadow, a clear of the decals drops it, the next makes it again.
   auto* plugin = static_cast<BasicSceneObjectLightingPlugin*>(before->getLightingPlugin());
   // The signal is fired by hand in place of a drawn frame; the active manager does its shadow
   // work in answer to it.
   SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
   EXPECT_NE(dynamic_cast<ProjectedShadow*>(plugin->getShadow()), nullptr);
   decals.clear();
   EXPECT_EQ(plugin->getShadow(), nullptr);
   SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
   EXPECT_NE(plugin->getShadow(), nullptr);

   // Another mode switching off must leave the plugins alone, just as its switching on gave none.
   LightManager::activateSignal().trigger("ADVLM", false);
   EXPECT_EQ(BasicSceneObjectLightingPlugin::getPluginList().size(), 1u);

   manager->deactivate();
   EXPECT_TRUE(BasicSceneObjectLightingPlugin::getPluginList().empty());
   EXPECT_EQ(before->getLightingPlugin(), nullptr) << "the object does not keep a deleted plugin";
   EXPECT_EQ(sceneObject(ItemObjectType, true)->getLightingPlugin(), nullptr) << "nothing follows new objects";

   // The id is compared without regard to case.
   LightManager::activateSignal().trigger("blm", true);
   EXPECT_NE(before->getLightingPlugin(), nullptr);
   // The manager stays inactive throughout these two signals, so it is the factory's response to
   // the signal that hands out the plugin and takes it back.
   LightManager::activateSignal().trigger("Blm", false);
   EXPECT_EQ(before->getLightingPlugin(), nullptr);
}

TEST_F(BasicLightManagerTest, AnObjectDeletedWithoutLeavingTheSceneTakesItsPluginAlong)
{
   ASSERT_TRUE(activate());
   const struct
   {
      const char* what;
      // Returns void because the ASSERT macros leave their function with a plain return. A failure
      // inside a case ends that case only.
      std::function<void()> makeAndDelete;
   } cases[] = {
      {"a registered object deleted outright",
       [this]
       {
          TypedObject* object = sceneObject(PlayerObjectType, true);
          ASSERT_NE(object->getLightingPlugin(), nullptr);
          // One frame runs before the deletion, so the plugin has already done shadow work for the
          // object and has to be cleaned up in that state too.
          SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
          // A direct delete in place of deleteObject(), so the clean-up may not depend on the
          // usual removal call.
          delete object;
       }},
      {"an object that never joined the simulation",
       [this]
       {
          // Lives on the stack and is destroyed when the lambda returns, without having been
          // registered or placed in a scene.
          TypedObject object(ItemObjectType, true);
          ASSERT_TRUE(BasicSceneObjectPluginFactory::addLightPlugin(&object));
          SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
       }},
   };
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.what);
      c.makeAndDelete();
      EXPECT_TRUE(BasicSceneObjectLightingPlugin::getPluginList().empty());
      // The next frame's shadow work has nothing of the freed object left to reach.
      SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
      EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::activePlugins"), 0);
   }
   manager->deactivate();
}

// --- the shadow budget ------------------------------------------------------------------------------------

TEST_F(BasicLightManagerTest, FiveOneMillisecondShadowsRenderAFrameAndTheSkippedOnesComeNext)
{
   std::vector<U32> renders;
   // Sizes 0 .. 0.19: every pair differs by less than one.
   for (U32 i = 0; i < 20; ++i)
      new TestPlugin(&caster, F32(i) * 0.01f, i, &renders);
   ASSERT_TRUE(activate());

   // At second 100 nothing has rendered, so scores run from 100.00 to 100.19 and the five largest
   // sizes win. At second 101 those five score 1.15 to 1.19 against 101.00 to 101.14 for the rest.
   // By second 104 the first five have waited longest, 4.15 to 4.19, and their turn returns.
   const std::vector<std::set<U32>> frames = {
      {19, 18, 17, 16, 15}, {14, 13, 12, 11, 10}, {9, 8, 7, 6, 5}, {4, 3, 2, 1, 0}, {19, 18, 17, 16, 15}};
   for (size_t frame = 0; frame < frames.size(); ++frame)
   {
      SCOPED_TRACE(frame);
      renders.clear();
      SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
      // Compared as a set, so the order within a frame is left open here. The size check that
      // follows catches a shadow rendered twice, which the set would hide.
      EXPECT_EQ(std::set<U32>(renders.begin(), renders.end()), frames[frame]);
      EXPECT_EQ(renders.size(), 5u) << "readings 0 to 4 render, the reading 5 stops";
      EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::activePlugins"), 20);
      EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::shadowsUpdated"), 5);
      EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::elapsedUpdateMs"), 5);
      gGameSeconds += 1;
      gClockMs += 37; // time between frames is not the frame's
   }
   // Updating is not subject to the budget: all twenty shadows are updated in each of the five
   // frames, although only five render per frame.
   for (BasicSceneObjectLightingPlugin* plugin : BasicSceneObjectLightingPlugin::getPluginList())
      EXPECT_EQ(static_cast<TestShadow*>(plugin->getShadow())->updates, frames.size()) << "every shadow, every frame";

   manager->deactivate();
   renders.clear();
   SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
   EXPECT_TRUE(renders.empty()) << "no shadow work while inactive";
}

TEST_F(BasicLightManagerTest, AScenePassDrawnWhileTheShadowsRenderDoesNoShadowWorkOfItsOwn)
{
   // A shadow whose render draws the scene (a filter or a reflection would) fires the pre-render signal
   // from inside the shadow update; the test stops the nesting three deep should nothing else stop it.
   class NestingShadow : public TestShadow
   {
   public:
      NestingShadow(U32 id, std::vector<U32>* renders, const SceneState* frame)
         : TestShadow(F32(id) * 0.01f, id, renders), frame(frame)
      {
      }
      void render(F32 distance, const SceneState* state) override
      {
         // The base render comes first, so the render is logged and its millisecond spent before
         // the nested signal goes out.
         TestShadow::render(distance, state);
         // Static, so the nesting depth is shared by all shadows of this class and not counted for
         // each one separately.
         static U32 depth = 0;
         if (depth < 3)
         {
            ++depth;
            SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, frame);
            --depth;
         }
      }
      const SceneState* frame;
   };
   class NestingPlugin : public BasicSceneObjectLightingPlugin
   {
   public:
      NestingPlugin(SceneObject* object, U32 id, std::vector<U32>* renders, const SceneState* frame)
         : BasicSceneObjectLightingPlugin(object), id(id), renders(renders), frame(frame)
      {
      }

   protected:
      ShadowBase* createShadow() override { return new NestingShadow(id, renders, frame); }

   private:
      U32 id;
      std::vector<U32>* renders;
      const SceneState* frame;
   };

   std::vector<U32> renders;
   for (U32 i = 0; i < 20; ++i)
      new NestingPlugin(&caster, i, &renders, state.get());
   ASSERT_TRUE(activate());

   SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
   // Compared as a vector: besides the number of renders, their order must be that of a single
   // ranking, highest size first. A nested shadow pass would insert further ids between these.
   EXPECT_EQ(renders, (std::vector<U32>{19, 18, 17, 16, 15})) << "one ranking, one budget";
   for (BasicSceneObjectLightingPlugin* plugin : BasicSceneObjectLightingPlugin::getPluginList())
      EXPECT_EQ(static_cast<TestShadow*>(plugin->getShadow())->updates, 1u) << "every shadow updated once";
   EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::activePlugins"), 20);
   EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::shadowsUpdated"), 5);
   // A nested update that restarted the shared timer would show up here as a reading other than
   // five.
   EXPECT_EQ(Con::getIntVariable("$BasicLightManagerStats::elapsedUpdateMs"), 5);

   // The guard is only for the nesting: the next frame works as usual.
   renders.clear();
   gGameSeconds += 1;
   SceneGraph::getPreRenderSignal().trigger(gClientSceneGraph, state.get());
   // The unrendered shadows now score 101.00 to 101.14, the five rendered ones at most 1.19, so
   // the next five ids follow. If the guard stayed set after the first frame, the log would be
   // empty.
   EXPECT_EQ(renders, (std::vector<U32>{14, 13, 12, 11, 10}));
   manager->deactivate();
}

TEST_F(BasicLightManagerTest, ShadowsRankByScoreEvenWhenScoresDifferByFractions)
{
   // Reads zero at all times, so the budget does not run out and the whole ranking can be seen in
   // the render log.
   class NeverLate : public PlatformTimer
   {
   public:
      U32 getElapsedMs() override { return 0; }
      void reset() override {}
   };
   manager->setShadowTimer(new NeverLate);
   std::vector<U32> renders;
   // Several sizes differ by less than one, so a comparison that cut the difference to an integer
   // would treat 0.95, 0.9 and 0.5 as equal. NaN compares false with everything and needs a fixed
   // place for the sort order to stay consistent.
   const F32 sizes[] = {0.3f, 0.9f, std::numeric_limits<F32>::quiet_NaN(), 0.5f, 2.0f, 0.95f, -1.0f};
   for (U32 i = 0; i < 7; ++i)
      new TestPlugin(&caster, sizes[i], i, &renders);
   gGameSeconds = 0; // the size alone decides

   // Called directly without activation. From the sizes 2.0, 0.95, 0.9, 0.5, 0.3, -1.0 and NaN the
   // expected ids are 4, 5, 1, 3, 0, 6 and 2.
   manager->updateShadows(gClientSceneGraph, state.get());
   EXPECT_EQ(renders, (std::vector<U32>{4, 5, 1, 3, 0, 6, 2})) << "best first; a score that is no number last";
   EXPECT_EQ(BasicLightManager::smElapsedUpdateMs, 0);
   // The manager was not activated, so the test removes its plugins itself. This also sets up the
   // run below with an empty list.
   BasicSceneObjectPluginFactory::clearPlugins();

   manager->updateShadows(gClientSceneGraph, state.get());
   // The counters are static and still hold the previous run's figures unless the update writes
   // them, so a frame without plugins has to store zeros as well.
   EXPECT_EQ(BasicLightManager::smActiveShadowPlugins, 0);
   EXPECT_EQ(BasicLightManager::smShadowsUpdated, 0);
   EXPECT_EQ(BasicLightManager::smElapsedUpdateMs, 0);
}
