// The constants a post effect uploads, read back from the recording back end's constant calls: the frame
// matrices, the sun's screen position and the quad's eye rays against numpy, the sizes and texel
// parameters of an input, the fog, and constants scripts set as text (a float4[4] from tab-separated
// units, and numbers the text leaves out).
#include "../../lighting/testLightManager.h"
#include "gfx/gfxTextureProfile.h"
#include "postFxFixture.h"
#include "support/runTool.h"

#include <map>

using namespace postFxTest;

namespace
{
   // The macro and the rest are joined as adjacent literals, so SKELMORE_TEST_SOURCE_DIR has to be
   // a string literal itself.
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/sceneGraph/postFx/postFxReference.py";

   // Runs one effect on a 64 x 32 input and reads the constants back from the recorded device
   // calls. A test changes some state, calls run(), then asks constant() for the registers of a
   // name.
   class PostEffectConstantsTest : public PostFxTest
   {
   protected:
      void SetUp() override
      {
         PostFxTest::SetUp();
         // A skip in the base setup only returns from that function, so it has to be asked for
         // here before anything that needs the device is made.
         if (IsSkipped())
            return;
         Con::evaluate("new PostEffect(Consts) { shader = \"PfxTest_constants\"; requirements = \"None\";"
                       " texture[0] = \"$inTex\"; };");
         fx = effect("Consts");
         ASSERT_NE(fx, nullptr);
         input = GFXTexHandle(64, 32, GFXFormatR8G8B8A8, &GFXDefaultRenderTargetProfile, "input");
      }
      // Also runs after a skipped setup, when the input was never made. The texture is let go
      // before the base class takes its own state down, and the global scene graph that the fog
      // test replaces is put back.
      void TearDown() override
      {
         input = nullptr;
         gClientSceneGraph = mSavedClient;
         PostFxTest::TearDown();
      }

      /// One process with the state (none for null); the calls it made.
      std::vector<std::string> run(const SceneState* state, const RectI* viewport = nullptr)
      {
         // Throws away the calls recorded so far, so the result holds those of this one process
         // only.
         session().takeCalls();
         // A copy of the handle goes in, so whatever process does with it, the next run starts
         // from the same input.
         GFXTexHandle chain = input;
         fx->process(state, chain, viewport);
         return session().takeCalls();
      }

      /// The four floats of each register of a constant, concatenated.
      std::vector<F32> constant(const std::vector<std::string>& calls, const char* name, U32 registers = 1)
      {
         // A register that was not uploaded adds nothing, so the result is then shorter than asked
         // for and the size check in expectNear fails.
         std::vector<F32> all;
         const U32 first = registerOf(fx, name);
         for (U32 r = 0; r < registers; ++r)
         {
            const std::vector<F32> values = uploaded(calls, first + r);
            all.insert(all.end(), values.begin(), values.end());
         }
         return all;
      }

      PostEffect* fx = nullptr;
      GFXTexHandle input;
      SceneGraph* mSavedClient = gClientSceneGraph;
   };

   // Nine significant digits are enough to bring any 32-bit float back exactly, so the reference
   // works on the same values as the engine.
   std::string numbers(const MatrixF& m)
   {
      std::ostringstream out;
      out.precision(9);
      for (int i = 0; i < 16; ++i)
         out << m[i] << ' ';
      return out.str();
   }

   // The tolerance is absolute up to a magnitude of 1 and relative above it: with 1e-4, an
   // expected 64 may be off by 0.0064 and an expected 0.005 by 0.0001.
   void expectNear(const std::vector<F32>& actual, const std::vector<double>& expected, const char* what,
                   double tolerance = 1e-4)
   {
      ASSERT_EQ(actual.size(), expected.size()) << what;
      for (size_t i = 0; i < actual.size(); ++i)
         EXPECT_NEAR(actual[i], expected[i], tolerance * std::max(1.0, std::abs(expected[i])))
            << what << " [" << i << "]";
   }
}

