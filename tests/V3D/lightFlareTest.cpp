// Light flares on the recording device: the element count and the shared index buffer, the quads read back
// from the flare's vertex buffer against lightFlare.py for a table of lights, the fades on a stepped
// clock, reflections, visibility from scripted occlusion query statuses (with the $Flare:: variables),
// the ray cast against a wall when there are no queries, and no flare without a server connection.
#include "lightTestSupport.h"

#include "../materials/textureTestDevice.h"
#include "V3D/gameFrameworkHooks.h"
#include "V3D/lightFlareData.h"
#include "V3D/pointLight.h"
#include "console/objects/simEvents.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxOcclusionQuery.h"
#include "gfx/gfxVertexTypes.h"
#include "lighting/lightInfo.h"
#include "sceneGraph/objectTypes.h"
#include "sceneGraph/renderInstance/renderBinManager.h"
#include "sceneGraph/renderInstance/renderPassManager.h"
#include "sceneGraph/sceneState.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace
{
   /// What the tests' queries answer: the light's query and the unhidden sphere's.
   struct QueryScript
   {
      GFXOcclusionQuery::OcclusionQueryStatus status = GFXOcclusionQuery::Unset;
      U32 pixels = 0;
      U32 fullPixels = 0;
   };
   // One script for every query, held in a static so that the queries, which the flare creates
   // itself, can reach it. SetUp resets it, as it would otherwise carry over into the next test.
   QueryScript& script()
   {
      static QueryScript s;
      return s;
   }

   // Counts nothing between begin and end. It reads the script when it is asked, so a test can
   // change the answer between two passes while the flare keeps the same query objects.
   class ScriptedQuery : public GFXOcclusionQuery
   {
   public:
      explicit ScriptedQuery(bool full) : mFull(full) {}
      bool begin() override { return true; }
      void end() override {}
      // Never waits, and hands out the pixel count whatever the status is, even for Waiting or
      // Error. The query of the unhidden sphere always answers NotOccluded, so the scripted status
      // applies to the light's query alone.
      OcclusionQueryStatus getStatus(bool, U32* data) override
      {
         if (data)
            *data = mFull ? script().fullPixels : script().pixels;
         return mFull ? Visible() : script().status;
      }
      void zombify() override {}
      void resurrect() override {}

   private:
      static OcclusionQueryStatus Visible() { return NotOccluded; }
      bool mFull;
   };

   /// The recording device with queries that answer from the script, or none at all.
   class FlareTestDevice : public TextureTestDevice
   {
   public:
      explicit FlareTestDevice(IDirect3D9* d3d) : TextureTestDevice(d3d) {}
      GFXOcclusionQuery* createOcclusionQuery() override
      {
         if (!offerQueries)
            return nullptr;
         // Queries come in pairs: an even number (0, 2, ...) is the light's query and an odd one
         // that of the full sphere. This relies on the flare creating occlusionQuery before
         // fullPixelQuery; in the other order the two pixel counts would change places.
         return new ScriptedQuery(made++ % 2 == 1);
      }
      // Static because the fixture holds the device by its base type. It is read at each creation,
      // so a test may turn it on after SetUp but before the first pass that needs a query.
      static inline bool offerQueries = false;
      U32 made = 0;
   };

   /// Keeps what the flare submits.
   class FlareBin : public RenderBinManager
   {
   public:
      FlareBin() : RenderBinManager(RenderPassManager::RIT_Particle, 1.0f, 1.0f) {}
      // Stores copies, so a test can look at the instances after prepRender has returned. The kind
      // is checked before the cast because both sorts of instance arrive here.
      S32 addElement(RenderInst* inst) override
      {
         if (inst->kind == RenderInstKind::Particle)
            particles.push_back(*static_cast<ParticleRenderInst*>(inst));
         else if (inst->kind == RenderInstKind::Occluder)
            occluders.push_back(*static_cast<OccluderRenderInst*>(inst));
         // The bin only watches and does not claim the instance.
         return NotTaken;
      }
      std::vector<ParticleRenderInst> particles;
      std::vector<OccluderRenderInst> occluders;
   };

   /// A client object that every ray through its box hits.
   class FlareWall : public SceneObject
   {
   public:
      FlareWall()
      {
         mTypeMask = StaticObjectType;
         // Wide enough to hold the lights and cameras of the tests that put up a wall, so the
         // scene offers their rays to castRayRendered.
         mObjBox = Box3F(-100, -100, -100, 100, 100, 100);
      }
      bool onAdd() override
      {
         if (!SceneObject::onAdd())
            return false;
         // The world box must be right before addToScene, which places the object by it.
         resetWorldBox();
         addToScene();
         return true;
      }
      void onRemove() override
      {
         // Undone in the reverse order of onAdd: out of the scene first, then the base class.
         removeFromScene();
         SceneObject::onRemove();
      }
      bool castRayRendered(const Point3F&, const Point3F&, RayInfo* info) override
      {
         // Reports a hit halfway along any ray without looking at its ends, so a wall in the scene
         // blocks the light wherever the test puts it.
         info->t = 0.5f;
         info->object = this;
         return true;
      }
   };

   // What the hook returns. SetUp sets it back to true after a test that cleared it.
   bool connected = true;
   bool connectionHook(SimGroup*& connection, U32& crc)
   {
      connection = Sim::getRootGroup();
      crc = 0;
      return connected;
   }

   // Twice as wide as high, so a mix-up of the two axes shows in the vertices.
   constexpr S32 ViewWidth = 200, ViewHeight = 100;

   class LightFlareTest : public LightTest
   {
   protected:
      void SetUp() override
      {
         LightTest::SetUp();
         RecordingSession::get().reset();
         // The static settings come first, since the test before may have changed them.
         FlareTestDevice::offerQueries = false;
         script() = QueryScript();
         connected = true;
         GameFramework::setClientConnectionHook(&connectionHook);
         // Everything from here on that goes through GFX needs this device to exist.
         device = D3D9TestDevice::createRecording<FlareTestDevice>();
         ASSERT_NE(device, nullptr);
         GFX->setViewport(RectI(0, 0, ViewWidth, ViewHeight));
         GFX->setWorldMatrix(MatrixF(true));
         // With an identity projection the x and y of a light are its screen coordinates from -1
         // to 1, which lets expectedVertices work out the viewport position by hand.
         gClientSceneGraph->setViewProjection(MatrixF(true));
         pass = new RenderPassManager;
         bin = new FlareBin;
         pass->addManager(bin);
         graph = std::make_unique<SceneGraph>(true);
         graph->pushRenderPass(pass);
         light.reset(LightManager::createLightInfo());
         light->type = LightInfo::Point;
         light->color = ColorF(1.0f, 0.5f, 0.25f, 1.0f);
         // A fresh state is not visible and has an occlusion of -1, the value it keeps until a
         // pass has decided.
         flareState = std::make_unique<LightFlareState>();
         flareState->lightInfo = light.get();
      }
      void TearDown() override
      {
         // Goes first because it holds the flare's vertex buffer, which has to be released while
         // the device still exists.
         flareState.reset();
         // Null when the test put up no wall or has already deleted it.
         if (wall)
            wall->deleteObject();
         // The pass is taken off the graph before it is deleted, so the graph never holds a
         // pointer to a dead pass.
         graph->popRenderPass();
         pass->deleteObject();
         graph.reset();
         LightTest::TearDown();
         GFXDevice::destroy();
         GameFramework::setClientConnectionHook(nullptr);
      }

      /// A flare of the elements, prepared on a client.
      LightFlareData* flare(const std::string& fields)
      {
         // Declared by script, so the fields go through the same parsing as in a level. The result
         // is null when the declaration fails, which is why the tests check it before use. The
         // name is the same every time, so a test that needs several flares must delete one before
         // declaring the next.
         auto* data = declare<LightFlareData>("LtTestFlare", "datablock LightFlareData(LtTestFlare) { " + fields + " };");
         String error;
         // Preloaded as a client: this makes the index buffer and the element count.
         if (data)
            data->preload(false, error);
         return data;
      }

      /// One pass of the state's type with the camera at camera and the light at position.
      void draw(LightFlareData* data, const Point3F& position, const Point3F& camera = Point3F(0, 0, 0),
                S32 passType = SceneState::DiffusePass)
      {
         MatrixF eye(true);
         eye.setPosition(camera);
         SceneState state(nullptr, graph.get(), passType, 0, Frustum(false, -1, 1, 1, -1, 1, 100, eye),
                          RectI(0, 0, ViewWidth, ViewHeight), true, false);
         // The position must be set before the transform is copied into the flare state, or the
         // pass would see the light where it was before.
         light->setPosition(position);
         flareState->lightMat = light->transform;
         // Emptied before each pass, so the bin holds what this one pass submitted and the tests
         // can check exact counts.
         bin->particles.clear();
         bin->occluders.clear();
         data->prepRender(&state, flareState.get());
      }

      static void clockOn(U32 ms) { Sim::advanceTime(ms); }

      /// The vertices the last pass wrote, as the reference prints them.
      std::vector<double> drawnVertices(U32 elements)
      {
         // Six numbers a vertex and four vertices an element, so 3 elements give 72 values.
         // Without a buffer, or when the lock fails, the list stays empty, which
         // expectSameVertices reports as a failure.
         std::vector<double> out;
         if (flareState->vertBuffer.isNull())
            return out;
         const auto* v = static_cast<const GFXVertexPCT*>(flareState->vertBuffer->lock(0, elements * 4));
         if (!v)
            return out;
         // The packed colour is passed on as one number; a double holds all 32 bits exactly.
         for (U32 i = 0; i < elements * 4; ++i)
            for (double value : {double(v[i].point.x), double(v[i].point.y), double(v[i].point.z),
                                 double(v[i].color), double(v[i].texCoord.x), double(v[i].texCoord.y)})
               out.push_back(value);
         flareState->vertBuffer->unlock();
         return out;
      }

      /// lightFlare.py's vertices for the flare as the last pass saw it.
      std::vector<double> expectedVertices(const std::string& dataLine, const Point3F& position,
                                           const Point3F& camera, bool visible, F32 earlierOcclusion, F32 fade,
                                           U32 delta, U32 count)
      {
         // The identity projection puts (x, y) at ((x + 1) / 2, (1 - y) / 2) of the viewport.
         const F32 sx = (position.x + 1.0f) * 0.5f * ViewWidth, sy = (1.0f - position.y) * 0.5f * ViewHeight;
         std::ostringstream frame;
         // One line in the order the script reads it: screen position, viewport, light and camera,
         // light type, brightness and colour, state, then visibility, the occlusion before the
         // pass, the fade, the milliseconds since the visibility changed and the element count.
         // The numbers are written with six significant digits.
         frame << "frame " << sx << " " << sy << " 0 0 " << ViewWidth << " " << ViewHeight << " " << position.x << " "
               << position.y << " " << position.z << " " << camera.x << " " << camera.y << " " << camera.z << " "
               << (light->type == LightInfo::Vector) << " " << light->brightness << " " << light->color.red << " "
               << light->color.green << " " << light->color.blue << " " << light->color.alpha << " "
               << flareState->scale << " " << flareState->fullBrightness << " " << visible << " " << earlierOcclusion
               << " " << fade << " " << delta << " " << count << " 1 1";
         const std::vector<std::string> answer = reference::run("lightFlare.py", dataLine + "\n" + frame.str() + "\n");
         std::vector<double> out;
         // Any other number of answer lines leaves the list empty, and the size check in
         // expectSameVertices then fails.
         if (answer.size() == 1)
         {
            std::istringstream in(answer[0]);
            for (double v; in >> v;)
               out.push_back(v);
         }
         return out;
      }

      static void expectSameVertices(const std::vector<double>& got, const std::vector<double>& expected)
      {
         // Without this, a pass that wrote no vertices would match a reference that gave no
         // answer.
         ASSERT_FALSE(got.empty());
         ASSERT_EQ(got.size(), expected.size());
         for (size_t i = 0; i < got.size(); ++i)
         {
            // The fourth of the six values is the colour: indices 3, 9, 15 and so on.
            if (i % 6 == 3)
            {
               // Colours: each byte within one step of the reference's rounding.
               const U32 a = U32(got[i]), b = U32(expected[i]);
               // Compared byte by byte, since a difference of one step in the top byte alone would
               // change the packed number by 16777216.
               for (U32 shift = 0; shift < 32; shift += 8)
                  EXPECT_LE(std::abs(S32((a >> shift) & 255) - S32((b >> shift) & 255)), 1) << "vertex value " << i;
            }
            else
               EXPECT_NEAR(got[i], expected[i], 1e-4 + 1e-5 * std::abs(expected[i])) << "vertex value " << i;
         }
      }

      D3D9TestDevice* device = nullptr;
      RenderPassManager* pass = nullptr;
      FlareBin* bin = nullptr;
      std::unique_ptr<SceneGraph> graph;
      std::unique_ptr<LightInfo> light;
      std::unique_ptr<LightFlareState> flareState;
      FlareWall* wall = nullptr;
   };

   // One plain element on the light, one halfway that turns and takes the light's colour, and one
   // beyond the centre at 1.2. ElementLine must describe the same three; a change to one string
   // needs the same change in the other.
   const char* const ElementFields =
      "overallScale = 2; elementDist[0] = 0; elementScale[0] = 1; elementRect[0] = \"0 0 64 32\"; "
      "elementTint[0] = \"1 1 1 1\"; elementDist[1] = 0.5; elementScale[1] = 0.5; elementRect[1] = \"64 0 32 32\"; "
      "elementTint[1] = \"0.5 1 0.25 0.75\"; elementRotate[1] = true; elementUseLightColor[1] = true; "
      "elementDist[2] = 1.2; elementScale[2] = 2; elementRect[2] = \"0 32 25 16\"; elementTint[2] = \"1 0 1 1\";";
   // The same elements for the reference: rect, distance, scale, tint, rotate, light colour.
   const char* const ElementLine = "data 2 3 0 0 64 32 0 1 1 1 1 1 0 0 "
                                   "64 0 32 32 0.5 0.5 0.5 1 0.25 0.75 1 1 "
                                   "0 32 25 16 1.2 2 1 0 1 1 0 0";
}

