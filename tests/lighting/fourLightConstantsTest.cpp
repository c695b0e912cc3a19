// The four-light shader constants, set through a shader compiled on the recording back end and read back
// from the device's pixel-shader registers, against the numpy reference.
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "core/volume.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "testLightManager.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace
{
   // The macro must expand to a string literal, because it is joined to the path at compile time.
   // The fixture runs the script with the argument "consts".
   const char* const Reference = SKELMORE_TEST_SOURCE_DIR "/lighting/lightReference.py";

   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   /// The constants in the order the reference prints them, with the registers each one spans.
   struct Constant
   {
      const char* name;
      U32 registers;
   };
   // The position in this table is also the index into handles, so moving or inserting an entry
   // changes the indexes used in update and in the ambient test. The registers add up to 3 + 4 + 1
   // + 3 + 1 + 1 = 13, which makes 52 floats in each comparison.
   const Constant Constants[] = {{"$inLightPos", 3},     {"$inLightColor", 4},     {"$inLightInvRadiusSq", 1},
                                 {"$inLightSpotDir", 3}, {"$inLightSpotAngle", 1}, {"$ambient", 1}};

   // One row feeds both sides: make builds the engine's light from it and expected prints it for
   // the script. Rows are brace-initialised, so the order of the fields matters.
   struct TestLight
   {
      LightInfo::Type type;
      ColorF color;
      F32 brightness;
      Point3F position;
      Point3F direction;
      F32 range;
      F32 outerConeAngle;
      ColorF ambient;
   };

   class FourLightConstantsTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         session().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         ASSERT_TRUE(D3DXLoader::isLoaded());
         device = D3D9TestDevice::createRecording();
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(3.0f);
         fs = Platform::FS::createNativeFS(SKELMORE_TEST_SOURCE_DIR "/lighting/shaders");
         // The root has to be mounted before the shader's init, whose two paths start with it.
         Varnok::FS::Mount("lightShaders", fs);

         shader = device->createShader();
         ASSERT_TRUE(shader->init(Varnok::Path("lightShaders:/fourLightsV.hlsl"),
                                  Varnok::Path("lightShaders:/fourLightsP.hlsl"), 3.0f, Vector<GFXShaderMacro>()));
         buffer = shader->allocConstBuffer();
         // From here on handles[i] belongs to Constants[i]. A constant that the shader does not
         // offer ends the setup with its name in the message.
         for (const Constant& constant : Constants)
         {
            handles.push_back(shader->getShaderConstHandle(constant.name));
            ASSERT_TRUE(handles.back()->isValid()) << constant.name;
         }
         // The result is thrown away on purpose: taking the calls empties the log, so a test sees
         // just what was called after the setup.
         session().takeCalls();
      }

      void TearDown() override
      {
         // The buffer and the shader are let go before the device that made them, and the live
         // objects are counted after all three are gone, or the count would include objects still
         // in use.
         buffer = nullptr;
         shader = nullptr;
         delete device;
         if (fs->getChangeNotifier())
            fs->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(fs);
         EXPECT_EQ(session().liveObjects(), 0u) << "every Direct3D object made was released";
         session().reset();
      }

      /// Sets the constants from the light slots through the given handles and uploads them.
      void update(LightInfo* const* slots, const std::vector<GFXShaderConstHandle*>& through)
      {
         // The parameters do not follow the order of Constants: the ambient handle, index 5, goes
         // third, ahead of the inverse squared radius, the spot direction and the spot angle.
         LightManager::update4LightConsts(slots, through[0], through[1], through[5], through[2], through[3], through[4],
                                          buffer);
         device->setShaderConstBufferInternal(buffer);
      }

      /// The uploaded registers of the constants, in the reference's order.
      std::vector<F32> uploaded()
      {
         const std::vector<F32>& registers = static_cast<RecordingDevice9*>(device->getDevice())->getPixelConstantsF();
         std::vector<F32> out;
         for (size_t i = 0; i < handles.size(); ++i)
         {
            // Offsets are in bytes and a register is four floats, or 16 bytes: an offset of 48 is
            // register 3, whose floats start at index 12 of the flat array.
            const U32 first = static_cast<GFXD3D9ShaderConstHandle*>(handles[i])->mPixelHandle.offset / 16;
            for (U32 r = 0; r < Constants[i].registers * 4; ++r)
               out.push_back(registers.at(first * 4 + r));
         }
         return out;
      }

      /// The reference's registers for the lights (only the first four are read).
      static std::vector<double> expected(const std::vector<TestLight>& lights)
      {
         std::ostringstream input;
         // Nine significant digits bring any float back unchanged, so the script computes from the
         // same values as the engine.
         input.precision(9);
         for (const TestLight& l : lights)
            input << "light " << S32(l.type) << ' ' << l.color.red << ' ' << l.color.green << ' ' << l.color.blue << ' '
                  << l.color.alpha << ' ' << l.brightness << ' ' << l.position.x << ' ' << l.position.y << ' '
                  << l.position.z << ' ' << l.direction.x << ' ' << l.direction.y << ' ' << l.direction.z << ' '
                  << l.range << ' ' << l.outerConeAngle << ' ' << l.ambient.red << ' ' << l.ambient.green << ' '
                  << l.ambient.blue << ' ' << l.ambient.alpha << '\n';
         // ASSERT cannot be used in a function that returns a value, so a failing script is only
         // recorded here. If its numbers are missing, the size check in the test stops the
         // comparison.
         const ToolResult result = runTool({"/usr/bin/python3", Reference, "consts"}, input.str());
         EXPECT_EQ(result.exitCode, 0);
         std::istringstream numbers(result.output);
         std::vector<double> out;
         double value;
         while (numbers >> value)
            out.push_back(value);
         return out;
      }

      /// The logged calls so far that hold the piece, the log emptied.
      static std::vector<std::string> callsWith(const std::string& piece)
      {
         std::vector<std::string> out;
         for (const std::string& call : session().takeCalls())
            if (call.find(piece) != std::string::npos)
               out.push_back(call);
         return out;
      }

      // The fixture owns the light, and the returned pointer holds until lights is cleared or the
      // fixture ends. Only the x of the range is set; y and z keep their defaults.
      LightInfo* make(const TestLight& l)
      {
         lights.emplace_back(LightManager::createLightInfo());
         LightInfo* light = lights.back().get();
         light->type = l.type;
         light->color = l.color;
         light->brightness = l.brightness;
         light->setDirection(l.direction);
         light->setPosition(l.position);
         light->range.x = l.range;
         light->outerConeAngle = l.outerConeAngle;
         light->ambient = l.ambient;
         return light;
      }

      Varnok::FS::FileSystemRef fs;
      D3D9TestDevice* device = nullptr;
      GFXShaderRef shader;
      GFXShaderConstBufferRef buffer;
      std::vector<GFXShaderConstHandle*> handles;
      std::vector<std::unique_ptr<LightInfo>> lights;
   };
}