TEST_F(PostEffectConstantsTest, MatricesSunAndEyeRaysAgreeWithNumpy)
{
   TestLightManager lights("PfxTestLights", "PFXTEST");
   mGraph.setLightManager(&lights);
   LightInfo* sun = LightManager::createLightInfo();
   sun->setDirection(Point3F(0.3f, 0.8f, -0.52f) / Point3F(0.3f, 0.8f, -0.52f).len());
   lights.setSpecialLight(0, sun);

   // Two frames of matrices as the 3D view records them: a perspective projection and a moved camera.
   Frustum lens;
   // The window is off centre, from -0.12 to 0.1 and from -0.08 to 0.07, so the projection has
   // off-centre terms that a symmetric one would leave at zero.
   lens.set(false, -0.12f, 0.1f, 0.07f, -0.08f, 0.1f, 500.0f, MatrixF(true));
   MatrixF projection, previousProjection;
   lens.getProjectionMatrix(projection);
   previousProjection = projection;
   previousProjection.m[0] *= 1.25f;
   MatrixF world(true), previousWorld(true);
   world.set(Point3F(0.3f, -0.2f, 0.9f));
   world.setPosition(Point3F(4.0f, -3.0f, 12.0f));
   previousWorld.set(Point3F(0.1f, 0.0f, 0.4f));
   previousWorld.setPosition(Point3F(-1.0f, 2.0f, 3.0f));

   PostEffectManager& manager = PostEffectManager::get();
   // Two frames are needed: the matrices set in the first become the previous ones of the second,
   // which matPrevScreenToWorld is checked against.
   beginFrame();
   manager.setFrameMatrices(previousWorld, previousProjection);
   endFrame();
   beginFrame();
   manager.setFrameMatrices(world, projection);

   // A scene state looking from a turned camera.
   MatrixF camera(true);
   // This camera differs from both frame matrices, so a value worked out from the wrong one of the
   // three does not match the reference.
   camera.set(Point3F(-0.2f, 0.1f, 0.7f));
   camera.setPosition(Point3F(10.0f, 20.0f, 5.0f));
   Frustum frustum;
   const F32 l = -0.1f, r = 0.1f, t = 0.075f, b = -0.075f, n = 0.1f, f = 250.0f;
   frustum.set(false, l, r, t, b, n, f, camera);
   SceneState state(nullptr, &mGraph, SceneState::DiffusePass, 0, frustum, RectI(0, 0, Width, Height), true, false);

   session().keepDraws(true);
   const std::vector<std::string> calls = run(&state);
   const std::vector<RecordingSession::Draw> draws = session().takeDraws();
   session().keepDraws(false);

   std::ostringstream request;
   request.precision(9);
   // The reference reads plain numbers by position, so this order is its input format: four
   // matrices, the camera, the six frustum values, the sun's direction and the viewport.
   request << numbers(world) << numbers(projection) << numbers(previousWorld) << numbers(previousProjection)
           << numbers(camera) << l << ' ' << r << ' ' << t << ' ' << b << ' ' << n << ' ' << f << ' '
           << sun->getDirection().x << ' ' << sun->getDirection().y << ' ' << sun->getDirection().z << " 0 0 " << Width
           << ' ' << Height << '\n';
   const ToolResult python = runTool({"/usr/bin/python3", Reference}, request.str());
   ASSERT_EQ(python.exitCode, 0);
   std::map<std::string, std::vector<double>> expected;
   std::istringstream lines(python.output);
   for (std::string line; std::getline(lines, line);)
   {
      const size_t colon = line.find(':');
      std::istringstream values(line.substr(colon + 1));
      for (double x; values >> x;)
         expected[line.substr(0, colon)].push_back(x);
   }

   // A matrix set on the device is uploaded transposed: register i holds column i of the matrix set.
   auto uploadedMatrix = [&](const char* name)
   {
      const std::vector<F32> registers = constant(calls, name, 4);
      std::vector<F32> matrix(16, 0.0f);
      // Entry 6, for example, is register 1, component 2, and goes to row 2, column 1, which is
      // index 9.
      for (size_t i = 0; i < registers.size() && i < 16; ++i)
         matrix[(i % 4) * 4 + i / 4] = registers[i];
      // An incomplete upload is returned as it is, so that the size check fails instead of
      // comparing made-up zeros.
      return registers.size() == 16 ? matrix : registers;
   };
   for (const char* name : {"matWorldToScreen", "matScreenToWorld", "matPrevScreenToWorld"})
      expectNear(uploadedMatrix((std::string("$") + name).c_str()), expected[name], name);

   std::vector<F32> sunPos = constant(calls, "$screenSunPos");
   sunPos.resize(2);
   expectNear(sunPos, expected["screenSunPos"], "screenSunPos");
   std::vector<F32> nearFar = constant(calls, "$nearFar"), invNearFar = constant(calls, "$invNearFar");
   nearFar.resize(2);
   invNearFar.resize(2);
   expectNear(nearFar, {n, f}, "nearFar");
   expectNear(invNearFar, {1.0 / n, 1.0 / f}, "invNearFar");

   ASSERT_EQ(draws.size(), 1u);
   ASSERT_EQ(draws[0].vertices.size(), 128u);
   const char* rays[] = {"rayLB", "rayLT", "rayRT", "rayRB"};
   for (int v = 0; v < 4; ++v)
   {
      F32 ray[3];
      // A vertex is 32 bytes, and the ray is its last three floats, from byte 20 on. The data is
      // raw bytes, so the floats are copied out and not read through a cast pointer.
      std::memcpy(ray, draws[0].vertices.data() + v * 32 + 20, sizeof(ray));
      expectNear(std::vector<F32>(ray, ray + 3), expected[rays[v]], rays[v], 1e-3);
   }

   // The light manager is local and the sun is owned by the test, so the slot is emptied before
   // the sun is deleted, and the graph lets go of the manager before it goes out of scope.
   lights.setSpecialLight(0, nullptr);
   lights.unregisterAllLights();
   delete sun;
   mGraph.setLightManager(nullptr);
}

