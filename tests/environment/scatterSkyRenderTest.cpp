// The scattering sky's dome on the recording device: its buffers against the python dome, the draw and
// the eleven constants it sets, the wireframe copy of its state block, the night cube map, the instances
// each pass gets, the missing-content warnings and the debug ring. On the OpenGL back end: the game's
// scatter shader draws the colours python's model gives for each view direction.
#include "recordedDraws.h"
#include "skyTestSupport.h"
#include "sunTestSupport.h"

#include "../gfx/D3D9/openglTestSupport.h"
#include "../lighting/gameContent.h"
#include "../lighting/testLightManager.h"

#include "environment/scatterSky.h"
#include "environment/sun.h"
#include "lighting/lightInfo.h"
#include "gfx/D3D9/gfxD3D9Cubemap.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/gfxVertexColor.h"
#include "sceneGraph/sceneState.h"

#include <cmath>
#include <iomanip>
#include <memory>

using namespace skytest;
using namespace recorded;

// Checks the sky in two ways. The tests on the recording device draw once and read the device
// calls back as text, while those of the derived fixture draw through OpenGL and compare pixels
// with a python reference. In both, clientOf builds a server object from script and copies its
// full update into a ghost, and that ghost is what gets drawn. The shader and state block data
// come from the game's script, so SetUp has to run it before a sky can draw, and TearDown removes
// its objects by name. Lights are submitted before a draw wherever light or night values are
// compared.
class ScatterSkyRenderTest : public SkyTest
{
protected:
   void SetUp() override
   {
      SkyTest::SetUp();
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device->setPixelShaderVersion(3.0f);
      content = std::make_unique<GameContent>("scatterGame");
      ASSERT_TRUE(content->run("scripts/scatterSky.cs"));
      // Both switches outlive a single test, so they are put back here as well as in TearDown. A
      // value left over from another test would change what is drawn.
      GFXDevice::smWireframe = false;
      Con::setBoolVariable("$ScatterSky::debug", false);
   }
   void TearDown() override
   {
      // A SimObjectPtr turns null when its object is deleted elsewhere, so an object already gone
      // is skipped and not deleted twice.
      for (SimObjectPtr<SimObject>& made : objects)
         if (made)
            made->deleteObject();
      objects.clear();
      // A test may run the script more than once and leave several objects under one name.
      // findObject returns one at a time, so the loop goes on until the name is free.
      for (const char* name : {"ScatterSkyShaderData", "ScatterSkySBData", "ScatterSkySampler"})
         while (SimObject* object = Sim::findObject(name))
            object->deleteObject();
      GFXDevice::smWireframe = false;
      Con::setBoolVariable("$ScatterSky::debug", false);
      // The game content goes after the objects that were made from it and before the base fixture
      // is torn down.
      content.reset();
      SkyTest::TearDown();
   }

   /// A client object made from a server object's full update.
   template <class T>
   T* clientOf(const char* className, const std::string& fields)
   {
      // A static in a template exists once for each T, so the counter restarts for each class. The
      // class name is therefore part of the object name: the first sky ends in ScatterSky1 and the
      // first sun in Sun1.
      static U32 sCounter = 0;
      const std::string name = std::string("ScatterRender") + className + std::to_string(++sCounter);
      ConsoleCapture capture;
      Con::evaluate(("new " + std::string(className) + "(" + name + ") { " + fields + " };").c_str());
      T* server = nullptr;
      if (!Sim::findObject(name.c_str(), server))
      {
         ADD_FAILURE() << "no server " << className << ": " << (capture.errors().empty() ? "" : capture.errors().back());
         return nullptr;
      }
      // Recorded before the client is made, so the server object is still cleaned up if
      // registering the client fails.
      objects.push_back(server);
      auto* made = new T;
      static U32 sGhost = 600;
      // The ghost mark has to be set before the update is unpacked and the object registered, so
      // that both steps deal with a client object. The update is packed with all 32 mask bits set,
      // so no group of fields is left out for want of a bit.
      made->markAsGhost(++sGhost);
      envtest::unpackUpdate(made, envtest::packUpdate(server, 0xFFFFFFFFu));
      // Until registration succeeds the object belongs to this function, so the failure path uses
      // plain delete. Afterwards it is left to deleteObject in TearDown.
      if (!made->registerObject())
      {
         ADD_FAILURE() << "no client " << className;
         delete made;
         return nullptr;
      }
      objects.push_back(made);
      return made;
   }

   ScatterSky* clientSky(const std::string& fields = "") { return clientOf<ScatterSky>("ScatterSky", fields); }

