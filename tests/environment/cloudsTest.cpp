// BasicClouds and CloudLayer on the recording device: the dome vertices, tangent frames and indices
// against numpy, textures (disabled layers, coverage, the warning texture), what each draw sets, the
// scrolling of the cloud layer, the sun it is lit by, and the packets and reload rules.
#include "recordedDraws.h"
#include "skyTestSupport.h"

#include "../lighting/testLightManager.h"

#include "console/objects/simEvents.h"
#include "environment/basicClouds.h"
#include "environment/cloudDome.h"
#include "environment/cloudLayer.h"
#include "gfx/D3D9/gfxD3D9Buffers.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingResources.h"
#include "platform/platformVolume.h"
#include "sceneGraph/sceneState.h"

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <filesystem>
#include <memory>

using namespace skytest;
using namespace recorded;

namespace
{
   // Stands in for the network: everything the server object packs is read straight into the other
   // object. All mask bits are set, so fields changed directly on the server are sent without
   // being marked first. There is no connection, so the pack and unpack code reached from here has
   // to work with a null one.
   template <class T>
   void pushUpdate(T* from, T* to)
   {
      std::vector<U8> buffer(2048, 0);
      BitStream out(buffer.data(), S32(buffer.size()));
      from->packUpdate(nullptr, 0xFFFFFFFF, &out);
      // The reading stream covers just the bytes that were written, not the whole buffer.
      const S32 size = S32(out.getPosition());
      BitStream in(buffer.data(), size);
      to->unpackUpdate(nullptr, &in);
   }
}

// Adds to the sky fixture what the clouds need before they can be made: the mounted shaders, their
// ShaderData objects and the textures. The tests make server and ghost together through pair and
// read the ghost's buffers and constants directly.
class CloudsTest : public SkyTest
{
protected:
   void SetUp() override
   {
      // Comes first because the device, dir and root used below are set up there.
      SkyTest::SetUp();
      D3DXLoader::setLibraryName(nullptr);
      D3DXLoader::bind();
      // The shaders are .hlsl sources, which cannot be compiled without this library.
      ASSERT_TRUE(D3DXLoader::isLoaded());
      device->setPixelShaderVersion(3.0f);
      shaders = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/environment/shaders");
      // Mounted before the ShaderData objects are made, since their file names start with this
      // root.
      ASSERT_TRUE(Varnok::FS::Mount("skyShaders", shaders));
      Con::evaluate("new ShaderData(BasicCloudsShader) { DXVertexShaderFile = \"skyShaders:/basicCloudsV.hlsl\";"
                    "DXPixelShaderFile = \"skyShaders:/basicCloudsP.hlsl\"; pixVersion = 2.0; };"
                    "new ShaderData(CloudLayerShader) { DXVertexShaderFile = \"skyShaders:/cloudLayerV.hlsl\";"
                    "DXPixelShaderFile = \"skyShaders:/cloudLayerP.hlsl\"; pixVersion = 2.0; };");
      // The warning texture lives where a game keeps it, below the directory textures are found from.
      std::filesystem::create_directories(dir / "core/art");
      writePng("core/art/warnmat.png", 255, 0, 255);
      writePng("cloud.png", 200, 200, 200);
      savedCwd = Varnok::FS::GetCwd();
      // Texture names in the tests are relative, so "cloud.png" is found only with the test
      // directory as the current one.
      Varnok::FS::SetCwd(Varnok::Path((root + ":/").c_str()));
   }
   void TearDown() override
   {
      // The objects go before the shaders they draw with, and those before the file system they
      // were loaded from. The test on the pointer skips objects that are already deleted.
      for (SimObjectPtr<SceneObject>& made : objects)
         if (made)
            made->deleteObject();
      objects.clear();
      Varnok::FS::SetCwd(savedCwd);
      Con::evaluate("BasicCloudsShader.delete(); CloudLayerShader.delete();");
      // TearDown also runs when SetUp stopped at a failed assertion, and then the shaders may not
      // have been mounted.
      if (shaders)
      {
         if (shaders->getChangeNotifier())
            shaders->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(shaders);
      }
      SkyTest::TearDown();
   }