TEST_F(LightFlareTest, ElementsEndAtTheFirstMissingDistanceAndTheIndexBufferHoldsTwoTrianglesEach)
{
   // Elements 4 and 9 have a distance but come after the gap at 3, so the count stops at 3.
   LightFlareData* data = flare("elementDist[0] = 0; elementDist[1] = 0.5; elementDist[2] = 1; elementDist[4] = 1; "
                                "elementDist[9] = 2;");
   ASSERT_NE(data, nullptr);
   EXPECT_EQ(data->getElementCount(), 3u) << "element 3 at -1 hides elements 3 to 9";

   ASSERT_FALSE(data->getIndexBuffer().isNull());
   // The buffer is filled for the largest number of elements and not just for the 3 in use: 10
   // elements of six indices are 60.
   const U32 count = LightFlareData::MaxElements * 6;
   // The accessor returns a const handle, while lock needs one that is not const; the indices are
   // only read.
   const U16* indices = const_cast<GFXPrimitiveBufferHandle&>(data->getIndexBuffer())->lock(0, count);
   ASSERT_NE(indices, nullptr);
   std::ostringstream got;
   for (U32 i = 0; i < count; ++i)
      got << (i ? " " : "") << indices[i];
   const_cast<GFXPrimitiveBufferHandle&>(data->getIndexBuffer())->unlock();
   // The 10 has to equal MaxElements, or the two lists differ in length.
   const std::vector<std::string> answer = reference::run("lightFlare.py", "indices 10\n");
   ASSERT_EQ(answer.size(), 1u);
   EXPECT_EQ(got.str(), answer[0]);
}