   /// The device calls of one renderSky in a scene.
   std::vector<std::string> drawSky(ScatterSky* sky, SceneState* state)
   {
      // Throws away what was logged before, so the list returned below holds only the calls of
      // this draw.
      RecordingSession::get().takeCalls();
      // An EXPECT and not an ASSERT, because gtest's fatal checks can only be used in functions
      // that return void.
      EXPECT_TRUE(device->beginScene());
      sky->renderSky(nullptr, state, nullptr);
      device->endScene();
      return RecordingSession::get().takeCalls();
   }

   // Counts the calls that begin with the prefix. The bare "DrawIndexedPrimitive(" matches any
   // indexed draw, and one with its arguments written out matches only that draw.
   static size_t count(const std::vector<std::string>& calls, const std::string& prefix)
   {
      size_t n = 0;
      for (const std::string& call : calls)
         n += call.rfind(prefix, 0) == 0;
      return n;
   }

   std::unique_ptr<GameContent> content;
   std::vector<SimObjectPtr<SimObject>> objects;
};

TEST_F(ScatterSkyRenderTest, TheDomeBuffersMatchThePythonDome)
{
   ScatterSky* sky = clientSky();
   ASSERT_NE(sky, nullptr);
   sky->initVertexBuffers();
   EXPECT_EQ(sky->mVertexCount, 1281u);
   // 630 over 15 bands is 42 a band. A strip of 630 triangles reads 632 indices, about a quarter
   // of the 2520 that the buffer holds.
   EXPECT_EQ(sky->mPrimitiveCount, 630u) << "the first 15 bands only";
   EXPECT_EQ(sizeof(ScatterSky::DomeVertex), 40u);

   const std::vector<std::string> want = envtest::referenceLines("scatterReference.py", "dome\n");
   // The answer is two lines: the positions as x y z in vertex order, then the strip's indices.
   ASSERT_EQ(want.size(), 2u);
   const std::vector<ScatterSky::DomeVertex> vertices = records<ScatterSky::DomeVertex>(sky->mVertexBuffer);
   ASSERT_EQ(vertices.size(), 1281u);
   std::istringstream positions(want[0]);
   for (size_t i = 0; i < vertices.size(); ++i)
   {
      for (U32 k = 0; k < 3; ++k)
      {
         // Reset for each number, so a reference line that runs out leaves a zero here and cannot
         // repeat the previous value.
         double w = 0;
         positions >> w;
         // The C library's single-precision sines and numpy's may differ by an ulp, which the radius
         // of 6,578,000 turns into a few units.
         ASSERT_NEAR(vertices[i].point[k], w, 4.0) << i << " " << k;
      }
      // The position takes the first 12 of the 40 bytes, and the remaining 28 must be zero.
      const U8* rest = reinterpret_cast<const U8*>(&vertices[i]) + 12;
      ASSERT_EQ(std::count(rest, rest + 28, U8(0)), 28) << "only the position is written, " << i;
   }
   // The top ring is one point; the horizon ring (about 14.2 degrees down) lies level with the viewer.
   EXPECT_NEAR(vertices[0].point.z, 200000.0f, 1.0f);
   // Vertex 20 is still in the top ring, where the points fall together, so it shares its x with
   // vertex 0.
   EXPECT_NEAR(vertices[20].point.x, vertices[0].point.x, 1.0f);

   const std::vector<U16> indices = indexRecords(sky->mPrimitiveBuffer);
   ASSERT_EQ(indices.size(), 2520u);
   std::istringstream strip(want[1]);
   for (size_t i = 0; i < indices.size(); ++i)
   {
      U32 w = 0;
      strip >> w;
      ASSERT_EQ(indices[i], w) << i;
   }
}