   /// A server object of the class and fields, and its client ghost (null when the ghost's add fails).
   template <class T>
   std::pair<T*, T*> pair(const char* cls, const std::string& fields)
   {
      // The number gives every object its own name for the lookup below. The counter exists once
      // per T, and cls in the name keeps the two classes apart.
      static U32 sCounter = 0;
      const std::string name = std::string("Test") + cls + std::to_string(++sCounter);
      Con::evaluate(("new " + std::string(cls) + "(" + name + ") { " + fields + " };").c_str());
      T* server = nullptr;
      // The script call gives no pointer back, so the object is found again by its name.
      Sim::findObject(name.c_str(), server);
      EXPECT_NE(server, nullptr);
      if (!server)
         return {nullptr, nullptr};
      objects.push_back(server);
      auto* ghost = new T;
      static U32 sIndex = 900;
      // The order matters: registering runs onAdd, which has to see a ghost that already holds the
      // server's values.
      ghost->markAsGhost(++sIndex);
      pushUpdate(server, ghost);
      if (!ghost->registerObject())
      {
         // An object that failed to register is still owned here, so it is deleted directly. The
         // server object stays listed for TearDown.
         delete ghost;
         return {server, nullptr};
      }
      objects.push_back(ghost);
      return {server, ghost};
   }

   // Takes a plain function pointer, so a lambda without captures can cast to the concrete class
   // and call its renderObject.
   std::vector<std::string> drawCalls(SceneObject* object, void (*render)(SceneObject*, SceneState*),
                                      SceneState* state)
   {
      // Throws away what was recorded so far, so that the returned list holds just this draw.
      // Rendering sits between beginScene and endScene because Direct3D 9 accepts draw calls only
      // there.
      RecordingSession::get().takeCalls();
      EXPECT_TRUE(device->beginScene());
      render(object, state);
      device->endScene();
      return RecordingSession::get().takeCalls();
   }

   Varnok::FS::FileSystemRef shaders;
   Varnok::Path savedCwd;
   // These pointers do not own the objects; they let TearDown delete what is still alive.
   std::vector<SimObjectPtr<SceneObject>> objects;
};

TEST_F(CloudsTest, TheDomeAndItsIndicesMatchNumpy)
{
   // Three different heights show that each layer's buffer is built from its own.
   auto [server, ghost] = pair<BasicClouds>("BasicClouds", "height[0] = 4; height[1] = 2.5; height[2] = 1;");
   ASSERT_NE(ghost, nullptr);
   const F32 heights[3] = {4.0f, 2.5f, 1.0f};
   for (U32 layer = 0; layer < 3; ++layer)
   {
      const std::vector<BasicClouds::Vertex> verts = records<BasicClouds::Vertex>(ghost->vertexBuffers[layer]);
      // The dome is a grid of 50 by 50 vertices, and the reference gives five numbers for each:
      // position and texture coordinates.
      ASSERT_EQ(verts.size(), 2500u);
      const std::vector<double> want = referenceNumbers("dome " + std::to_string(heights[layer]));
      ASSERT_EQ(want.size(), 2500u * 5);
      for (U32 i = 0; i < 2500; ++i)
      {
         const F32 got[5] = {verts[i].point.x, verts[i].point.y, verts[i].point.z, verts[i].texCoord.x,
                             verts[i].texCoord.y};
         for (U32 k = 0; k < 5; ++k)
            ASSERT_NEAR(got[k], want[5 * i + k], 2e-5) << layer << " " << i << " " << k;
      }
      // The dome's shape: near the middle 0.4497 x height, -0.394 x height in the corners.
      EXPECT_NEAR(verts[0].point.z, -0.3944f * heights[layer], 1e-3);
      // Row 24 and column 24 are beside the middle, not on it: with 50 vertices a side there is
      // none at the centre. Hence the wider tolerance.
      EXPECT_NEAR(verts[24 * 50 + 24].point.z, 0.4497f * heights[layer], 2e-3 * heights[layer]);
   }
   // On the circle of radius 16 the dome crosses -0.01 x height.
   const Point3F rim = CloudDome::point(49, 24, 3.0f);
   EXPECT_NEAR(CloudDome::point(49, 24, 3.0f).x, 16.0f, 1e-5);
   // Row 24 lies slightly off the axis, so y is not quite 0 and is part of the formula. With y = 0
   // the cosines cancel and -0.01 x 3 = -0.03 remains.
   EXPECT_NEAR(rim.z, (std::cos(std::sqrt(1.0f + rim.y * rim.y / 256.0f)) - std::cos(1.0f) - 0.01f) * 3.0f, 1e-5);
   const std::vector<U16> indices = indexRecords(ghost->primBuffer);
   // 49 x 49 squares of two triangles with three indices each make 14406.
   ASSERT_EQ(indices.size(), 14406u);
   const std::vector<std::string> line = referenceLines("indices\n");
   ASSERT_EQ(line.size(), 1u);
   std::istringstream in(line[0]);
   for (U32 i = 0; i < indices.size(); ++i)
   {
      U32 want = 0;
      in >> want;
      ASSERT_EQ(indices[i], want) << i;
   }
   // Three floats for the position and two for the texture coordinates, without padding.
   EXPECT_EQ(sizeof(BasicClouds::Vertex), 20u);
}