TEST_F(FourLightConstantsTest, RegistersMatchTheReferenceForNoneToFourLights)
{
   // There are five rows for four shader slots, so in the first round the fifth light must leave
   // the registers as the first four set them.
   const std::vector<TestLight> all = {
      {LightInfo::Point, ColorF(1.0f, 0.5f, 0.25f, 1.0f), 2.0f, Point3F(1, 2, 3), Point3F(0, 0, -1), 10.0f, 90.0f,
       ColorF(0.1f, 0.2f, 0.3f, 0.5f)},
      {LightInfo::Spot, ColorF(0.2f, 0.4f, 0.6f, 0.8f), 1.5f, Point3F(-4, 5, -6), Point3F(1, 1, -1), 25.0f, 60.0f,
       ColorF(0.9f, 0.9f, 0.9f, 1.0f)},
      {LightInfo::Spot, ColorF(1.0f, 1.0f, 1.0f, 1.0f), 0.5f, Point3F(100, -200, 50), Point3F(0, 1, 0), 0.5f, 170.0f,
       ColorF(0, 0, 0, 1)},
      // Range 0: the inverse squared radius is the largest finite float.
      {LightInfo::Point, ColorF(0.3f, 0.6f, 0.9f, 1.0f), 1.0f, Point3F(7, 8, 9), Point3F(-1, 0, 0), 0.0f, 90.0f,
       ColorF(0, 0, 0, 1)},
      {LightInfo::Spot, ColorF(1.0f, 0.0f, 0.0f, 1.0f), 3.0f, Point3F(0, 0, 0), Point3F(0, 0, 1), 4.0f, 30.0f,
       ColorF(0, 0, 0, 1)},
   };

   // From four lights down to none, so that every call must clear what the one before left.
   for (int count = 5; count >= 0; --count)
   {
      // This deletes the lights of the round before. The array that pointed to them went out of
      // scope with that round.
      lights.clear();
      LightInfo* slots[8] = {};
      std::vector<TestLight> used(all.begin(), all.begin() + count);
      for (int i = 0; i < count; ++i)
         slots[i] = make(all[i]);

      update(slots, handles);
      const std::vector<F32> got = uploaded();
      const std::vector<double> want = expected(used);
      // The loop below indexes want by the size of got, so a difference in length has to end the
      // test here.
      ASSERT_EQ(got.size(), want.size());
      for (size_t i = 0; i < got.size(); ++i)
      {
         EXPECT_TRUE(std::isfinite(got[i])) << "register value " << i << " with " << count << " lights";
         // A reference value at or above the largest float must come out as exactly FLT_MAX. Other
         // values get a tolerance of 1e-5 up to magnitude 1 and a relative one above it: for -200
         // it is 0.002.
         if (want[i] >= double(FLT_MAX))
            EXPECT_EQ(got[i], FLT_MAX) << "value " << i << " with " << count << " lights";
         else
            EXPECT_NEAR(got[i], want[i], 1e-5 * std::max(1.0, std::abs(want[i])))
               << "value " << i << " with " << count << " lights";
      }
   }
}