TEST_F(ScatterSkyRenderTest, OneStripWithTheElevenConstants)
{
   ScatterSky* sky = clientSky("azimuth = 30; elevation = -10; exposure = 1.5; skyBrightness = 20; "
                               "nightColor = \"0.2 0.4 0.6 1\";");
   ASSERT_NE(sky, nullptr);
   TestLightManager manager("Scatter Render Lighting", "SRLT");
   // Done before the draw, whose light and night constants are compared further down with the
   // values that the sky itself reports.
   sky->submitLights(&manager, false);

   MatrixF camera(Point3F(0.3f, 0.0f, 1.1f));
   // The camera stands away from the origin on purpose. If the dome's matrix kept the camera's
   // position, the comparison below would fail.
   camera.setPosition(Point3F(100.0f, -50.0f, 30.0f));
   const Frustum frustum(false, -0.8f, 0.8f, 0.6f, -0.6f, 0.5f, 2000.0f, camera);
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, 640, 480), true,
                    false);
   const MatrixF world(Point3F(0.1f, 0.2f, 0.3f));
   // A world matrix that is not the identity, so a draw that merely resets the matrix is told
   // apart from one that restores it.
   device->setWorldMatrix(world);
   const std::vector<std::string> calls = drawSky(sky, &state);
   // The first count allows one indexed draw of any kind and the second fixes its arguments.
   // Together they rule out a further draw with other arguments.
   EXPECT_EQ(count(calls, "DrawIndexedPrimitive("), 1u);
   EXPECT_EQ(count(calls, "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 1281, 0, 630)"), 1u);
   EXPECT_EQ(device->getWorldMatrix(), world) << "the matrices are restored";

   // The projection out to the top of the atmosphere, times the view turned but not moved.
   Frustum far = frustum;
   // The scene's own far distance is only 2000, which would cut the dome off.
   far.setFarDist(6578000.0f);
   MatrixF modelView;
   far.getProjectionMatrix(modelView);
   MatrixF view = camera;
   view.inverse();
   // Clears the translation after the inversion, which leaves only the camera's rotation, so the
   // dome stays centred on the viewer.
   view.setPosition(Point3F(0.0f, 0.0f, 0.0f));
   modelView.mul(view);

   const std::vector<Registers> vs = registersAtDraws(calls);
   const std::vector<Registers> ps = registersAtDraws(calls, true);
   ASSERT_EQ(vs.size(), 1u);
   ASSERT_EQ(ps.size(), 1u);
   // The shader's matrices are column-major: one register per column.
   const U32 mv = registerOf(sky->mModelViewProjSC);
   // Register mv + column holds one column, so row 1 of column 2 is component 1 of register mv +
   // 2. The tolerance grows with the value because the log is rounded to a number of digits.
   for (U32 row = 0; row < 4; ++row)
      for (U32 column = 0; column < 4; ++column)
         EXPECT_NEAR(vs[0].at(mv + column)[row], modelView(row, column), 1e-5 * (1 + std::fabs(modelView(row, column))))
            << row << " " << column;

   // 1 / 0.025 is 40, so the last two components of mMiscSC are about 40 and 160.
   const F32 scale = 1.0f / (1.025f - 1.0f);
   // The 20 in the scattering row below is the skyBrightness given to the sky: 0.0035 * 20 = 0.07
   // and 0.0045 * 20 = 0.09, each followed by its coefficient times 4 pi.
   const F32 r4pi = 0.0035f * 4.0f * 3.14159265358979f, m4pi = 0.0045f * 4.0f * 3.14159265358979f;
   const F32* w4 = sky->getWavelength4();
   const Point3F& l = sky->getLightDirection();
   struct Want
   {
      GFXShaderConstHandle* handle;
      bool pixel;
      std::array<F32, 4> value;
      // How many components the constant really sets. Those beyond it are not compared, so the
      // zeros that fill up the shorter rows carry no meaning.
      U32 used;
   };
   const Want wants[] = {
      {sky->mMiscSC, false, {1.0f, 1.0f, scale, scale / 0.25f}, 4},
      {sky->mSphereRadiiSC, false, {1.025f, 1.025f * 1.025f, 1.0f, 1.0f}, 4},
      {sky->mScatteringCoefficientsSC, false, {0.0035f * 20.0f, r4pi, 0.0045f * 20.0f, m4pi}, 4},
      {sky->mCamPosSC, false, {0.0f, 0.0f, 1.0f, 0.0f}, 3},
      {sky->mLightDirSC, false, {l.x, l.y, l.z, 0.0f}, 3},
      {sky->mInverseWavelengthSC, false, {1.0f / w4[0], 1.0f / w4[1], 1.0f / w4[2], 1.0f}, 4},
      {sky->mPixLightDirSC, true, {l.x, l.y, l.z, 0.0f}, 3},
      {sky->mNightColorSC, true, {0.2f, 0.4f, 0.6f, 1.0f}, 4},
      {sky->mNightInterpolantAndExposureSC, true, {1.5f, sky->getNightBlend(), 0.0f, 0.0f}, 2},
      {sky->mUseCubemapSC, true, {0.0f, 0.0f, 0.0f, 0.0f}, 1},
   };
   for (const Want& want : wants)
   {
      ASSERT_NE(want.handle, nullptr);
      const Registers& r = want.pixel ? ps[0] : vs[0];
      const U32 at = registerOf(want.handle, want.pixel);
      // Asks first whether the register was ever set, so a constant that was not sent is reported
      // by name before at() is tried on it.
      ASSERT_TRUE(r.count(at)) << want.handle->getName().utf8();
      for (U32 k = 0; k < want.used; ++k)
         EXPECT_NEAR(r.at(at)[k], want.value[k], 1e-5 * (1 + std::fabs(want.value[k]))) // the log keeps 6 digits
            << want.handle->getName().utf8() << " " << k;
   }
   EXPECT_GT(sky->getNightBlend(), 0.5f) << "at -10 the night has mostly fallen";
   EXPECT_LT(sky->getNightBlend(), 1.0f);
   EXPECT_EQ(count(calls, "SetRenderState(FILLMODE, 2)"), 0u);

   // With the device's wireframe switch on, a copy of the state block draws lines.
   GFXDevice::smWireframe = true;
   const std::vector<std::string> wire = drawSky(sky, &state);
   // In Direct3D fill mode 2 is wireframe and 3 is solid. The third draw shows that the wireframe
   // block is a separate copy and left the normal one unchanged.
   EXPECT_EQ(count(wire, "SetRenderState(FILLMODE, 2)"), 1u);
   EXPECT_EQ(count(wire, "DrawIndexedPrimitive(TRIANGLESTRIP, 0, 0, 1281, 0, 630)"), 1u);
   GFXDevice::smWireframe = false;
   const std::vector<std::string> solid = drawSky(sky, &state);
   EXPECT_EQ(count(solid, "SetRenderState(FILLMODE, 2)"), 0u);
   EXPECT_EQ(count(solid, "SetRenderState(FILLMODE, 3)"), 1u) << "back to solid";
   // An override material draws nothing.
   RecordingSession::get().takeCalls();
   // Only the pointer being non-null matters. It does not point to a material, so renderSky has to
   // return before it uses it.
   sky->renderSky(nullptr, &state, reinterpret_cast<BaseMatInstance*>(sky));
   EXPECT_EQ(count(RecordingSession::get().takeCalls(), "DrawIndexedPrimitive("), 0u);
}

