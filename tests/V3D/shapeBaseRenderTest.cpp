// What a shape hands the renderer, as the render instances a pass receives and the lights it asks for:
// once per state and key, at the detail of the distance to its world box, with its fade and at most four
// lights, its reflector's occlusion test, and nothing when it should not be seen.
#include "shapeBaseFixture.h"

#include "../lighting/testLightManager.h"
#include "V3D/debris.h"
#include "V3D/gameConnection.h"
#include "gameLink.h"
#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "sceneGraph/reflectorDesc.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/shapePart.h"
#include "ts/tsShapeInstance.h"

#include <memory>

using namespace shapefixture;

namespace
{
   /// Keeps what every instance offered to it says.
   class KeepingBin : public RenderBinManager
   {
   public:
      // Registered for mesh instances, but addElement() also sorts out the occluders offered to
      // it.
      KeepingBin() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         // The kind decides which type the instance really is, so it is tested before each cast.
         if (inst->kind == RenderInstKind::Mesh)
            meshes.push_back(static_cast<MeshRenderInst*>(inst)->visibility);
         // Copied by value, so that the tests can read it whatever becomes of the instance after
         // the call.
         if (inst->kind == RenderInstKind::Occluder)
            occluders.push_back(*static_cast<OccluderRenderInst*>(inst));
         // The bin only watches and claims no instance.
         return NotTaken;
      }
      std::vector<F32> meshes; ///< each mesh instance's visibility
      std::vector<OccluderRenderInst> occluders;
   };

   /// Logs the light set-ups of the objects drawn.
   class RecordingLights : public TestLightManager
   {
   public:
      RecordingLights() : TestLightManager("Recording Lights", "RECLM") {}
      void setupLights(LightReceiver* receiver, const Point3F& position, const Point3F& ignored, F32 radius,
                       U32 maxLights) override
      {
         // Noted before the real set-up, which still runs, so the shape meets a working light
         // manager.
         maxima.push_back(maxLights);
         TestLightManager::setupLights(receiver, position, ignored, radius, maxLights);
      }
      void resetLights() override
      {
         ++resets;
         TestLightManager::resetLights();
      }
      // The light limit asked for at each set-up, in order; its size is the number of set-ups.
      std::vector<U32> maxima;
      U32 resets = 0;
   };

   // Opens the members the tests set directly or compare with: the damage state, the fade and the
   // reflector.
   class RenderProbe : public Probe
   {
   public:
      using ShapeBase::mCubeReflector;
      using ShapeBase::mDamageState;
      using ShapeBase::mFadeVal;
   };
}

// Runs a shape's render preparation against a recording device, with KeepingBin as the pass's only
// manager. The tests build a scene state, call prepRenderImage with a key and read what arrived in
// the bin and in the lights; nothing is really drawn.
class ShapeRender : public ShapeBaseTest
{
protected:
   void SetUp() override
   {
      ShapeBaseTest::SetUp();
      RecordingSession::get().reset();
      // The device has to exist before the scene graph, the render pass and the client-side
      // preload, which work with graphics resources.
      ASSERT_NE(D3D9TestDevice::createRecording<TextureTestDevice>(), nullptr);
      graph = std::make_unique<SceneGraph>(true);
      ASSERT_TRUE(graph->setLightManager(&lights));
      pass = new RenderPassManager;
      bin = new KeepingBin;
      pass->addManager(bin);
      graph->pushRenderPass(pass);
      // A long box whose near end is 1 from the camera at y = -10 and whose centre is 10 further on.
      writeShape("long.dts", R"({"details": [{"name": "detail2000", "size": 2000, "box": [-1, -10, 0, 1, 10, 1]},
                                              {"name": "detail300", "size": 300, "box": [-1, -10, 0, 1, 10, 1]},
                                              {"name": "detail20", "size": 20, "box": [-1, -10, 0, 1, 10, 1]}],
                                 "objects": ["lid"]})");
      Con::evaluate(("datablock ShapeBaseData(SrLong) { shapeFile = \"" + root() + ":/long.dts\"; };").c_str());
      ASSERT_TRUE(Sim::findObject("SrLong", data));
      String error;
      ASSERT_TRUE(data->preload(false, error)) << error.utf8();
   }
   void TearDown() override
   {
      // Shapes go first because they use the datablock, then the pass and the graph, then the
      // device they were made on, and last the datablock and the description.
      for (SimObject* object : made)
         object->deleteObject();
      made.clear();
      graph->popRenderPass();
      pass->deleteObject();
      graph.reset();
      GFXDevice::destroy();
      Con::evaluate("SrLong.delete();");
      // Set only by the reflector test; the others leave it null.
      if (desc)
         desc->deleteObject();
      ShapeBaseTest::TearDown();
   }
   // A registered ghost of the long box. Order matters: it is marked as a ghost and given its
   // datablock before registration. The list takes it for deletion in TearDown, so tests must not
   // delete it themselves.
   RenderProbe* makeClient()
   {
      auto* shape = new RenderProbe;
      shape->markAsGhost(1);
      EXPECT_TRUE(shape->setDataBlock(data));
      EXPECT_TRUE(shape->registerObject());
      made.push_back(shape);
      return shape;
   }
   std::unique_ptr<SceneState> state(const Point3F& camera, S32 passType = SceneState::DiffusePass)
   {
      // An identity rotation looks along +y, so a camera at negative y faces the box.
      MatrixF view(true);
      view.setPosition(camera);
      // This local hides the fixture's list of the same name; the state belongs to the caller
      // alone.
      auto made = std::make_unique<SceneState>(nullptr, graph.get(), passType, 0,
                                               Frustum(false, -1, 1, 1, -1, 1, 500, view), RectI(0, 0, 640, 480),
                                               true, false);
      made->setRenderEverything(true);
      return made;
   }
   /// The detail a fresh instance of the shape chooses for the distance.
   S32 detailFor(SceneState* at, F32 distance)
   {
      // A separate instance, so that asking does not change the detail held by the shape under
      // test.
      TSShapeInstance twin(data->shape, false);
      return twin.selectDetailForDistance(at, distance);
   }

   // Declared before the graph that points to it, so it is destroyed after it.
   RecordingLights lights;
   std::unique_ptr<SceneGraph> graph;
   RenderPassManager* pass = nullptr;
   KeepingBin* bin = nullptr;
   ShapeBaseData* data = nullptr;
   ReflectorDesc* desc = nullptr;
   std::vector<SimObject*> made;
};