TEST_F(LightFlareTest, TheQuadsMatchTheReferenceForATableOfLights)
{
   LightFlareData* data = flare(ElementFields);
   ASSERT_NE(data, nullptr);
   struct Case
   {
      const char* what;
      Point3F position, camera;
      F32 brightness, fullBrightness, scale;
      LightInfo::Type type;
   };
   // The second row shows the distance: from y = -19.75 to 0.25 is 20 units, so its sortDistSq
   // must be 400.
   const Case cases[] = {
      {"at the centre, 5 units away (distance factor capped at 1.5)", Point3F(0, 0, 0.5f), Point3F(0, -4.975f, 0.5f),
       1.0f, 1.0f, 1.0f, LightInfo::Point},
      {"up and right, 20 units away (distance factor 0.5)", Point3F(0.5f, 0.25f, 0.5f), Point3F(0.5f, -19.75f, 0.5f),
       1.0f, 1.0f, 1.0f, LightInfo::Point},
      {"down and left, dimmed by its animation", Point3F(-0.8f, -0.6f, 0.2f), Point3F(0, -8, 0), 0.5f, 2.0f, 1.5f,
       LightInfo::Point},
      {"straight left, a sun", Point3F(-0.9f, 0.0f, 0.9f), Point3F(0, -500, 0), 1.0f, 1.0f, 1.0f, LightInfo::Vector},
      {"straight up, unlit", Point3F(0.0f, 0.95f, 0.5f), Point3F(0, -3, 0), 0.0f, 0.0f, 1.0f, LightInfo::Point},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.what);
      light->type = c.type;
      light->brightness = c.brightness;
      flareState->fullBrightness = c.fullBrightness;
      flareState->scale = c.scale;
      // The state is shared by the rows, so it is put back to unseen here; the first draw then
      // counts as the light's appearance and starts its fade clock anew.
      flareState->visible = false;
      flareState->occlusion = -1.0f;
      draw(data, c.position, c.camera);
      EXPECT_TRUE(flareState->visible);
      // Longer than the 125 ms of growth, so the second draw is compared at full size.
      clockOn(200);
      draw(data, c.position, c.camera);
      ASSERT_EQ(bin->particles.size(), 1u);
      const ParticleRenderInst& ri = bin->particles[0];
      // Counts elements, not vertices or indices.
      EXPECT_EQ(ri.count, 3u);
      EXPECT_TRUE(ri.translucent);
      EXPECT_EQ(ri.blendStyle, 5);
      EXPECT_FLOAT_EQ(ri.sortDistSq, (c.position - c.camera).lenSquared());
      // The instance points at the datablock's own index buffer, so the datablock must outlive the
      // pass.
      EXPECT_EQ(ri.primitiveBuffer, &data->getIndexBuffer());
      expectSameVertices(drawnVertices(3),
                         expectedVertices(ElementLine, c.position, c.camera, true, 1.0f, 1.0f, 200, 3));
   }
}