TEST_F(ScatterSkyRenderTest, TheNightCubemapGoesOnStageZeroOnlyWhenAsked)
{
   // The first colour channel steps by 10 a face, from 0 to 50, so the six images differ.
   for (int face = 0; face < 6; ++face)
      writePng("night" + std::to_string(face) + ".png", 10 * face, 20, 30);
   std::string faces;
   for (int face = 0; face < 6; ++face)
      faces += "cubeFace[" + std::to_string(face) + "] = \"" + game("night" + std::to_string(face) + ".png") + "\"; ";
   Con::evaluate(("new CubemapData(ScatterNightCube) { " + faces + "};").c_str());
   CubemapData* cube = nullptr;
   ASSERT_TRUE(Sim::findObject("ScatterNightCube", cube));
   objects.push_back(cube);

   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0,
                    Frustum(false, -1, 1, 1, -1, 1, 1000, MatrixF(true)), RectI(0, 0, 640, 480), true, false);
   const struct
   {
      const char* fields;
      F32 useCubemap;
   } cases[] = {
      {"useNightCubemap = 1; nightCubemap = ScatterNightCube;", 1.0f},
      {"useNightCubemap = 0; nightCubemap = ScatterNightCube;", 0.0f},
      {"useNightCubemap = 1; nightCubemap = NoSuchCube;", 0.0f},
   };
   std::vector<std::string> history;
   for (const auto& c : cases)
   {
      ScatterSky* sky = clientSky(c.fields);
      ASSERT_NE(sky, nullptr) << c.fields;
      // The cube map is looked up by name whatever the flag says. The second case therefore has a
      // cube map and still sends 0, and the third finds none and sends 0 although the flag is on.
      EXPECT_EQ(sky->getNightCubemap() != nullptr, std::string(c.fields).find("ScatterNightCube") != std::string::npos)
         << c.fields;
      const std::vector<std::string> calls = drawSky(sky, &state);
      // The device sends only registers that changed, so they are followed across the draws.
      history.insert(history.end(), calls.begin(), calls.end());
      const std::vector<Registers> ps = registersAtDraws(history, true);
      ASSERT_FALSE(ps.empty()) << c.fields;
      // The history holds the draws of the earlier cases too, so the last entry is the one just
      // made.
      EXPECT_EQ(ps.back().at(registerOf(sky->mUseCubemapSC, true))[0], c.useCubemap) << c.fields;
      std::string stageZero;
      for (const std::string& call : calls)
      {
         if (call.rfind("SetTexture(", 0) == 0 && call.rfind("SetTexture(0, ", 0) != 0)
            ADD_FAILURE() << "only stage 0: " << call;
         // Overwritten by each match, so it ends as the last texture set on stage 0 in this draw.
         if (call.rfind("SetTexture(0, ", 0) == 0)
            stageZero = call;
      }
      if (c.useCubemap == 1.0f)
      {
         ASSERT_NE(cube->getCubemap(), nullptr) << "made on first use";
         auto* d3d = dynamic_cast<GFXD3D9Cubemap*>(cube->getCubemap());
         auto* recordedCube = d3d ? dynamic_cast<RecordingObject*>(d3d->getTex()) : nullptr;
         // Both casts have to succeed. The recorded object's name is what the call log prints,
         // which lets the texture be recognised in the text.
         ASSERT_NE(recordedCube, nullptr);
         EXPECT_EQ(stageZero, "SetTexture(0, " + recordedCube->name() + ")");
      }
      else
         EXPECT_TRUE(stageZero.empty() || stageZero == "SetTexture(0, null)") << stageZero;
   }
}

