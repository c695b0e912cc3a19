// Wheeled vehicles on a client: each wheel's tire shape drawn at its hub (steered, lowered along the spring,
// rolled and turned outward, on the scaled render transform; placement checked with weaponDataBlocks.py
// chain) and faded with the cloak; tire dust in the ground material's colours only on dusty ground.
#include "wheeledFixture.h"

#include "../imageFixture.h"
#include "../recordedRenderPass.h"
#include "../../support/stubMatInstance.h"

#include "gfx/D3D9/d3d9TestDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "materials/materialDefinition.h"
#include "materials/textureTestDevice.h"
#include "math/mFrustum.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderInst.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneGraph.h"
#include "sceneGraph/sceneState.h"
#include "ts/tsShapeInstance.h"

#include <memory>

using namespace wheeledfixture;

namespace
{
   // Lets a test set a partial cloak at once, without running the fade over time.
   class ShownCar : public TestCar
   {
   public:
      using TestCar::mCloakLevel;
   };

   /// Where each mesh offered to the pass is drawn, in the order offered.
   class MeshLog : public RenderBinManager
   {
   public:
      // Registered for mesh instances, the kind that both the body and the tires are drawn as.
      MeshLog() : RenderBinManager(RenderPassManager::RIT_Mesh, 1.0f, 1.0f) {}
      S32 addElement(RenderInst* inst) override
      {
         // The matrix is copied, not its pointer, because the log is read after prepRenderImage
         // has returned.
         if (inst->kind == RenderInstKind::Mesh)
            placed.push_back(*static_cast<MeshRenderInst*>(inst)->objectToWorld);
         // Declining the instance makes this bin a pure observer that never takes ownership of
         // what it logs.
         return NotTaken;
      }
      std::vector<MatrixF> placed;
   };

   class WheeledClientTest : public WheeledVehicleTest
   {
   protected:
      void SetUp() override
      {
         WheeledVehicleTest::SetUp();
         // Fills graph, pass and log, which are null until then; draw needs all three.
         recordedpass::open(graph, pass, log);
      }
      void TearDown() override
      {
         // Closed before the base teardown, the reverse of the order in SetUp.
         recordedpass::close(graph, pass);
         WheeledVehicleTest::TearDown();
      }

      // Returns only the meshes offered by this one call. The camera stands 30 units back along Y,
      // and rendering everything keeps culling from changing the count that tests index by.
      std::vector<MatrixF> draw(ShapeBase* object)
      {
         MatrixF view(true);
         view.setPosition(Point3F(0.0f, -30.0f, 1.0f));
         SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 500, view),
                          RectI(0, 0, 640, 480), true, false);
         state.setRenderEverything(true);
         log->placed.clear();
         // The key rises with each call so that a second draw of the same object isn't taken for a
         // repeat of the first.
         object->prepRenderImage(&state, ++key, 0, false);
         return log->placed;
      }

      ShownCar* ghost(WheeledVehicleData* data)
      {
         auto* car = new ShownCar;
         // The object must be a ghost and have its datablock before it is registered, since
         // registration sets it up as a client or a server object.
         car->markAsGhost(1);
         EXPECT_TRUE(car->setDataBlock(data));
         EXPECT_TRUE(car->registerObject());
         // Goes to the front, ahead of datablocks that tests append, so the car comes before what
         // it refers to.
         made.insert(made.begin(), car);
         return car;
      }

      std::unique_ptr<SceneGraph> graph;
      RenderPassManager* pass = nullptr;
      MeshLog* log = nullptr;
      U32 key = 0;
   };

   /// The transform takes the origin and the three unit points where the product on the line does.
   ::testing::AssertionResult drawnAt(const MatrixF& objectToWorld, const std::string& product)
   {
      using imagefixture::text;
      // Where these four points land fixes an affine transform completely, so agreement on all of
      // them covers rotation, scale and position without comparing matrix entries.
      for (const Point3F& p : {Point3F(0, 0, 0), Point3F(1, 0, 0), Point3F(0, 1, 0), Point3F(0, 0, 1)})
      {
         Point3F at;
         objectToWorld.mulP(p, &at);
         ::testing::AssertionResult same =
            imagefixture::samePoint(text(at), imagefixture::chained(product + " | " + text(p)));
         if (!same)
            return same << " (point " << text(p) << ")";
      }
      return ::testing::AssertionSuccess();
   }

   // One link of a transform chain: position, axis, angle in degrees and unit scale. A quarter
   // turn about Z at the origin gives "0 0 0 0 0 1 90 1 1 1".
   std::string turn(const Point3F& at, const char* axis, F32 radians)
   {
      char out[160];
      std::snprintf(out, sizeof(out), "%.7g %.7g %.7g %s %.7g 1 1 1", at.x, at.y, at.z, axis, radians * 180.0 / M_PI);
      return out;
   }

   /// A ground slab the wheels' rays meet (they pass plain static objects by).
   class Ground : public shapecollision::StaticSlab
   {
   public:
      Ground(const Box3F& box, BaseMatInstance* material) : StaticSlab(box, material)
      {
         // The bit is added to the slab's own types, before the object is registered.
         mTypeMask |= TerrainObjectType;
      }
   };
}