TEST_F(PostEffectConstantsTest, InputSizesTexelParametersAndFog)
{
   // The runs below pass no scene state, so the global is pointed at the graph that receives the
   // fog.
   gClientSceneGraph = &mGraph;
   struct Case
   {
      F32 atmosphereHeight;
      // The expected third component. A height of 200 gives 1 / 200 = 0.005, while heights next to
      // zero, of either sign, must give 0 and not a huge inverse.
      F32 inverse;
   } cases[] = {{1e-7f, 0.0f}, {-5e-7f, 0.0f}, {200.0f, 0.005f}};
   beginFrame();
   std::vector<std::string> calls;
   for (const Case& c : cases)
   {
      SCOPED_TRACE(c.atmosphereHeight);
      SceneFogData fog;
      fog.density = 0.25f;
      fog.densityOffset = 0.5f;
      fog.atmosphereHeight = c.atmosphereHeight;
      mGraph.setFogData(fog);
      const RectI viewport(8, 4, 32, 16);
      const std::vector<std::string> now = run(nullptr, &viewport);
      // The calls are collected over the cases because an unchanged constant is not uploaded
      // again. The second case expects the same fog as the first, so its value may stand only in
      // the earlier calls.
      calls.insert(calls.end(), now.begin(), now.end());
      expectNear(constant(calls, "$fogData"), {0.25, 0.5, c.inverse}, "fogData");
   }
   // The texel centre of the viewport's corner, and the viewport's share of the 64 x 32 input.
   expectNear(constant(calls, "$rtParams0"), {8.5 / 64, 4.5 / 32, 0.5, 0.5}, "rtParams0");
   std::vector<F32> texSize = constant(calls, "$texSize0"), targetSize = constant(calls, "$targetSize");
   texSize.resize(2);
   targetSize.resize(2);
   expectNear(texSize, {64, 32}, "texSize0");
   expectNear(targetSize, {F32(Width), F32(Height)}, "targetSize of the current target");
}

TEST_F(PostEffectConstantsTest, ScriptConstantsTakeTabSeparatedUnitsAndKeepWhatTheTextLeavesOut)
{
   beginFrame();
   Con::evaluate(
      "Consts.setShaderConst(\"$userArray\", \"1 2 3 4\" TAB \"5 6 7 8\" TAB \"9 10 11 12\" TAB \"13 14 15 16\");"
      "Consts.setShaderConst(\"$userVector\", \"1 2\");");
   std::vector<std::string> calls = run(nullptr);
   expectNear(constant(calls, "$userArray", 4), {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, "four units");
   expectNear(constant(calls, "$userVector"), {1, 2, 0, 0}, "two numbers of four");

   // An unchanged text uploads nothing again; a shorter one changes only what it holds.
   Con::evaluate("Consts.setShaderConst(\"$userVector\", \"1 2\");");
   std::vector<std::string> again = run(nullptr);
   EXPECT_TRUE(uploaded(again, registerOf(fx, "$userVector")).empty());

   Con::evaluate("Consts.setShaderConst(\"$userArray\", \"0.5\" TAB \"\" TAB \"-1 -2 -3\");"
                 "Consts.setShaderConst(\"$userVector\", \"7\");");
   again = run(nullptr);
   // Added to the first run's calls, because registers that did not change are not sent again and
   // their values stand only there.
   calls.insert(calls.end(), again.begin(), again.end());
   // The first unit changes one number of register 0, the empty unit leaves 5 to 8 alone, the
   // third keeps the 12, and the missing fourth keeps 13 to 16.
   expectNear(constant(calls, "$userArray", 4), {0.5, 2, 3, 4, 5, 6, 7, 8, -1, -2, -3, 12, 13, 14, 15, 16},
              "units and numbers left out keep their values");
   expectNear(constant(calls, "$userVector"), {7, 2, 0, 0}, "one number");

   // A name the shader does not declare is kept but sets nothing.
   Con::evaluate("Consts.setShaderConst(\"$noSuchConstant\", \"3\");");
   // No calls at all also shows that the constants set earlier were left alone, since none of
   // their texts changed.
   EXPECT_EQ(callsWith(run(nullptr), "ShaderConstantF").size(), 0u);
}