TEST_F(ShapeRender, OncePerStateAndKeyWithTheFadeAndFourLights)
{
   RenderProbe* shape = makeClient();
   auto at = state(Point3F(0, -11, 0.5f));
   shape->prepRenderImage(at.get(), 1, 0, false);
   // How many meshes one draw hands over; the later checks count in multiples of it, as the bin is
   // not cleared in between.
   const size_t meshes = bin->meshes.size();
   ASSERT_GT(meshes, 0u);
   EXPECT_EQ(lights.maxima, (std::vector<U32>{4}));
   EXPECT_EQ(lights.resets, 1u);
   shape->prepRenderImage(at.get(), 1, 0, false);
   EXPECT_EQ(bin->meshes.size(), meshes) << "the same state and key draw nothing more";
   EXPECT_EQ(lights.maxima.size(), 1u);

   // Set directly, without running a fade over time. The next call needs a new key, or it would
   // draw nothing.
   shape->mFadeVal = 0.25f;
   shape->prepRenderImage(at.get(), 2, 0, false);
   ASSERT_EQ(bin->meshes.size(), 2 * meshes);
   EXPECT_EQ(bin->meshes.back(), 0.25f) << "the fade reaches the meshes";

   // Shadows: only with the shape flag, and without lights.
   auto shadow = state(Point3F(0, -11, 0.5f), SceneState::ShadowPass);
   // Here the flag for the shape is off, so the count must not move although the key is new.
   shape->prepShapeRenderImage(shadow.get(), 3, false, true);
   EXPECT_EQ(bin->meshes.size(), 2 * meshes);
   shape->prepShapeRenderImage(shadow.get(), 4, true, true);
   EXPECT_EQ(bin->meshes.size(), 3 * meshes);
   // The two set-ups are those of the diffuse draws with keys 1 and 2.
   EXPECT_EQ(lights.maxima.size(), 2u) << "no lights are set up for a shadow";
}

TEST_F(ShapeRender, TheDetailComesFromTheDistanceToTheWorldBoxOverTheLargestScale)
{
   RenderProbe* shape = makeClient();
   struct Case
   {
      Point3F camera;
      Point3F scale;
      F32 boxDistance; ///< from the camera to the nearest point of the world box
   };
   // In the fourth case a y scale of 2 stretches the box to y = -20, which is 20 from the camera
   // at -40; divided by the largest scale, 2, the detail is chosen for a distance of 10. The
   // second has its box end at -10 and its camera at -60, so 50 over a scale of 1.
   const Case cases[] = {
      {Point3F(0, -11, 0.5f), Point3F(1, 1, 1), 1.0f},
      {Point3F(0, -60, 0.5f), Point3F(1, 1, 1), 50.0f},
      {Point3F(0, -30, 0.5f), Point3F(1, 1, 1), 20.0f},
      {Point3F(0, -40, 0.5f), Point3F(1, 2, 0.5f), 20.0f},
      {Point3F(0, 0, 0.5f), Point3F(1, 1, 1), 0.0f}, // inside: counted as 0.01
   };
   // Raised for each case, so that no case is passed over as already drawn.
   U32 key = 10;
   for (const Case& c : cases)
   {
      shape->setScale(c.scale);
      auto at = state(c.camera);
      const F32 largest = getMax(getMax(c.scale.x, c.scale.y), c.scale.z);
      // The floor of 0.01 keeps a camera inside the box from giving a distance of zero.
      const S32 want = detailFor(at.get(), getMax(c.boxDistance, 0.01f) / largest);
      shape->prepRenderImage(at.get(), key++, 0, false);
      EXPECT_EQ(shape->getShapeInstance()->currentDetail, want) << "camera y " << c.camera.y;
   }
   // The case that tells the box from the centre: 1 from the box but 11 from the centre.
   auto near = state(Point3F(0, -11, 0.5f));
   // If both distances chose the same detail, the first case above could not show which of the two
   // the shape measures.
   ASSERT_NE(detailFor(near.get(), 1.0f), detailFor(near.get(), 11.0f)) << "the shape's details are too alike";
}