// Wheel settings travel from a server car to a ghost in a packed update. The ghost is then posed
// by hand, and each tire's drawn matrix is compared with a chain built outside the engine.
TEST_F(WheeledClientTest, TireShapesDrawAtTheHubsSteeredLoweredRolledAndTurnedOutward)
{
   WheeledVehicleData* data = wheeledData("");
   ASSERT_NE(data, nullptr);
   TestCar* server = car(data, Point3F(0.0f, 0.0f, 10.0f));
   ShownCar* client = ghost(data);
   // Counted while the ghost has no tires. The body's meshes are offered first, so wheel i is
   // later found at placed[body + i].
   const size_t body = draw(client).size();
   ASSERT_GT(body, 0u);

   fitWheels(server);
   // A negative factor makes this wheel turn against the others, at half the steering angle.
   ASSERT_TRUE(server->setWheelSteering(2, -0.5f));
   sendUpdate(server, WheeledVehicle::WheelMask, client);
   for (S32 i = 0; i < 4; i++)
      ASSERT_NE(client->getWheel(i).shapeInstance, nullptr) << i;

   Move steer = NullMove;
   steer.yaw = 0.3f;
   client->updateMove(&steer);
   // Read back from the car, so the expected chain uses the angle it really holds.
   const F32 yaw = client->getSteeringYaw();
   ASSERT_NE(yaw, 0.0f);
   for (S32 i = 0; i < 4; i++)
   {
      // Each wheel gets its own values, so a mix-up between wheels shows. The roll is in whole
      // turns: wheel 1 has 0.3, which is 108 degrees.
      client->mWheel[i].apos = 0.1f + 0.2f * F32(i);
      client->mWheel[i].extension = 0.25f * F32(i);
   }
   // The uneven scale makes the order of scaling and turning matter, so a swapped order would move
   // the test points.
   client->setScale(Point3F(1.5f, 1.0f, 2.0f));
   MatrixF render(Point3F(0.0f, 0.0f, 0.5f));
   render.setPosition(Point3F(4.0f, -1.0f, 2.0f));
   client->setRenderTransform(render);

   const std::vector<MatrixF> placed = draw(client);
   ASSERT_EQ(placed.size(), body + 4) << "one tire mesh per wheel after the body";
   // The render transform (a turn of 0.5 about Z), then the object's scale.
   const std::string carried = "4 -1 2 0 0 1 28.64789 1 1 1 | 0 0 0 0 0 1 0 1.5 1 2";
   for (S32 i = 0; i < 4; i++)
   {
      const TestCar::Wheel& wheel = client->getWheel(i);
      // The 0.5 is the length of WvSpring, and extension is a fraction of it: wheel 3 at 0.75
      // hangs 0.375 below its hub.
      const Point3F hub = wheel.data->pos - Point3F(0.0f, 0.0f, 0.5f * wheel.extension);
      // The rightmost link applies first: the outward quarter turn, then the roll about X, the
      // steering about Z at the lowered hub, the scale and the placement. A hub at x = 1 turns by
      // +90 degrees, one at x = -1 by -90.
      const std::string chain =
         carried + " | " + turn(hub, "0 0 1", yaw * wheel.steering) + " | " +
         turn(Point3F(0, 0, 0), "1 0 0", wheel.apos * 2.0f * F32(M_PI)) + " | " +
         turn(Point3F(0, 0, 0), "0 0 1", wheel.data->pos.x > 0.0f ? F32(M_PI) / 2 : -F32(M_PI) / 2);
      EXPECT_TRUE(drawnAt(placed[body + size_t(i)], chain)) << "wheel " << i << ": " << chain;
   }

   // The tires fade with the cloak once drawn.
   client->mCloakLevel = 0.25f;
   // The fade is handed to the tires during drawing, so the new cloak level needs a draw before it
   // can be read: 1 - 0.25 = 0.75.
   draw(client);
   for (S32 i = 0; i < 4; i++)
      EXPECT_FLOAT_EQ(client->getWheel(i).shapeInstance->fadeValue, 0.75f) << i;

   // A new datablock forgets the old wheels' shapes.
   Con::evaluate(
      ("datablock WheeledVehicleData(WvOtherCar) { shapeFile = \"" + file("wheeled.dts") + "\"; };").c_str());
   auto* other = dynamic_cast<WheeledVehicleData*>(Sim::findObject("WvOtherCar"));
   ASSERT_NE(other, nullptr);
   made.push_back(other);
   EXPECT_TRUE(client->setDataBlock(other));
   for (S32 i = 0; i < 4; i++)
      EXPECT_EQ(client->getWheel(i).shapeInstance, nullptr) << i;
}