TEST_F(ScatterSkyRenderTest, EachPassGetsTheDomeAndTheDebugRingWhenAsked)
{
   ScatterSky* sky = clientSky();
   ASSERT_NE(sky, nullptr);
   CapturingPass capture;
   const U32 skyType = RenderPassManager::RIT_Sky.getHashCaseInsensitive();
   const U32 objectType = RenderPassManager::RIT_Object.getHashCaseInsensitive();
   const struct
   {
      S32 passType;
      bool debug;
      size_t sky, object;
   } cases[] = {{SceneState::DiffusePass, false, 1, 0}, {SceneState::ReflectPass, false, 1, 0},
                {2, false, 0, 0},                       {SceneState::DiffusePass, true, 1, 1}};
   // A new key for each case. The two calls below share it, and the second is expected to add
   // nothing; the post-increment there moves to the next key only after the repeat.
   U32 key = 1;
   // The capture keeps growing over the cases, so this remembers how far it was read and each case
   // counts only its own instances.
   size_t seen = 0;
   for (const auto& c : cases)
   {
      Con::setBoolVariable("$ScatterSky::debug", c.debug);
      SceneState state(nullptr, gClientSceneGraph, c.passType, 0, Frustum(false, -1, 1, 1, -1, 1, 1000, MatrixF(true)),
                       RectI(0, 0, 640, 480), true, false);
      state.setRenderEverything(true);
      EXPECT_FALSE(sky->prepRenderImage(&state, key, 0, false));
      sky->prepRenderImage(&state, key++, 0, false); // the same state and key: nothing more
      size_t skies = 0, objects = 0;
      for (; seen < capture.taken().size(); ++seen)
      {
         const ObjectRenderInst& inst = capture.taken()[seen];
         if (inst.type == skyType)
         {
            ++skies;
            EXPECT_EQ(inst.primaryKey, 10u);
            EXPECT_EQ(inst.secondaryKey, 0u);
         }
         objects += inst.type == objectType;
      }
      EXPECT_EQ(skies, c.sky) << c.passType << " " << c.debug;
      EXPECT_EQ(objects, c.object) << c.passType << " " << c.debug;
   }
}

TEST_F(ScatterSkyRenderTest, MissingContentWarnsAndIsTriedAgainNextFrame)
{
   ScatterSky* sky = clientSky();
   ASSERT_NE(sky, nullptr);
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0,
                    Frustum(false, -1, 1, 1, -1, 1, 1000, MatrixF(true)), RectI(0, 0, 640, 480), true, false);
   const struct
   {
      const char* remove;
      const char* warning;
   } cases[] = {{"ScatterSkyShaderData", "ScatterSky::_initShader - failed to locate shader ScatterSkyShaderData!"},
                {"ScatterSkySBData", "ScatterSky::_initShader - failed to locate ScatterSkySBData!"}};
   for (const auto& c : cases)
   {
      // The script ran in SetUp, so the object is there to be removed. The two cases take away the
      // shader data first and the state block data second.
      Sim::findObject(c.remove)->deleteObject();
      {
         // The inner scope ends the capture before the scripts are run again, so their output is
         // not mixed with the warning under test.
         ConsoleCapture capture;
         EXPECT_EQ(count(drawSky(sky, &state), "DrawIndexedPrimitive("), 0u) << c.remove;
         ASSERT_FALSE(capture.warnings().empty()) << c.remove;
         EXPECT_EQ(capture.warnings().back(), c.warning);
      }
      ASSERT_TRUE(content->run("scripts/scatterSky.cs"));
      EXPECT_EQ(count(drawSky(sky, &state), "DrawIndexedPrimitive("), 1u) << "drawn once it is there, " << c.remove;
      // The rerun can leave two objects under one name, which would keep the next case from really
      // missing one. Each name is emptied, and the script then runs once more from a clean start.
      for (const char* name : {"ScatterSkyShaderData", "ScatterSkySBData", "ScatterSkySampler"})
         while (SimObject* object = Sim::findObject(name))
            object->deleteObject();
      ASSERT_TRUE(content->run("scripts/scatterSky.cs"));
      // The state block is kept once made; only a fresh sky looks the state block data up again.
      sky = clientSky();
      ASSERT_NE(sky, nullptr);
   }
}