TEST_F(FourLightConstantsTest, InvalidHandlesSetNothing)
{
   TestLight spot = {LightInfo::Spot, ColorF(1.0f, 1.0f, 1.0f, 1.0f),  1.0f, Point3F(1, 2, 3), Point3F(0, 1, 0), 5.0f,
                     45.0f,           ColorF(0.25f, 0.5f, 0.75f, 1.0f)};
   LightInfo* slots[8] = {make(spot)};
   GFXShaderConstHandle* missing = shader->getShaderConstHandle("$noSuchConstant");
   ASSERT_FALSE(missing->isValid());

   // Six entries are needed because update reads as far as index 5.
   const std::vector<GFXShaderConstHandle*> none(6, missing);
   update(slots, none);
   EXPECT_TRUE(callsWith("ShaderConstant").empty()) << "nothing to upload";

   // Only the ambient handle is valid: only the ambient register is sent.
   std::vector<GFXShaderConstHandle*> ambientOnly = none;
   ambientOnly[5] = handles[5];
   update(slots, ambientOnly);
   const std::vector<std::string> sent = callsWith("ShaderConstant");
   const U32 ambientRegister = static_cast<GFXD3D9ShaderConstHandle*>(handles[5])->mPixelHandle.offset / 16;
   // Comparing the whole list also proves that there was a single call. With the ambient constant
   // at byte offset 192, the text would begin with register 12, followed by a count of one
   // register and the spot's ambient colour.
   EXPECT_EQ(sent, std::vector<std::string>{"SetPixelShaderConstantF(" + std::to_string(ambientRegister) +
                                            ", 1, 0.25 0.5 0.75 1)"});

   // Null handles are as good as invalid ones.
   const std::vector<GFXShaderConstHandle*> nulls(6, nullptr);
   // The buffer still holds the ambient colour uploaded in the step before, and it must not be
   // sent a second time.
   update(slots, nulls);
   EXPECT_TRUE(callsWith("ShaderConstant").empty());
}