TEST_F(WheeledClientTest, TireDustTakesTheGroundsColoursOnlyOnDustyGroundAndAboveWalkingPace)
{
   auto* cleanup = new SimGroup;
   ASSERT_TRUE(cleanup->registerObjectNamed("ClientMissionCleanup"));
   made.push_back(cleanup);
   // With no velocity variance, a zero cone and no inherited velocity, particles leave exactly
   // along the emitter's axis, so one particle shows the direction. The 1 ms period gives several
   // in a single 32 ms step, and the long lifetime keeps them alive for the checks.
   Con::evaluate("datablock ParticleData(WvDustParticle) { lifetimeMS = 5000; inheritedVelFactor = 0; };"
                 "datablock ParticleEmitterData(WvDust) { particles = \"WvDustParticle\"; ejectionPeriodMS = 1;"
                 " ejectionVelocity = 1; velocityVariance = 0; thetaMin = 0; thetaMax = 0; ejectionOffset = 0; };"
                 "new Material(WvDusty) { showDust = true; effectColor[0] = \"0.1 0.2 0.3 0.4\";"
                 " effectColor[1] = \"0.5 0.6 0.7 0.8\"; };"
                 "new Material(WvClean) { showDust = false; };");
   for (const char* name : {"WvDustParticle", "WvDust", "WvDusty", "WvClean"})
   {
      SimObject* object = Sim::findObject(name);
      ASSERT_NE(object, nullptr) << name;
      made.push_back(object);
   }
   Material* dusty = dynamic_cast<Material*>(Sim::findObject("WvDusty"));
   Material* clean = dynamic_cast<Material*>(Sim::findObject("WvClean"));
   ASSERT_TRUE(dusty && clean);
   // These live on the stack for the whole loop, while each case makes and deletes a slab that
   // points at them.
   StubMatInstance dustyInstance(dusty), cleanInstance(clean);
   WheeledVehicleData* data = wheeledData("tireEmitter = WvDust;");
   ASSERT_NE(data, nullptr);

   struct Case
   {
      const char* what;
      BaseMatInstance* material;
      F32 speed;
      bool dust;
   };
   const Case cases[] = {
      {"dusty ground", &dustyInstance, 6.0f, true},
      {"at walking pace", &dustyInstance, 1.0f, false},
      {"clean ground", &cleanInstance, 6.0f, false},
      {"ground without a material", nullptr, 6.0f, false},
   };
   // A colour that no material here supplies; finding it unchanged shows that the keys were not
   // set.
   const ColorF unset[4] = {ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9), ColorF(9, 9, 9, 9)};
   for (const Case& k : cases)
   {
      SCOPED_TRACE(k.what);
      auto* ground = new Ground(Box3F(-50, -50, -1, 50, 50, 0), k.material);
      ground->markAsGhost(2);
      ASSERT_TRUE(ground->registerObject());
      // With its centre at 0.7 the car's underside is 0.45 above the ground, while hubs at body
      // height are within the spring's 0.5 plus the tire's 0.4.
      TestCar* c = car(data, Point3F(0.0f, 0.0f, 0.7f), true);
      fitWheels(c);
      // Momentum is the stored quantity, speed times mass; updateVelocity then derives the
      // velocity from it.
      c->getRigid().linMomentum.set(0.0f, k.speed * c->getRigid().mass, 0.0f);
      c->getRigid().updateVelocity();
      for (S32 i = 0; i < 4; i++)
      {
         ASSERT_TRUE(c->getWheel(i).emitter) << i;
         c->getWheel(i).emitter->setKeyColours(unset);
      }
      c->advanceTime(0.032f);
      // The slab isn't in made, so it is deleted here, before any ASSERT can leave the test. The
      // wheels keep the contact they recorded.
      ground->deleteObject();

      for (S32 i = 0; i < 4; i++)
      {
         ParticleEmitter* emitter = c->getWheel(i).emitter;
         ASSERT_TRUE(c->getWheel(i).surface.contact) << i;
         if (!k.dust)
         {
            EXPECT_EQ(emitter->getParticleCount(), 0) << i;
            EXPECT_EQ(emitter->getEmitterColors()[0], unset[0]) << i;
            continue;
         }
         const ColorF* colours = emitter->getEmitterColors();
         EXPECT_EQ(colours[0], dusty->mEffectColor[0]);
         EXPECT_EQ(colours[1], dusty->mEffectColor[1]);
         // The material supplies two colours; the remaining keys become fully transparent white.
         EXPECT_EQ(colours[2], ColorF(1, 1, 1, 0));
         EXPECT_EQ(colours[3], ColorF(1, 1, 1, 0));
         // The car is at x 0, y 0 and unturned, so the hub's own x and y are world coordinates,
         // and the slab's top is at z 0.
         const Point3F& hub = c->getWheel(i).data->pos;
         EXPECT_NEAR((emitter->getLastPosition() - Point3F(hub.x, hub.y, 0.0f)).len(), 0.0f, 1e-4f)
            << "from the tire's contact point";
         ASSERT_GT(emitter->getParticleCount(), 0) << i;
         Point3F direction = emitter->getFirstParticle()->vel;
         direction.normalize();
         EXPECT_NEAR((direction - Point3F(0, 1, 0)).len(), 0.0f, 1e-4f) << "along the travel";
      }
      c->deleteObject();
      // The car was put at the front; removing its entry keeps teardown from deleting it twice.
      made.erase(made.begin());
   }
}