TEST_F(LightFlareTest, ALightGrowsOver125MsAndShrinksOver20MsThenIsSkipped)
{
   LightFlareData* data = flare(ElementFields);
   ASSERT_NE(data, nullptr);
   const Point3F at(0.3f, 0.2f, 0.5f), camera(0, -10, 0);
   // This draw makes the flare visible and sets the time from which the growth is measured.
   draw(data, at, camera);
   ASSERT_TRUE(flareState->visible);
   const U32 shown = flareState->visChangedTime;
   EXPECT_EQ(shown, Sim::getCurrentTime());
   // 50 ms lies within the growth; the 100 ms that follow make 150, past its end.
   clockOn(50);
   draw(data, at, camera);
   expectSameVertices(drawnVertices(3), expectedVertices(ElementLine, at, camera, true, 1.0f, 1.0f, 50, 3));
   clockOn(100);
   draw(data, at, camera);
   expectSameVertices(drawnVertices(3), expectedVertices(ElementLine, at, camera, true, 1.0f, 1.0f, 150, 3));

   // A wall comes between: the flare shrinks for 20 ms, then is not drawn.
   wall = new FlareWall;
   // Marked as a ghost before it is registered, so that it joins the client's scene, where the
   // flare casts its ray.
   wall->markAsGhost(1);
   ASSERT_TRUE(wall->registerObject());
   // The pass that finds the wall sets the occlusion to 0 at once; only the size takes time,
   // counted from this draw.
   draw(data, at, camera);
   EXPECT_FALSE(flareState->visible);
   EXPECT_EQ(flareState->occlusion, 0.0f);
   struct Step
   {
      U32 ms;
      bool drawn;
   };
   U32 since = 0;
   // The times since the wall add up to 10, 20, 21 and 71 ms: at exactly 20 the flare is still
   // submitted, at 21 it no longer is.
   for (const Step& s : {Step{10, true}, Step{10, true}, Step{1, false}, Step{50, false}})
   {
      clockOn(s.ms);
      since += s.ms;
      draw(data, at, camera);
      EXPECT_EQ(bin->particles.size(), s.drawn ? 1u : 0u) << since;
   }
   // occlusionFade is 0 while hidden: every quad is empty, whatever the fade.
   EXPECT_EQ(flareState->occlusion, 0.0f);

   // Out from behind the wall (an occlusion of 0 before): at full size at once.
   wall->deleteObject();
   // Cleared so that TearDown does not delete the wall a second time.
   wall = nullptr;
   // No time passes after the wall is gone, so the reference gets 0 ms and an earlier occlusion of
   // 0.
   draw(data, at, camera);
   ASSERT_TRUE(flareState->visible);
   ASSERT_EQ(bin->particles.size(), 1u);
   expectSameVertices(drawnVertices(3), expectedVertices(ElementLine, at, camera, true, 0.0f, 1.0f, 0, 3));
}