TEST_F(ShapeRender, NothingIsDrawnWhenTheShapeShouldNotBeSeen)
{
   RenderProbe* shape = makeClient();
   auto at = state(Point3F(0, -11, 0.5f));
   U32 key = 1;

   shape->mDamageState = ShapeBase::Destroyed;
   // Changed on the datablock itself, which SetUp makes anew for each test.
   data->renderWhenDestroyed = false;
   shape->prepRenderImage(at.get(), key++, 0, false);
   EXPECT_TRUE(bin->meshes.empty()) << "destroyed";
   data->renderWhenDestroyed = true;
   shape->prepRenderImage(at.get(), key++, 0, false);
   EXPECT_FALSE(bin->meshes.empty()) << "destroyed but drawn so";
   // Put back so that only the hidden meshes can keep the shape from being drawn below.
   shape->mDamageState = ShapeBase::Enabled;
   bin->meshes.clear();

   shape->setAllMeshesHidden(true);
   shape->prepRenderImage(at.get(), key++, 0, false);
   EXPECT_TRUE(bin->meshes.empty()) << "every object hidden";
   shape->setMeshHidden(1, false);
   shape->prepRenderImage(at.get(), key++, 0, false);
   EXPECT_FALSE(bin->meshes.empty()) << "one object shown";
}

TEST_F(ShapeRender, TheFirstPersonObjectDrawsItsFirstDetailWhereverTheCameraIs)
{
   RenderProbe* shape = makeClient();
   // 390 from the near end of the box, still within the frustum's far distance of 500.
   auto far = state(Point3F(0, -400, 0.5f));
   shape->prepRenderImage(far.get(), 1, 0, false);
   const S32 distant = shape->getShapeInstance()->currentDetail;
   // Were this already 0, the check after taking control would prove nothing.
   ASSERT_NE(distant, 0);

   SimObjectPtr<GameLink> client = new GameLink;
   SimObjectPtr<GameLink> server = new GameLink;
   ASSERT_TRUE(client->registerObject() && server->registerObject());
   linkPair(client, server);
   client->setControlObject(shape);
   // Makes sure that the connection to the server, as found through the static lookup, is the one
   // that controls this shape.
   ASSERT_EQ(GameConnection::getConnectionToServer()->getControlObject(), shape);
   bin->meshes.clear();
   shape->prepRenderImage(far.get(), 2, 0, false);
   EXPECT_EQ(shape->getShapeInstance()->currentDetail, 0);
   EXPECT_FALSE(bin->meshes.empty());
   // Control is given up before the connections go, since the shape lives on until TearDown.
   client->setControlObject(nullptr);
   client->deleteObject();
   server->deleteObject();
}

TEST_F(ShapeRender, AShinyShapeQueuesItsReflectorsOcclusionTestInTheDiffusePassOnly)
{
   desc = new ReflectorDesc;
   ASSERT_TRUE(desc->registerObject());
   // Has to be set before the shape is made, because its reflector is already expected to be
   // enabled once it is registered.
   data->reflectorDesc = desc;
   RenderProbe* shape = makeClient();
   ASSERT_TRUE(shape->mCubeReflector.isEnabled());
   MatrixF place(true);
   place.setPosition(Point3F(3, 0, 0));
   shape->setTransform(place);
   shape->setScale(Point3F(2, 1, 1));

   auto at = state(Point3F(0, -30, 0.5f));
   shape->prepRenderImage(at.get(), 1, 0, false);
   ASSERT_EQ(bin->occluders.size(), 1u);
   // The box is 2 by 20 by 1 before scaling. The shape's own x scale of 2 is not included, which
   // would have made the first number 4.
   EXPECT_EQ(bin->occluders[0].scale, Point3F(2, 20, 1)) << "the object box";
   EXPECT_EQ(bin->occluders[0].position, shape->getWorldBox().getCenter());
   EXPECT_EQ(bin->occluders[0].query, shape->mCubeReflector.getOcclusionQuery());

   auto reflect = state(Point3F(0, -30, 0.5f), SceneState::ReflectPass);
   // The key is new, so it is the reflection pass that keeps the test from being queued a second
   // time.
   shape->prepRenderImage(reflect.get(), 2, 0, false);
   EXPECT_EQ(bin->occluders.size(), 1u);
   // The reflector is unregistered and the datablock's pointer cleared before TearDown deletes the
   // description.
   shape->mCubeReflector.unregisterReflector();
   data->reflectorDesc = nullptr;
}