TEST_F(CloudsTest, BasicCloudsSetTheirConstantsPerLayerAndSkipDisabledOnes)
{
   // The three layers cover the three cases: a texture that loads, one that is missing, and a
   // layer turned off.
   auto [server, ghost] = pair<BasicClouds>(
      "BasicClouds", "texture[0] = \"cloud.png\"; texture[1] = \"missing.png\"; layerEnabled[2] = 0; "
                     "texDirection[0] = \"0.6 0.8\"; texSpeed[0] = 0.5; texScale[1] = 3;");
   ASSERT_NE(ghost, nullptr);
   EXPECT_FALSE(ghost->textures[0].isNull());
   ASSERT_FALSE(ghost->textures[1].isNull()) << "a texture that does not load shows the warning texture";
   EXPECT_NE(String(ghost->textures[1]->mPath).find("warnmat"), -1);
   EXPECT_TRUE(ghost->textures[2].isNull()) << "a disabled layer holds no texture";
   EXPECT_FALSE(ghost->vertexBuffers[2].isNull()) << "but keeps its buffer";

   // Drawing needs a scene state, and the diffuse pass is the ordinary one.
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   const std::vector<std::string> calls = drawCalls(
      ghost, [](SceneObject* o, SceneState* s) { static_cast<BasicClouds*>(o)->renderObject(nullptr, s, nullptr); },
      state.get());
   U32 draws = 0;
   for (const std::string& call : calls)
      if (call.rfind("DrawIndexedPrimitive", 0) == 0)
      {
         // All 2500 vertices and 49 x 49 x 2 = 4802 triangles are drawn by one call per layer.
         EXPECT_EQ(call, "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 2500, 0, 4802)");
         ++draws;
      }
   EXPECT_EQ(draws, 2u);
   const std::vector<Registers> atDraws = registersAtDraws(calls);
   ASSERT_EQ(atDraws.size(), 2u);
   // The registers are asked for by constant, since where the shader compiler puts them is not
   // fixed.
   const U32 scale = registerOf(ghost->texScaleSC), direction = registerOf(ghost->texDirectionSC),
             offset = registerOf(ghost->texOffsetSC), time = registerOf(ghost->accumTimeSC);
   // Read after the draw, so the test relies on simulation time standing still in between.
   const F32 seconds = F32(Sim::getCurrentTime()) / 1000.0f;
   for (U32 layer = 0; layer < 2; ++layer)
   {
      const Registers& r = atDraws[layer];
      EXPECT_FLOAT_EQ(r.at(scale)[0], ghost->texScale[layer]) << layer;
      // Direction and speed reach the shader as one product: for layer 0 that is 0.6 x 0.5 = 0.3
      // and 0.8 x 0.5 = 0.4.
      EXPECT_FLOAT_EQ(r.at(direction)[0], ghost->texDirection[layer].x * ghost->texSpeed[layer]) << layer;
      EXPECT_FLOAT_EQ(r.at(direction)[1], ghost->texDirection[layer].y * ghost->texSpeed[layer]) << layer;
      EXPECT_FLOAT_EQ(r.at(offset)[0], 0.5f) << layer;
      EXPECT_FLOAT_EQ(r.at(time)[0], seconds) << layer;
   }
   EXPECT_FLOAT_EQ(atDraws[0].at(direction)[1], 0.4f);
   EXPECT_FLOAT_EQ(atDraws[1].at(scale)[0], 3.0f);

   // With every layer off nothing is submitted (the state is not even remembered).
   for (bool& enabled : ghost->layerEnabled)
      enabled = false;
   gClientSceneGraph->resetRenderPassStack();
   // The flags were changed on the ghost itself, so this needs no update from the server to take
   // effect.
   EXPECT_FALSE(ghost->prepRenderImage(state.get(), 1, 0, false));
}