TEST_F(LightFlareTest, AReflectionDrawsOnlyTheElementsBeforeTheFirstAwayFromTheLight)
{
   struct Case
   {
      const char* fields;
      U32 drawn;
   };
   // In the first row element 2 at 0.5 ends the drawing, so element 3 is left out although it lies
   // on the light. In the second the first element already lies away and nothing is submitted. In
   // the third -0.5 neither ends the list, as -1 does, nor counts as away.
   const Case cases[] = {
      {"elementDist[0] = 0; elementDist[1] = 0; elementDist[2] = 0.5; elementDist[3] = 0;", 2},
      {"elementDist[0] = 0.1; elementDist[1] = 0;", 0},
      {"elementDist[0] = 0; elementDist[1] = -0.5;", 2},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.fields);
      LightFlareData* data = flare(c.fields);
      ASSERT_NE(data, nullptr);
      // A new state for each row, so no visibility or fade time is left from the row before.
      flareState = std::make_unique<LightFlareState>();
      flareState->lightInfo = light.get();
      // An ordinary pass first makes the flare visible; the reflection comes 200 ms later, after
      // the growth.
      draw(data, Point3F(0, 0, 0.5f));
      clockOn(200);
      draw(data, Point3F(0, 0, 0.5f), Point3F(0, 0, 0), SceneState::ReflectPass);
      EXPECT_TRUE(bin->occluders.empty());
      ASSERT_EQ(bin->particles.size(), c.drawn ? 1u : 0u);
      if (c.drawn)
      {
         EXPECT_EQ(bin->particles[0].count, c.drawn);
      }
      // Deletes this row's datablock, since the next row declares one of the same name.
      made.back()->deleteObject();
   }
}