TEST_F(ScatterSkyRenderTest, TheDebugRingCirclesTheCamera)
{
   ScatterSky* sky = clientSky();
   ASSERT_NE(sky, nullptr);
   MatrixF camera(true);
   camera.setPosition(Point3F(5.0f, 6.0f, 7.0f));
   SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, Frustum(false, -1, 1, 1, -1, 1, 1000, camera),
                    RectI(0, 0, 640, 480), true, false);
   // Drops draws kept earlier, then keeps vertex data only while the ring is drawn.
   RecordingSession::get().takeDraws();
   RecordingSession::get().keepDraws(true);
   ASSERT_TRUE(device->beginScene());
   sky->debugRender(nullptr, &state, nullptr);
   device->endScene();
   RecordingSession::get().keepDraws(false);
   const std::vector<RecordingSession::Draw> draws = RecordingSession::get().takeDraws();
   ASSERT_EQ(draws.size(), 1u);
   EXPECT_EQ(draws[0].type, D3DPT_LINESTRIP);
   // The vertex size is worked out from the data: total bytes over 21 points. The next check makes
   // sure that the division left nothing over.
   const size_t stride = draws[0].vertices.size() / 21;
   ASSERT_EQ(draws[0].vertices.size(), stride * 21);
   for (size_t i = 0; i < 21; ++i)
   {
      Point3F p;
      std::memcpy(&p, &draws[0].vertices[i * stride], 12);
      Point3F want = sky->getSkySamplePoints()[i];
      want.normalize();
      // A sample point gives only a direction. The ring lies 500 units from the camera, so a
      // sample straight up would land at (5, 6, 507).
      want = want * 500.0f + Point3F(5.0f, 6.0f, 7.0f);
      EXPECT_LT((p - want).len(), 1e-3f) << i;
      U32 colour;
      // The packed colour sits right behind the 12 bytes of the position.
      std::memcpy(&colour, &draws[0].vertices[i * stride + 12], 4);
      EXPECT_EQ(unpackVertexColor(colour), ColorI(255, 0, 255, 255)) << i;
   }
}

// The same skies and scripts on a device that really runs the shaders, so the picture can be read
// back. Its tests are skipped where no OpenGL device can be made.
class ScatterSkyPixelsTest : public ScatterSkyRenderTest
{
protected:
   static constexpr U32 Size = 64;

   void SetUp() override
   {
      ScatterSkyRenderTest::SetUp();
      // A failed ASSERT in the base SetUp only leaves that function, so the failure has to be
      // asked for here before going on.
      if (HasFatalFailure())
         return;
      // The recording device made by the base fixture is destroyed before its replacement is
      // created. The shader version was set on that one, so it is set again on the new device.
      GFXDevice::destroy();
      device = D3D9TestDevice::createOpenGL<SkyTestDevice>(Size, Size);
      if (!device)
         GTEST_SKIP() << "no OpenGL back end here";
      device->setPixelShaderVersion(3.0f);
   }

   /// The dome seen through a 90 degree frustum with the camera; the back buffer as B, G, R, A.
   std::vector<U8> drawDome(ScatterSky* sky, const MatrixF& camera)
   {
      device->setViewport(RectI(0, 0, Size, Size));
      SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0,
                       Frustum(false, -1, 1, 1, -1, 1, 1000, camera), RectI(0, 0, Size, Size), true, false);
      IDirect3DDevice9* d3d = device->getDevice();
      // Pixels that the dome does not cover keep this zero, and the colour test relies on that for
      // directions below the last band.
      EXPECT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
      EXPECT_TRUE(device->beginScene());
      sky->renderSky(nullptr, &state, nullptr);
      device->endScene();
      IDirect3DSurface9* back = nullptr;
      EXPECT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      // An empty result fails the caller's size check, so the test stops there and does not read
      // pixels that do not exist.
      if (!back)
         return {};
      std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      // GetBackBuffer adds a reference, which is given back once the pixels are copied out.
      back->Release();
      return pixels;
   }
};