TEST_F(CloudsTest, AMissingShaderFailsTheAdd)
{
   for (const char* cls : {"BasicClouds", "CloudLayer"})
   {
      // Both shaders go in each round, so neither class can find its own.
      Con::evaluate("BasicCloudsShader.delete(); CloudLayerShader.delete();");
      // Begins after the deletions, so their console output is not mixed with the errors checked
      // below.
      ConsoleCapture capture;
      // The template argument has to agree with the class name, because pair looks the server
      // object up as a T. The cast brings both results to one type.
      SceneObject* ghost = std::string(cls) == "BasicClouds" ? pair<BasicClouds>(cls, "").second
                                                             : static_cast<SceneObject*>(pair<CloudLayer>(cls, "").second);
      EXPECT_EQ(ghost, nullptr) << cls;
      // Has to stop the test when the list is empty, because back() may not be called on an empty
      // list.
      ASSERT_FALSE(capture.errors().empty()) << cls;
      // The server object is made without trouble; it is the ghost that looks for the shader, so
      // its message is the last one.
      EXPECT_EQ(capture.errors().back(), std::string(cls) + "::onAdd - could not find " + cls + "Shader");
   }
}

TEST_F(CloudsTest, CloudLayerFramesMatchNumpy)
{
   auto [server, ghost] = pair<CloudLayer>("CloudLayer", "texture = \"cloud.png\"; height = 2;");
   ASSERT_NE(ghost, nullptr);
   // Fourteen floats of four bytes: position, normal, binormal, tangent and texture coordinates.
   EXPECT_EQ(sizeof(CloudLayer::Vertex), 56u);
   const std::vector<CloudLayer::Vertex> verts = records<CloudLayer::Vertex>(ghost->vertexBuffer);
   ASSERT_EQ(verts.size(), 2500u);
   const std::vector<double> want = referenceNumbers("frames 2");
   ASSERT_EQ(want.size(), 2500u * 14);
   for (U32 i = 0; i < 2500; ++i)
   {
      const CloudLayer::Vertex& v = verts[i];
      // The order has to be that of the reference's columns, with the binormal before the tangent.
      const F32 got[14] = {v.point.x,    v.point.y,    v.point.z,    v.normal.x,  v.normal.y,  v.normal.z,  v.binormal.x,
                           v.binormal.y, v.binormal.z, v.tangent.x, v.tangent.y, v.tangent.z, v.texCoord.x, v.texCoord.y};
      for (U32 k = 0; k < 14; ++k)
         ASSERT_NEAR(got[k], want[14 * i + k], 1e-4) << i << " " << k;
   }
   // The same count as for the basic clouds, since both use a grid of 50 by 50.
   EXPECT_EQ(indexRecords(ghost->primBuffer).size(), 14406u);
}