TEST_F(LightFlareTest, QueryStatusesDecideTheFadeAndTheRayCastOnlyForUnset)
{
   // Set before the first draw, because the flare asks the device for its queries while it
   // prepares.
   FlareTestDevice::offerQueries = true;
   LightFlareData* data = flare("occlusionRadius = 0.75; elementDist[0] = 0; elementScale[0] = 1;");
   ASSERT_NE(data, nullptr);
   // Every ray is blocked: only a pass that casts one is hidden by it.
   wall = new FlareWall;
   // The wall separates the rows: a flare that stays visible cannot have used the ray.
   wall->markAsGhost(1);
   ASSERT_TRUE(wall->registerObject());

   struct Case
   {
      GFXOcclusionQuery::OcclusionQueryStatus status;
      U32 pixels, fullPixels;
      const char* text;
      F32 fade; // $Flare::OcclusionFade
      F32 occlusion;
      bool visible;
   };
   // The fade is the light's pixels over the full sphere's: 30 / 120 = 0.25, and a full count of 0
   // gives 0. Unset reports a fade of 1 but ends at an occlusion of 0, since the ray meets the
   // wall. Waiting and Error leave the flare visible without casting one.
   const Case cases[] = {
      {GFXOcclusionQuery::Unset, 0, 100, "Unset", 1.0f, 0.0f, false},
      {GFXOcclusionQuery::Waiting, 0, 100, "Waiting", 1.0f, 1.0f, true},
      {GFXOcclusionQuery::Error, 0, 100, "Error", 1.0f, 1.0f, true},
      {GFXOcclusionQuery::Occluded, 0, 100, "Occluded", 0.0f, 0.0f, false},
      {GFXOcclusionQuery::NotOccluded, 30, 120, "Visible", 0.25f, 0.25f, true},
      {GFXOcclusionQuery::NotOccluded, 30, 0, "Visible", 0.0f, 0.0f, false},
   };
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.text);
      script() = QueryScript{c.status, c.pixels, c.fullPixels};
      // Off the screen: the query stands in for the screen test.
      draw(data, Point3F(3, 0, 0.5f));
      EXPECT_EQ(std::string(Con::getVariable("$Flare::OcclusionStatus")), c.text);
      EXPECT_EQ(std::atoi(Con::getVariable("$Flare::OcclusionVal")), S32(c.pixels));
      EXPECT_FLOAT_EQ(F32(std::atof(Con::getVariable("$Flare::OcclusionFade"))), c.fade);
      EXPECT_FLOAT_EQ(flareState->occlusion, c.occlusion);
      EXPECT_EQ(flareState->visible, c.visible);
      // An occluder is submitted whatever the status, as a later frame gets its answer from it.
      ASSERT_EQ(bin->occluders.size(), 1u);
      const OccluderRenderInst& occluder = bin->occluders[0];
      EXPECT_TRUE(occluder.isSphere);
      EXPECT_EQ(occluder.scale, Point3F(0.75f, 0.75f, 0.75f));
      EXPECT_EQ(occluder.position, Point3F(3, 0, 0.5f));
      // The order matters: query counts the sphere behind the scene's depth and query2 the whole
      // sphere, and the fade divides the first by the second.
      EXPECT_EQ(occluder.query, flareState->occlusionQuery);
      EXPECT_EQ(occluder.query2, flareState->fullPixelQuery);
   }

   // A radius of 0 turns the query off: the ray decides again, and the screen test.
   data->occlusionRadius = 0.0f;
   // The script now says fully visible and the light is at the centre of the screen, so only the
   // ray can hide it.
   script() = QueryScript{GFXOcclusionQuery::NotOccluded, 100, 100};
   draw(data, Point3F(0, 0, 0.5f));
   EXPECT_TRUE(bin->occluders.empty());
   EXPECT_FALSE(flareState->visible);
}