TEST_F(ScatterSkyPixelsTest, TheDomeShowsPythonsColourInEveryDirection)
{
   // Every fourth pixel in both directions: 64 / 4 = 16 a side, so 256 directions with three
   // colour values each make the 768 numbers expected below.
   constexpr U32 Step = 4;
   const struct
   {
      F32 azimuth, elevation, exposure;
      Point3F euler; // the camera's turn
   } cases[] = {
      {30.0f, 35.0f, 1.0f, Point3F(0.5f, 0.0f, 0.3f)},
      {30.0f, -10.0f, 1.0f, Point3F(0.5f, 0.0f, 0.3f)},
      {200.0f, 35.0f, 2.0f, Point3F(-0.2f, 0.0f, 3.3f)},
   };
   TestLightManager manager("Scatter Pixel Lighting", "SPLT");
   for (const auto& c : cases)
   {
      std::ostringstream fields;
      fields << "azimuth = " << c.azimuth << "; elevation = " << c.elevation << "; exposure = " << c.exposure << ";";
      ScatterSky* sky = clientSky(fields.str());
      ASSERT_NE(sky, nullptr);
      sky->submitLights(&manager, false);
      const MatrixF camera(c.euler);
      const std::vector<U8> pixels = drawDome(sky, camera);
      ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));

      std::ostringstream request;
      // Nine significant digits are enough to carry a float through text unchanged, so python
      // works with the same angles and axes.
      request << std::setprecision(9) << "view " << c.azimuth << " " << c.elevation << " " << c.exposure << " " << Size;
      // The camera's right, forward and up axes let python rebuild the view direction of each
      // sampled pixel.
      for (const Point3F& axis : {camera.getRightVector(), camera.getForwardVector(), camera.getUpVector()})
         request << " " << axis.x << " " << axis.y << " " << axis.z;
      request << " " << Step;
      const std::vector<std::string> answer = envtest::referenceLines("scatterReference.py", request.str() + "\n");
      ASSERT_EQ(answer.size(), 1u);
      std::vector<double> want;
      std::istringstream numbers(answer[0]);
      for (double v; numbers >> v;)
         want.push_back(v);
      ASSERT_EQ(want.size(), size_t(Size / Step) * (Size / Step) * 3);

      U32 sampled = 0;
      for (U32 row = 0; row < Size; row += Step)
         for (U32 column = 0; column < Size; column += Step)
         {
            // The reference has one entry a sample and the image one a pixel. Row 8, column 12 is
            // sample 2 * 16 + 3 = 35, at number 105, and pixel 8 * 64 + 12 = 524, at byte 2096.
            const double* w = &want[((row / Step) * (Size / Step) + column / Step) * 3];
            const U8* p = &pixels[(row * Size + column) * 4]; // B, G, R, A
            const int got[3] = {p[2], p[1], p[0]};
            for (U32 k = 0; k < 3; ++k)
               if (w[0] < 0)
                  EXPECT_EQ(got[k], 0) << "no dome below its last band: row " << row << " column " << column;
               else
                  EXPECT_NEAR(got[k], w[k], 2.0) << c.elevation << " row " << row << " column " << column << " " << k;
            sampled += w[0] >= 0;
         }
      // At least 65 of the 256 samples have to hit the dome. Otherwise a camera turned away from
      // it would pass on black pixels alone.
      EXPECT_GT(sampled, Size) << c.elevation;
   }
}