TEST_F(CloudsTest, CloudLayerScrollsInDiffusePassesByTheWind)
{
   struct Case
   {
      F32 windSpeed;
      F32 factor;
   } cases[] = {{1.0f, 1.0f}, {0.0f, 0.0f}, {-1.0f, -1.0f}, {2.5f, 2.5f}};
   for (const Case& c : cases)
   {
      // Every case gets a new pair, because the offsets add up from call to call and have to start
      // at 0.
      auto [server, ghost] = pair<CloudLayer>("CloudLayer", "texture = \"cloud.png\"; windSpeed = " +
                                                                std::to_string(c.windSpeed) + ";");
      ASSERT_NE(ghost, nullptr);
      ghost->lastTime = 1000;
      std::unique_ptr<SceneState> reflect(gClientSceneGraph->createSceneState(SceneState::ReflectPass, false));
      std::unique_ptr<SceneState> diffuse(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      const U32 now = Sim::getCurrentTime();
      ghost->prepRenderImage(reflect.get(), 1, 0, false);
      EXPECT_EQ(ghost->texOffsets[0], Point2F(0, 0)) << "a reflection does not scroll";
      // In unsigned arithmetic now - lastTime is 2000 even when now is smaller than that and this
      // wraps around.
      ghost->lastTime = now - 2000;
      ghost->prepRenderImage(diffuse.get(), 2, 0, false);
      // Two seconds: direction x speed x 2 x wind speed.
      EXPECT_NEAR(ghost->texOffsets[0].x, 1.0f * 0.005f * 2.0f * c.factor, 1e-6);
      EXPECT_NEAR(ghost->texOffsets[1].y, 1.0f * 0.005f * 2.0f * c.factor, 1e-6);
      EXPECT_NEAR(ghost->texOffsets[2].x, 0.5f * 0.005f * 2.0f * c.factor, 1e-6);
      // The time is moved up to now, so the next diffuse pass adds only what has passed since this
      // one.
      EXPECT_EQ(ghost->lastTime, now);
   }
}

TEST_F(CloudsTest, CloudLayerCoverageAndReloads)
{
   auto [server, ghost] = pair<CloudLayer>("CloudLayer", "texture = \"cloud.png\"; coverage = 0;");
   ASSERT_NE(ghost, nullptr);
   EXPECT_TRUE(ghost->cloudTexture.isNull());
   std::unique_ptr<SceneState> diffuse(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   // An arbitrary mark: it would be replaced by the current time if the layer scrolled.
   ghost->lastTime = 5;
   ghost->prepRenderImage(diffuse.get(), 1, 0, false);
   EXPECT_EQ(ghost->lastTime, 5u) << "no coverage, no scroll";

   // Covers turning the layer off and on again and changing the coverage while it is on. A
   // negative coverage counts as none.
   struct Step
   {
      F32 coverage;
      bool textured;
   } steps[] = {{0.5f, true}, {0.0f, false}, {-1.0f, false}, {0.5f, true}, {0.8f, true}};
   for (const Step& s : steps)
   {
      server->coverage = s.coverage;
      pushUpdate(server, ghost);
      // The texture is dropped when the coverage goes to zero or below and loaded again once it is
      // positive.
      EXPECT_EQ(!ghost->cloudTexture.isNull(), s.textured) << s.coverage;
   }

   // A height change rebuilds the mesh; a scale change alone does not.
   GFXVertexBuffer* before = ghost->vertexBuffer.getPointer();
   server->texScale[1] = 4.0f;
   pushUpdate(server, ghost);
   EXPECT_EQ(ghost->vertexBuffer.getPointer(), before);
   EXPECT_FLOAT_EQ(ghost->texScale[1], 4.0f);
   server->height = 6.0f;
   pushUpdate(server, ghost);
   // Judged by the vertices themselves: the corner is now at -0.3944 x 6, about -2.366.
   EXPECT_NEAR(records<CloudLayer::Vertex>(ghost->vertexBuffer)[0].point.z, -0.3944f * 6.0f, 1e-3);

   // The base colour travels as bytes.
   server->baseColor.set(0.1f, 0.5f, 1.0f, 0.25f);
   pushUpdate(server, ghost);
   // 0.1 x 255 = 25.5 is rounded up to 26, and 0.25 x 255 = 63.75 to 64, so a colour can arrive
   // slightly different from what the server holds.
   EXPECT_FLOAT_EQ(ghost->baseColor.red, 26.0f / 255.0f);
   EXPECT_FLOAT_EQ(ghost->baseColor.alpha, 64.0f / 255.0f);
}

TEST_F(CloudsTest, CloudLayerDrawsOnceAndNeverSetsTheEyePosition)
{
   auto [server, ghost] = pair<CloudLayer>("CloudLayer", "texture = \"cloud.png\";");
   ASSERT_NE(ghost, nullptr);
   std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
   const std::vector<std::string> calls = drawCalls(
      ghost, [](SceneObject* o, SceneState* s) { static_cast<CloudLayer*>(o)->renderObject(nullptr, s, nullptr); },
      state.get());
   U32 draws = 0;
   // The whole call is compared, so a draw with other counts is not included here; the number of
   // register sets below would still show it.
   for (const std::string& call : calls)
      draws += call == "DrawIndexedPrimitive(TRIANGLELIST, 0, 0, 2500, 0, 4802)";
   EXPECT_EQ(draws, 1u);
   const std::vector<Registers> atDraws = registersAtDraws(calls);
   ASSERT_EQ(atDraws.size(), 1u);
   const Registers& r = atDraws[0];
   // The constant buffer goes up whole; the eye position in it keeps the buffer's mark of a value never set.
   const U32 eye = registerOf(ghost->eyePosWorldSC);
   // Makes sure that the register was uploaded at all, since at() throws for one that was not.
   ASSERT_EQ(r.count(eye), 1u);
   for (U32 k = 0; k < 3; ++k)
      EXPECT_TRUE(std::isnan(r.at(eye)[k])) << "the eye position is never set";
   // The scales of the three layers share one register, with the third in its z component.
   EXPECT_FLOAT_EQ(r.at(registerOf(ghost->texScaleSC))[2], 1.0f);
   EXPECT_FLOAT_EQ(r.at(registerOf(ghost->texOffsetSC[2]))[0], ghost->texOffsets[2].x);
   EXPECT_FALSE(ghost->cloudTexture.isNull());
}

TEST_F(CloudsTest, CloudLayerIsLitByTheSunOfTheLightManager)
{
   TestLightManager manager("Cloud Test Lighting", "CTLM");
   ASSERT_TRUE(gClientSceneGraph->setLightManager(&manager));
   std::unique_ptr<LightInfo> sun(LightManager::createLightInfo());
   sun->type = LightInfo::Vector;
   sun->setDirection(Point3F(0.6f, 0.0f, -0.8f));
   sun->color.set(0.9f, 0.7f, 0.5f, 1.0f);
   sun->ambient.set(0.1f, 0.2f, 0.3f, 1.0f);
   // The manager is given a plain pointer and sun keeps the ownership, so the light has to stay
   // alive while it is set.
   manager.setSpecialLight(0, sun.get());

   auto [server, ghost] = pair<CloudLayer>("CloudLayer", "texture = \"cloud.png\";");
   ASSERT_NE(ghost, nullptr);
   // The fixture's shaders take the direction in the vertex stage and both colours in the pixel stage.
   struct AtDraw
   {
      Registers vertex, pixel;
   };
   // Makes a new state and draws again on every call, so the light in force at that moment is the
   // one that is seen.
   auto sunAtDraw = [&]() {
      std::unique_ptr<SceneState> state(gClientSceneGraph->createSceneState(SceneState::DiffusePass, false));
      const std::vector<std::string> calls = drawCalls(
         ghost, [](SceneObject* o, SceneState* s) { static_cast<CloudLayer*>(o)->renderObject(nullptr, s, nullptr); },
         state.get());
      const std::vector<Registers> vertex = registersAtDraws(calls), pixel = registersAtDraws(calls, true);
      // These do not stop at a failure because the fatal checks cannot be used where a value is
      // returned. An empty set is handed back instead, and expectSun then fails on it.
      EXPECT_EQ(vertex.size(), 1u);
      EXPECT_EQ(pixel.size(), 1u);
      return AtDraw{vertex.empty() ? Registers() : vertex[0], pixel.empty() ? Registers() : pixel[0]};
   };
   struct Expected
   {
      ColorF ambient, color;
      Point3F direction;
   };
   auto expectSun = [&](const AtDraw& r, const Expected& want, const char* which) {
      const U32 ambient = registerOf(ghost->ambientColorSC, true), color = registerOf(ghost->sunColorSC, true),
                direction = registerOf(ghost->sunVecSC);
      // Checked before the values are read, as at() would throw for a missing register. A failure
      // here leaves the lambda, not the whole test.
      ASSERT_TRUE(r.pixel.count(ambient) && r.pixel.count(color) && r.vertex.count(direction)) << which;
      const F32 wantAmbient[3] = {want.ambient.red, want.ambient.green, want.ambient.blue};
      const F32 wantColor[3] = {want.color.red, want.color.green, want.color.blue};
      for (U32 k = 0; k < 3; ++k)
      {
         EXPECT_FLOAT_EQ(r.pixel.at(ambient)[k], wantAmbient[k]) << which << " ambient " << k;
         EXPECT_FLOAT_EQ(r.pixel.at(color)[k], wantColor[k]) << which << " colour " << k;
         EXPECT_NEAR(r.vertex.at(direction)[k], want.direction[k], 1e-6) << which << " direction " << k;
      }
   };
   // The direction has length 1 already, as 0.36 + 0.64 = 1, so normalising it on the way would
   // change nothing.
   expectSun(sunAtDraw(), {ColorF(0.1f, 0.2f, 0.3f), ColorF(0.9f, 0.7f, 0.5f), Point3F(0.6f, 0.0f, -0.8f)}, "sun");

   // Without a sun the manager's own light, made when first asked for, stands in.
   manager.setSpecialLight(0, nullptr);
   const AtDraw fallback = sunAtDraw();
   // The second argument asks for the slot as it is, without a replacement, which confirms that
   // the sun is really gone.
   ASSERT_EQ(manager.getSpecialLight(0, false), nullptr);
   LightInfo* standIn = manager.getDefaultLight();
   ASSERT_NE(standIn, nullptr);
   // The light's direction is column 1 of its transform.
   expectSun(fallback, {standIn->ambient, standIn->color, standIn->transform.getColumn3F(1)}, "default light");
   EXPECT_NE(standIn, sun.get());

   // The manager is local to this test, so the scene graph has to let go of it before it is
   // destroyed; otherwise it would keep a dangling pointer.
   manager.deactivate();
   gClientSceneGraph->forgetLightManager(&manager);
}