TEST_F(LightFlareTest, WithoutQueriesTheRayAndTheScreenDecide)
{
   LightFlareData* data = flare("elementDist[0] = 0; elementScale[0] = 1;");
   ASSERT_NE(data, nullptr);
   draw(data, Point3F(0, 0, 0.5f));
   EXPECT_TRUE(flareState->visible);
   EXPECT_EQ(flareState->occlusionQuery, nullptr);
   EXPECT_TRUE(bin->occluders.empty());
   EXPECT_EQ(bin->particles.size(), 1u);

   clockOn(100);
   // x = 1.5 lies at 250 in the 200 wide viewport. No wall stands yet, so only the screen test can
   // hide the flare.
   draw(data, Point3F(1.5f, 0, 0.5f));
   EXPECT_FALSE(flareState->visible) << "off the screen";

   wall = new FlareWall;
   wall->markAsGhost(1);
   ASSERT_TRUE(wall->registerObject());
   clockOn(100);
   // Back at the centre, so this time the ray alone decides.
   draw(data, Point3F(0, 0, 0.5f));
   EXPECT_FALSE(flareState->visible) << "behind the wall";
   EXPECT_EQ(flareState->occlusion, 0.0f);
}

TEST_F(LightFlareTest, NothingIsDrawnWithoutAConnectionToAServer)
{
   LightFlareData* data = flare("elementDist[0] = 0; elementScale[0] = 1;");
   ASSERT_NE(data, nullptr);
   connected = false;
   draw(data, Point3F(0, 0, 0.5f));
   EXPECT_TRUE(bin->particles.empty());
   // Both values are those of a fresh state: without a connection the pass leaves visibility and
   // occlusion untouched.
   EXPECT_FALSE(flareState->visible);
   EXPECT_EQ(flareState->occlusion, -1.0f);
}

TEST_F(LightFlareTest, ADisabledLightDrawsNoFlare)
{
   // The result is not needed, as the light finds the datablock by its name.
   flare("elementDist[0] = 0; elementScale[0] = 1;");
   auto* placed = new PointLight;
   placed->setDataField(StringTable::insert("flareType"), nullptr, "LtTestFlare");
   // As with the wall, marked before it is added, so that it registers as a client object.
   placed->markAsGhost(1);
   placed->setTransform(MatrixF(true));
   add(placed);
   placed->setRenderTransform(MatrixF(true));
   MatrixF at(true);
   at.setPosition(Point3F(0, 0, 0.5f));
   // The pass draws from the render transform, which puts the light at the centre of the screen.
   placed->setRenderTransform(at);

   // A new key for each pass, so the second cannot be taken for a repeat of the first.
   U32 key = 1;
   // Disabled comes first, while the light has no flare shown that could still fade. The enabled
   // pass proves that the same set-up does draw, so the empty bin before it is due to the switch.
   for (bool enabled : {false, true})
   {
      placed->setLightEnabled(enabled);
      SceneState state(nullptr, graph.get(), SceneState::DiffusePass, 0,
                       Frustum(false, -1, 1, 1, -1, 1, 100, MatrixF(true)), RectI(0, 0, ViewWidth, ViewHeight), true,
                       false);
      // Keeps culling from deciding the result.
      state.setRenderEverything(true);
      bin->particles.clear();
      placed->prepRenderImage(&state, key++, 0, false);
      EXPECT_EQ(bin->particles.size(), enabled ? 1u : 0u) << enabled;
   }
}