TEST_F(ShapeRender, ADebrisPieceFadesOverItsLastSecond)
{
   for (const bool fade : {true, false})
   {
      // Made anew in each round under the same name, which works because the round ends by
      // deleting it.
      Con::evaluate(("datablock DebrisData(SrBits) { shapeFile = \"" + root() + ":/long.dts\"; lifetime = 2; fade = " +
                     (fade ? "true" : "false") + "; };")
                       .c_str());
      DebrisData* bits = nullptr;
      ASSERT_TRUE(Sim::findObject("SrBits", bits));
      String error;
      ASSERT_TRUE(bits->preload(false, error)) << error.utf8();
      auto* piece = new Debris;
      piece->setDataBlock(bits);
      piece->init(Point3F(0, 0, 0), Point3F(0, 0, 0));
      ASSERT_TRUE(piece->registerObject());
      ASSERT_NE(piece->getShapeInstance(), nullptr);

      auto at = state(Point3F(0, -11, 0.5f));
      bin->meshes.clear();
      lights.maxima.clear();
      piece->prepRenderImage(at.get(), 1, 0, false);
      // Repeated with the same key on purpose: debris, too, must draw only once per state and key.
      piece->prepRenderImage(at.get(), 1, 0, false);
      ASSERT_FALSE(bin->meshes.empty());
      const size_t meshes = bin->meshes.size();
      EXPECT_EQ(bin->meshes.back(), 1.0f) << "two seconds left";
      EXPECT_EQ(lights.maxima, (std::vector<U32>{4})) << "once, with four lights";

      // Leaves 2 - 1.25 = 0.75 seconds, inside the last second, so a fading piece has a visibility
      // of 0.75 and one that does not fade stays at 1.
      piece->advanceTime(1.25f);
      piece->prepRenderImage(at.get(), 2, 0, false);
      ASSERT_EQ(bin->meshes.size(), 2 * meshes);
      EXPECT_NEAR(bin->meshes.back(), fade ? 0.75f : 1.0f, 1e-5f);
      piece->deleteObject();
      bits->deleteObject();
   }
}

TEST_F(ShapeRender, ADebrisPartDrawsAtTheDetailItsSourceChooses)
{
   auto source = std::make_shared<TSShapeInstance>(data->shape, false);
   source->animate();
   Vector<ShapePart*> parts;
   ShapePart::breakShape(source.get(), 0, parts, nullptr, nullptr, 0);
   ASSERT_FALSE(parts.empty());
   // breakShape hands over separately allocated parts. Only the first is used here, so the others
   // are deleted; that one is given to the piece below.
   for (U32 i = 1; i < parts.size(); ++i)
      delete parts[i];
   ShapePart* part = parts[0];

   Con::evaluate("datablock DebrisData(SrBits) { lifetime = 2; };");
   DebrisData* bits = nullptr;
   ASSERT_TRUE(Sim::findObject("SrBits", bits));
   auto* piece = new Debris;
   // The piece gets its shape from the part and shares the source instance, so the datablock names
   // no shape file.
   piece->setPart(part, source);
   piece->setDataBlock(bits);
   ASSERT_TRUE(piece->registerObject());
   EXPECT_EQ(piece->getRadius(), part->radius * 0.5f);

   for (const F32 y : {-5.0f, -20.0f, -60.0f})
   {
      auto at = state(Point3F(0, y, 0));
      bin->meshes.clear();
      // The distance doubles as the key, so 5, 20 and 60 each draw anew.
      piece->prepRenderImage(at.get(), U32(-y), 0, false);
      // The piece sits at the origin, so the distance is simply -y. The part keeps the object
      // detail of the chosen detail, not the detail's own index.
      EXPECT_EQ(part->currentObjectDetail, data->shape->details[detailFor(at.get(), -y)].objectDetail);
      EXPECT_FALSE(bin->meshes.empty()) << "camera y " << y;
   }
   piece->deleteObject();
   // Drops the test's share of the source once the piece that also used it has been deleted.
   source.reset();
   bits->deleteObject();
}