TEST_F(ScatterSkyPixelsTest, TheMoonAndTheCoronaCoverWherePythonProjectsThem)
{
   writePng("moon.png", 200, 150, 100);
   writePng("corona.png", 255, 255, 255);
   // This elevation puts the sky at full night, which is asserted below, so the moon is blended at
   // full strength and shows its texture's own colour.
   ScatterSky* sky = clientSky("elevation = 270; moonScale = 0.05; moonTexture = \"" + game("moon.png") + "\";");
   ASSERT_NE(sky, nullptr);
   Sun* sun = clientOf<Sun>("Sun", "azimuth = 20; elevation = 30; coronaScale = 0.04; coronaUseLightColor = 0; "
                                   "coronaTint = \"0.2 0.4 0.6 1\"; coronaTexture = \"" + game("corona.png") + "\";");
   ASSERT_NE(sun, nullptr);
   TestLightManager manager("Billboard Pixel Lighting", "BPLT");
   sky->submitLights(&manager, false);
   ASSERT_EQ(sky->getNightBlend(), 1.0f);
   ASSERT_NE(sky->getMoonTexture(), nullptr);
   ASSERT_NE(sun->getCoronaTexture(), nullptr);

   const struct
   {
      const char* what;
      Point3F euler;
      // The directions that the sky and the light report run away from the body, so they are
      // negated to point from the viewer to it.
      Point3F towards;
      F32 scale;
      int colour[3]; // over black
   } cases[] = {
      // The moon stands due north at 45 degrees, alpha-blended at full night.
      {"moon", Point3F(-0.6f, 0.0f, 0.25f), -sky->getMoonDirection(), 0.05f, {200, 150, 100}},
      // The corona is added as its tint times itself.
      {"corona", Point3F(-0.4f, 0.0f, 0.55f), -sun->getLight()->getDirection(), 0.04f, {10, 41, 92}},
   };
   for (const auto& c : cases)
   {
      const MatrixF camera(c.euler);
      const Frustum frustum(false, -1, 1, 1, -1, 1, 1000, camera);
      SceneState state(nullptr, gClientSceneGraph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, Size, Size), true,
                       false);
      MatrixF proj;
      frustum.getProjectionMatrix(proj);
      MatrixF view = camera;
      view.inverse();
      device->setViewport(RectI(0, 0, Size, Size));
      device->setProjectionMatrix(proj);
      device->setViewMatrix(MatrixF(true));
      // The whole view transform goes into the world matrix and the view matrix stays the
      // identity, so the product of the two is the camera's view.
      device->setWorldMatrix(view);
      IDirect3DDevice9* d3d = device->getDevice();
      ASSERT_EQ(d3d->Clear(0, nullptr, D3DCLEAR_TARGET, 0, 1.0f, 0), D3D_OK);
      ASSERT_TRUE(device->beginScene());
      // Wrapped in a string because comparing two char pointers would compare addresses and not
      // text.
      if (std::string(c.what) == "moon")
         sky->renderMoon(nullptr, &state, nullptr);
      else
         sun->renderCorona(nullptr, &state, nullptr);
      device->endScene();
      IDirect3DSurface9* back = nullptr;
      ASSERT_EQ(d3d->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &back), D3D_OK);
      const std::vector<U8> pixels = OpenGLTest::readTarget(d3d, back);
      back->Release();
      ASSERT_EQ(pixels.size(), size_t(Size * Size * 4));

      Point3F towards = c.towards;
      towards.normalize();
      std::ostringstream request;
      request << std::setprecision(9) << "billboard " << Size << " " << c.scale;
      for (const Point3F& axis : {camera.getRightVector(), camera.getForwardVector(), camera.getUpVector(), towards})
         request << " " << axis.x << " " << axis.y << " " << axis.z;
      const std::vector<std::string> answer = suntest::reference(request.str() + "\n");
      ASSERT_EQ(answer.size(), 1u);
      const std::vector<double> cover = suntest::numbers(answer[0]);
      ASSERT_EQ(cover.size(), size_t(Size * Size));
      U32 inside = 0;
      for (U32 i = 0; i < Size * Size; ++i)
      {
         // The reference gives three answers: 1 where the billboard covers the pixel, 0 where
         // black must remain, and a negative value where the pixel is not judged.
         if (cover[i] < 0)
            continue;
         const U8* p = &pixels[i * 4]; // B, G, R, A
         const int got[3] = {p[2], p[1], p[0]};
         for (U32 k = 0; k < 3; ++k)
            EXPECT_NEAR(got[k], cover[i] ? c.colour[k] : 0, 2) << c.what << " pixel " << i % Size << "," << i / Size;
         inside += cover[i] == 1;
      }
      // Off the middle of the view, and of a size to see.
      EXPECT_GT(inside, 40u) << c.what;
      // The upper limit is a quarter of the image, 1024 of 4096 pixels, so a billboard drawn far
      // too large does not pass.
      EXPECT_LT(inside, Size * Size / 4) << c.what;
      // The middle is pixel 32 * 64 + 32 = 2080. With it uncovered, a billboard that ignored its
      // direction and sat in the centre would fail the comparison above.
      EXPECT_NE(cover[(Size / 2) * Size + Size / 2], 1) << c.what << " is off the middle of the view";
   }
}