// The engine's pitch is (load - 0.2) x 1.3 for the load 0.2 + (1 - mean drive scale) x 0.8, at least 0.4; the
// squeal's volume is the mean slip, silent below 0.05.
TEST_F(WheeledClientTest, EnginePitchFollowsTheLoadAndTheSquealTheSlip)
{
   WheeledVehicleData* data = wheeledData("");
   ASSERT_NE(data, nullptr);
   // High up with no ground made, so no contact disturbs the values set on the wheels.
   TestCar* c = car(data, Point3F(0.0f, 0.0f, 30.0f), true);
   fitWheels(c);
   struct Case
   {
      F32 drive, slip; ///< every wheel's
      F32 pitch, squeal;
   };
   // For drive 0.25 the load is 0.2 + 0.75 x 0.8 = 0.8 and the pitch (0.8 - 0.2) x 1.3 = 0.78. The
   // slips 0.046875 and 0.0625 lie on either side of 0.05 and are exact in binary, so their mean
   // is too.
   const Case cases[] = {
      {1.0f, 0.0f, 0.4f, 0.0f},        // idle: 0 raised to 0.4
      {0.5f, 0.046875f, 0.52f, 0.0f},  // below the squeal's threshold
      {0.0f, 0.0625f, 1.04f, 0.0625f}, // full load
      {0.25f, 0.3f, 0.78f, 0.3f},
   };
   for (const Case& k : cases)
   {
      // All wheels share the values, so each mean equals the value in the table.
      for (S32 i = 0; i < 4; i++)
      {
         c->mWheel[i].torqueScale = k.drive;
         c->mWheel[i].slip = k.slip;
      }
      c->advanceTime(0.032f);
      EXPECT_FLOAT_EQ(c->getEnginePitch(), k.pitch) << k.drive;
      EXPECT_FLOAT_EQ(c->getSquealVolume(), k.squeal) << k.slip;
   }
}
