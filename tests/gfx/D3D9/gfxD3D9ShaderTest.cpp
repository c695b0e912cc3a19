// Direct3D 9 shaders on the recording back end: HLSL fixtures compiled through the helper library,
// their constants' registers and handles, uploads of dirty register ranges read from the exact calls,
// precompiled and object files made by the shader tool, and the failure lines.
#include "../../console/consoleCapture.h"
#include "../../core/fsTestSupport.h"
#include "d3d9TestDevice.h"
#include "console/console.h"
#include "core/volume.h"
#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/gfxD3D9Device.h"
#include "gfx/D3D9/gfxD3D9Shader.h"
#include "gfx/D3D9/gfxD3D9ShaderConstBuffer.h"
#include "gfx/D3D9/pc/d3dxLoader.h"
#include "gfx/D3D9/recording/recordingDevice.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace
{
   RecordingSession& session()
   {
      return RecordingSession::get();
   }

   // The files SetUp copies into the temporary directory. A fixture missing from this list cannot
   // be opened through the "shaders" mount, even if it is in the source tree.
   const char* const Fixtures[] = {"lighting.hlsl", "basicV.hlsl", "basicP.hlsl", "syntaxErrorP.hlsl",
                                   "missingIncludeV.hlsl"};

   std::string fixturePath(const char* name)
   {
      return std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/D3D9/shaders/" + name;
   }

   // Matches at the start of the call, unlike a search for a piece: rfind with position 0 can find
   // the prefix only at the very beginning.
   std::vector<std::string> callsStartingWith(const std::vector<std::string>& calls, const std::string& prefix)
   {
      std::vector<std::string> out;
      for (const std::string& call : calls)
         if (call.rfind(prefix, 0) == 0)
            out.push_back(call);
      return out;
   }

   /// Constant uploads only.
   std::vector<std::string> uploads(const std::vector<std::string>& calls)
   {
      // The piece covers vertex and pixel constants of any register type, and leaves out shader
      // creation and SetVertexShader or SetPixelShader, which lack the word "Constant".
      std::vector<std::string> out;
      for (const std::string& call : calls)
         if (call.find("ShaderConstant") != std::string::npos)
            out.push_back(call);
      return out;
   }

   /// The Location decorations of the variables whose semantic is the given one, in a disassembly.
   std::vector<std::string> locationsOf(const std::string& text, const std::string& semantic)
   {
      // Works in two passes, because a disassembly gives semantic and location on separate lines:
      // first the ids that carry the semantic, then the Location line of each id. The numbers come
      // back as text in the order the ids were found; an id without a location is left out.
      std::vector<std::string> ids, out;
      // The closing quote belongs to the marker, so "COLOR" does not also match "COLOR0".
      const std::string marker = " UserSemantic \"" + semantic + "\"";
      size_t at = 0;
      while ((at = text.find(marker, at)) != std::string::npos)
      {
         // On the first line rfind gives npos, and adding 1 wraps it round to 0, the start of the
         // text.
         const size_t lineStart = text.rfind('\n', at) + 1;
         const std::string line = text.substr(lineStart, at - lineStart);
         const size_t decorate = line.find("OpDecorateString %");
         // "OpDecorateString %" has 18 characters; stepping 17 keeps the percent sign, so the id
         // reads as it does in the Location line.
         if (decorate != std::string::npos)
            ids.push_back(line.substr(decorate + 17));
         // Moves past this match; otherwise find would return the same place forever.
         at += marker.size();
      }
      for (const std::string& id : ids)
      {
         // The space after the id stops a shorter id from matching a longer one that begins with
         // it.
         const std::string location = "OpDecorate " + id + " Location ";
         const size_t found = text.find(location);
         if (found != std::string::npos)
            out.push_back(text.substr(found + location.size(), text.find('\n', found) - found - location.size()));
      }
      return out;
   }

   // Runs each test over a recording device and a private directory mounted as "shaders". Tests
   // can therefore write compiled, damaged or disassembled files beside the sources without
   // touching the source tree.
   class D3D9ShaderTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         session().reset();
         D3DXLoader::setLibraryName(nullptr);
         D3DXLoader::bind();
         // The shaders are compiled from HLSL by this library, so the set-up stops here when it is
         // not loaded.
         ASSERT_TRUE(D3DXLoader::isLoaded());
         device = D3D9TestDevice::createRecording();
         ASSERT_NE(device, nullptr);
         device->setPixelShaderVersion(3.0f);

         for (const char* name : Fixtures)
            fstest::writeHostFile(temp / name, fstest::readHostFile(fixturePath(name)));
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         // From here "shaders:/basicV.hlsl" means basicV.hlsl in the temporary directory.
         Varnok::FS::Mount("shaders", fs);
         session().takeCalls();
      }

      void TearDown() override
      {
         // The order matters: the shaders hold Direct3D objects and are let go before the device,
         // and the live-object count comes after both.
         shaders.clear();
         delete device;
         // The change notifier watches the mounted file system, so it is stopped before the
         // unmount.
         if (fs->getChangeNotifier())
            fs->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(fs);
         // These switches are global and not part of the device. A test that changes one would
         // otherwise change how the tests after it load, log or disassemble.
         Con::setBoolVariable(GFXD3D9Shader::ForceLoadCSFVariable, false);
         GFXDevice::smDisassembleAllShaders = false;
         GFXShader::logErrors = GFXShader::logWarnings = true;
         EXPECT_EQ(session().liveObjects(), 0u) << "every Direct3D object made was released";
         session().reset();
      }

      /// A shader over two fixture files ("" for none), kept until the test ends.
      GFXD3D9Shader* shader(const char* vertex, const char* pixel, F32 version, bool expectInit = true,
                            const Vector<GFXShaderMacro>& macros = Vector<GFXShaderMacro>())
      {
         // The reference is stored before init runs, so the pointer returned stays usable even
         // when init fails as expected.
         GFXShaderRef made(device->createShader());
         shaders.push_back(made);
         // An empty name makes an empty path, which leaves that stage without a shader.
         const bool ok = made->init(Varnok::Path(*vertex ? (std::string("shaders:/") + vertex).c_str() : ""),
                                    Varnok::Path(*pixel ? (std::string("shaders:/") + pixel).c_str() : ""), version,
                                    macros);
         EXPECT_EQ(ok, expectInit) << vertex << " + " << pixel << " at " << version;
         return static_cast<GFXD3D9Shader*>(made.getPointer());
      }

      // May be called with any name: an unknown one still gives a handle object, whose isValid()
      // is false, so callers can ask without a null check.
      GFXD3D9ShaderConstHandle* handle(GFXD3D9Shader* s, const char* name)
      {
         return static_cast<GFXD3D9ShaderConstHandle*>(s->getShaderConstHandle(name));
      }

      /// Runs the shader tool; true when it succeeded.
      bool tool(const std::string& target, const std::string& source, const std::string& output)
      {
         // The first argument is a compile target such as "vs_3_0"; both file names are taken
         // inside the temporary directory, where the mount finds the output.
         const ToolResult result = runTool({SKELMORE_SHADER_TOOL, target, temp / source, temp / output});
         return result.exitCode == 0;
      }

      // Declared first and so destroyed last: the directory outlasts the file system and the
      // shaders that refer to it.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef fs;
      D3D9TestDevice* device = nullptr;
      std::vector<GFXShaderRef> shaders;
   };
}

TEST_F(D3D9ShaderTest, TargetsAndMacrosFollowThePixelShaderVersion)
{
   GFXShader::addGlobalMacro("TEST_GLOBAL", "7");
   Vector<GFXShaderMacro> own;
   // A macro with an empty value, which must still be kept and passed on.
   own.push_back(GFXShaderMacro("TEST_OWN", ""));
   // The vertex target is not always the pixel target's number: pixel version 1.4 goes with
   // vs_1_1. The shader model text is the version times ten.
   const struct
   {
      F32 version;
      const char* vertexTarget;
      const char* pixelTarget;
      const char* shaderModel;
   } cases[] = {
      {1.4f, "vs_1_1", "ps_1_4", "14"},
      {2.0f, "vs_2_0", "ps_2_0", "20"},
      {3.0f, "vs_3_0", "ps_3_0", "30"},
   };
   for (const auto& c : cases)
   {
      GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", c.version, true, own);
      EXPECT_STREQ(s->getVertexTarget().utf8(), c.vertexTarget);
      EXPECT_STREQ(s->getPixelTarget().utf8(), c.pixelTarget);
      const Vector<GFXShaderMacro>& macros = s->getCompileMacros();
      ASSERT_GE(macros.size(), 4u);
      // Global macros come first, then the shader's own, then the platform and the shader model.
      U32 global = macros.size(), mine = macros.size();
      for (U32 i = 0; i < macros.size(); ++i)
      {
         if (macros[i].name == "TEST_GLOBAL")
            global = i;
         if (macros[i].name == "TEST_OWN")
            mine = i;
      }
      EXPECT_LT(global, mine);
      // Two fixed macros follow the shader's own one, so it stands third from the end.
      EXPECT_EQ(mine, macros.size() - 3);
      EXPECT_STREQ(macros[macros.size() - 2].name.utf8(), "VARNOK_OS_XENON");
      EXPECT_STREQ(macros[macros.size() - 2].value.utf8(), "0");
      EXPECT_STREQ(macros[macros.size() - 1].name.utf8(), "VARNOK_SM");
      EXPECT_STREQ(macros[macros.size() - 1].value.utf8(), c.shaderModel);
      // The compiler saw the macro: each fixture constant exists only under its shader model.
      EXPECT_EQ(handle(s, "$sm30Only")->isValid(), c.version == 3.0f) << c.version;
      EXPECT_EQ(handle(s, "$sm14Only")->isValid(), c.version == 1.4f) << c.version;
      EXPECT_NE(s->getVertexShader(), nullptr);
      EXPECT_NE(s->getPixelShader(), nullptr);
   }
   // Global macros outlive the shader and the test, and would be compiled into every later shader.
   GFXShader::removeGlobalMacro("TEST_GLOBAL");
}

TEST_F(D3D9ShaderTest, ConstantsGetRegistersInDeclarationOrderAndDollarHandles)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   const struct
   {
      const char* name;
      GFXShaderConstType type;
      bool vertex;
      // Offsets are in bytes, 16 to a register. $modelview at c1 starts at 16 and fills four
      // registers up to 80, where $fadeA begins; $texRotation runs from 112 to 160, which is where
      // $sm30Only follows; c40 is 40 * 16 = 640.
      U32 offset;
   } cases[] = {
      {"$ambientColor", GFXSCT_Float4, true, 0},   // from the include, declared first
      {"$modelview", GFXSCT_Float4x4, true, 16},   // c1-c4
      {"$fadeA", GFXSCT_Float, true, 80},          // each scalar takes a register of its own
      {"$fadeB", GFXSCT_Float, true, 96},
      {"$texRotation", GFXSCT_Float3x3, true, 112}, // c7-c9
      {"$farConstant", GFXSCT_Float4, true, 640},  // register(c40) keeps its place
      {"$sm30Only", GFXSCT_Float4, true, 160},     // the next free register
      {"$tint", GFXSCT_Float4, false, 0},
   };
   for (const auto& c : cases)
   {
      GFXD3D9ShaderConstHandle* h = handle(s, c.name);
      ASSERT_TRUE(h->isValid()) << c.name;
      EXPECT_EQ(h->getType(), c.type) << c.name;
      EXPECT_STREQ(h->getName().utf8(), c.name);
      EXPECT_EQ(h->mVertexConstant, c.vertex) << c.name;
      EXPECT_EQ(h->mPixelConstant, !c.vertex) << c.name;
      // Each stage has an offset of its own, so the handle to read depends on the stage the
      // constant belongs to: $tint and $ambientColor both sit at 0.
      EXPECT_EQ((c.vertex ? h->mVertexHandle : h->mPixelHandle).offset, c.offset) << c.name;
      EXPECT_EQ(h->getSamplerRegister(), -1) << c.name;
   }
   // Samplers: a fixed register stays, the other takes the first free one.
   EXPECT_EQ(handle(s, "$diffuseMap")->getSamplerRegister(), 2);
   EXPECT_EQ(handle(s, "$detailMap")->getSamplerRegister(), 0);
   // Names are asked for with their "$"; without it, or unknown, the handle is invalid.
   EXPECT_FALSE(handle(s, "modelview")->isValid());
   EXPECT_FALSE(handle(s, "$noSuchConstant")->isValid());
   // Asking twice for an unknown name gives the same handle, so repeated lookups do not pile up
   // new ones.
   EXPECT_EQ(s->getShaderConstHandle("$noSuchConstant"), s->getShaderConstHandle("$noSuchConstant"));
   bool listed = false;
   for (const GFXShaderConstDesc& desc : s->getShaderConstDesc())
      listed |= desc.name == "$modelview" && desc.constType == GFXSCT_Float4x4 && desc.arraySize == 1;
   EXPECT_TRUE(listed);
}

TEST_F(D3D9ShaderTest, ByteCodeIsValidSpirvLaidOutAtTheRegisters)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   // Only the recording back end's shader classes expose the byte code, hence the casts from the
   // Direct3D interfaces.
   auto* vs = dynamic_cast<RecordingVertexShader*>(s->getVertexShader());
   auto* ps = dynamic_cast<RecordingPixelShader*>(s->getPixelShader());
   ASSERT_NE(vs, nullptr);
   ASSERT_NE(ps, nullptr);
   const std::string vsPath = temp / "vs.spv", psPath = temp / "ps.spv";
   fstest::writeHostFile(vsPath, std::string(vs->code.begin(), vs->code.end()));
   fstest::writeHostFile(psPath, std::string(ps->code.begin(), ps->code.end()));

   // The outside validator checks the code independently of the code that produced it.
   for (const std::string& path : {vsPath, psPath})
      EXPECT_EQ(runTool({"/usr/bin/spirv-val", path}).exitCode, 0) << path;
   const std::string vsText = runTool({"/usr/bin/spirv-dis", vsPath}).output;
   const std::string psText = runTool({"/usr/bin/spirv-dis", psPath}).output;
   // The offsets 16, 80 and 640 are those the handles report for $modelview, $fadeA and
   // $farConstant. Uploads are placed by these offsets, so a difference would make the shader read
   // the wrong registers.
   for (const char* line : {"OpMemberDecorate %_Global 1 Offset 16", "OpMemberDecorate %_Global 2 Offset 80",
                            "OpMemberDecorate %_Global 5 Offset 640", "OpDecorate %_ Binding 0",
                            "BuiltIn Position", "UserSemantic \"TEXCOORD0\""})
      EXPECT_NE(vsText.find(line), std::string::npos) << line;
   // The sampler bindings equal the sampler registers, 2 and 0. The block of constants has binding
   // 0 in the vertex shader and 1 in the pixel shader.
   for (const char* line : {"OpDecorate %diffuseMap Binding 2", "OpDecorate %detailMap Binding 0",
                            "OpDecorate %_ Binding 1"})
      EXPECT_NE(psText.find(line), std::string::npos) << line;
   // Vertex inputs, vertex outputs and pixel inputs of one semantic meet at one location.
   EXPECT_EQ(locationsOf(vsText, "POSITION"), std::vector<std::string>{"0"});
   // Two entries, because the vertex shader both reads and writes this semantic. COLOR and COLOR0
   // are different texts and so are looked up separately, yet both must sit at location 5.
   EXPECT_EQ(locationsOf(vsText, "TEXCOORD0"), (std::vector<std::string>{"10", "10"}));
   EXPECT_EQ(locationsOf(vsText, "COLOR"), std::vector<std::string>{"5"});
   EXPECT_EQ(locationsOf(vsText, "COLOR0"), std::vector<std::string>{"5"});
   EXPECT_EQ(locationsOf(psText, "TEXCOORD0"), std::vector<std::string>{"10"});
   EXPECT_EQ(locationsOf(psText, "COLOR0"), std::vector<std::string>{"5"});
}

TEST_F(D3D9ShaderTest, ActivationUploadsOnlyTheDirtyRegisterRange)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXShaderConstBufferRef buffer = s->allocConstBuffer();
   ASSERT_FALSE(buffer.isNull());
   session().takeCalls();

   // Nothing written yet: the first activation has nothing to send.
   device->setShaderConstBufferInternal(buffer);
   EXPECT_TRUE(uploads(session().takeCalls()).empty());

   MatrixF translation(true);
   translation.setPosition(Point3F(1, 2, 3));
   buffer->set(s->getShaderConstHandle("$modelview"), translation);
   device->setShaderConstBufferInternal(buffer);
   // The arguments are first register, register count and the values by register. The matrix goes
   // out transposed: the position, which is its last column, arrives as the last register, 1 2 3
   // 1.
   EXPECT_EQ(uploads(session().takeCalls()),
             std::vector<std::string>{"SetVertexShaderConstantF(1, 4, 1 0 0 0|0 1 0 0|0 0 1 0|1 2 3 1)"});

   device->setShaderConstBufferInternal(buffer);
   EXPECT_TRUE(uploads(session().takeCalls()).empty()) << "nothing changed in between";

   buffer->set(s->getShaderConstHandle("$fadeB"), 0.5f);
   buffer->set(s->getShaderConstHandle("$tint"), ColorF(0.25f, 0.5f, 0.75f, 1.0f));
   device->setShaderConstBufferInternal(buffer);
   // A scalar fills the first component of its register only; the other three go out with the fill
   // value they had, printed here as -nan. Vertex and pixel constants have separate ranges and so
   // separate calls.
   EXPECT_EQ(uploads(session().takeCalls()),
             (std::vector<std::string>{"SetVertexShaderConstantF(6, 1, 0.5 -nan -nan -nan)",
                                       "SetPixelShaderConstantF(0, 1, 0.25 0.5 0.75 1)"}));

   // The range runs from the first dirty constant to the last: c5 to c40.
   buffer->set(s->getShaderConstHandle("$fadeA"), 1.0f);
   buffer->set(s->getShaderConstHandle("$farConstant"), Point4F(1, 2, 3, 4));
   device->setShaderConstBufferInternal(buffer);
   const std::vector<std::string> spanning = uploads(session().takeCalls());
   ASSERT_EQ(spanning.size(), 1u);
   EXPECT_EQ(spanning[0].rfind("SetVertexShaderConstantF(5, 36, 1 -nan -nan -nan|0.5 -nan -nan -nan|", 0), 0u)
      << spanning[0];

   // A 3x3 matrix keeps three rows of the transposed matrix.
   MatrixF rotation(true);
   // The position 7, 8, 9 is there to be lost: transposed it becomes the fourth row, and three
   // registers from c7 hold only the first three.
   rotation.setPosition(Point3F(7, 8, 9));
   buffer->set(s->getShaderConstHandle("$texRotation"), rotation, GFXSCT_Float3x3);
   device->setShaderConstBufferInternal(buffer);
   EXPECT_EQ(uploads(session().takeCalls()),
             std::vector<std::string>{"SetVertexShaderConstantF(7, 3, 1 0 0 0|0 1 0 0|0 0 1 0)"});
}

TEST_F(D3D9ShaderTest, SwitchingBetweenBuffersWithEqualContentsUploadsNothing)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXShaderConstBufferRef first = s->allocConstBuffer(), second = s->allocConstBuffer();
   // Both buffers get the same values, each through its own set() calls, so both are dirty
   // although their contents agree.
   for (GFXShaderConstBufferRef* buffer : {&first, &second})
   {
      (*buffer)->set(s->getShaderConstHandle("$fadeA"), 2.0f);
      (*buffer)->set(s->getShaderConstHandle("$tint"), Point4F(1, 1, 1, 1));
   }
   device->setShaderConstBufferInternal(first);
   // One call for the vertex constants and one for the pixel constants.
   EXPECT_EQ(uploads(session().takeCalls()).size(), 2u);

   // The second holds what the device has: nothing to send, and it stays clean.
   device->setShaderConstBufferInternal(second);
   // What counts is the difference from the values the device holds, not the dirty mark alone;
   // otherwise each change of buffer would send everything again.
   EXPECT_TRUE(uploads(session().takeCalls()).empty());

   // The first differs in its pixel constants only, so only those go.
   first->set(s->getShaderConstHandle("$tint"), Point4F(0, 0, 0, 1));
   device->setShaderConstBufferInternal(first);
   EXPECT_EQ(uploads(session().takeCalls()), std::vector<std::string>{"SetPixelShaderConstantF(0, 1, 0 0 0 1)"});
}

TEST_F(D3D9ShaderTest, SetsThroughSamplerOrUnknownHandlesAreIgnored)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXShaderConstBufferRef buffer = s->allocConstBuffer();
   auto* d3dBuffer = static_cast<GFXD3D9ShaderConstBuffer*>(buffer.getPointer());
   // A sampler's handle is valid but has a register instead of a place in the constant buffers.
   // Writing through it as if it had an offset would hit some other constant.
   buffer->set(s->getShaderConstHandle("$diffuseMap"), 1.0f);
   buffer->set(s->getShaderConstHandle("$diffuseMap"), Point4F(1, 2, 3, 4));
   buffer->set(s->getShaderConstHandle("$noSuchConstant"), Point4F(1, 2, 3, 4));
   buffer->set(nullptr, 3.0f);
   // Looks at the four buffers themselves, float and integer for both stages, so a stray write
   // shows up even before the activation.
   for (GenericConstBuffer* generic : {d3dBuffer->getVertexBufferF(), d3dBuffer->getPixelBufferF(),
                                       d3dBuffer->getVertexBufferI(), d3dBuffer->getPixelBufferI()})
      EXPECT_FALSE(generic->isDirty());
   session().takeCalls();
   device->setShaderConstBufferInternal(buffer);
   EXPECT_TRUE(uploads(session().takeCalls()).empty());
}

TEST_F(D3D9ShaderTest, ValuesNeverRunPastTheirConstant)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXShaderConstBufferRef buffer = s->allocConstBuffer();
   // Four matrices into a single one, and an integer into a float constant: only the constant's own
   // register is written.
   MatrixF matrices[4] = {MatrixF(true), MatrixF(true), MatrixF(true), MatrixF(true)};
   // The handle stands for one matrix, so the count of 4 must be cut to 1. All four written would
   // run over c5 to c16, which hold other constants.
   buffer->setMatrixArray(s->getShaderConstHandle("$modelview"), matrices, 4);
   buffer->set(s->getShaderConstHandle("$fadeA"), S32(5));
   device->setShaderConstBufferInternal(buffer);
   const std::vector<std::string> sent = uploads(session().takeCalls());
   ASSERT_EQ(sent.size(), 1u);
   // Five registers from c1: four for the matrix and c5 for $fadeA. A matrix written past its end
   // would make the range longer.
   EXPECT_EQ(sent[0].rfind("SetVertexShaderConstantF(1, 5, 1 0 0 0|0 1 0 0|0 0 1 0|0 0 0 1|", 0), 0u) << sent[0];
}

TEST_F(D3D9ShaderTest, ShadersAreSetOnlyWhenTheyChange)
{
   GFXD3D9Shader* first = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXD3D9Shader* second = shader("basicV.hlsl", "", 3.0f);
   session().takeCalls();
   // The steps build on each other, since each one sends only what differs from the step before.
   // The null shader sends a single call because the second shader, which has no pixel stage, has
   // already set the pixel shader to null.
   const struct
   {
      GFXD3D9Shader* shader;
      std::vector<std::string> calls;
   } steps[] = {
      {first, {"SetPixelShader(ps1)", "SetVertexShader(vs1)"}},
      {first, {}},
      {second, {"SetPixelShader(null)", "SetVertexShader(vs2)"}},
      {second, {}},
      {nullptr, {"SetVertexShader(null)"}},
   };
   for (const auto& step : steps)
   {
      device->setShader(step.shader);
      EXPECT_EQ(session().takeCalls(), step.calls);
   }
   // Both stages have to be set again first; with nothing set there would be nothing for
   // disableShaders() to send.
   device->setShader(first);
   session().takeCalls();
   device->disableShaders();
   EXPECT_EQ(session().takeCalls(), (std::vector<std::string>{"SetPixelShader(null)", "SetVertexShader(null)"}));
   // The drawer's generic shading is the fixed-function pipeline, whatever kind it asks for.
   for (U32 kind : {0u, 2u, 3u})
   {
      // Set again for each kind, because the previous turn left both stages at null and a repeated
      // null would send nothing.
      device->setShader(first);
      session().takeCalls();
      device->useGenericShaders(kind);
      EXPECT_EQ(session().takeCalls(), (std::vector<std::string>{"SetPixelShader(null)", "SetVertexShader(null)"}))
         << kind;
   }
}

TEST_F(D3D9ShaderTest, FailuresPrintTheirLines)
{
   // Expected lines are compared with the errors in order, from the first one on; more errors may
   // follow. The lone "   " asks just for an indented line, so the wording of the compiler's own
   // message stays open. The basicV.txt row has no such file behind it: the type is refused before
   // the missing file is noticed.
   const struct
   {
      const char* vertex;
      const char* pixel;
      F32 version;
      std::vector<std::string> lines; ///< error lines expected, each as the start of a line
   } cases[] = {
      {"", "syntaxErrorP.hlsl", 3.0f,
       {"GFXD3D9Shader::_compileShader - Error compiling shader: E_FAIL: Unspecified error (81fffff8)",
        "   ERROR: shaders:/syntaxErrorP.hlsl:3: 'undeclaredThing' : unknown variable"}},
      {"missingIncludeV.hlsl", "", 3.0f,
       {"Failed to open include 'noSuchFile.hlsl'.",
        "GFXD3D9Shader::_compileShader - Error compiling shader: E_FAIL: Unspecified error (81fffff8)", "   "}},
      {"noSuchShader.hlsl", "", 3.0f,
       {"GFXD3D9Shader::initShader - failed to open shader 'shaders:/noSuchShader.hlsl'.",
        "GFXD3D9Shader::_compileShader - Failed to open shader file 'shaders:/noSuchShader.hlsl'."}},
      {"basicV.txt", "", 3.0f, {"GFXD3D9Shader::_compileShader - Unsupported shader file type 'shaders:/basicV.txt'."}},
      {"basicV.hlsl", "basicP.hlsl", 4.0f, {"GFXD3D9Shader::init - Bad pixel shader version!"}},
      {"basicV.hlsl", "basicP.hlsl", 0.5f, {"GFXD3D9Shader::init - Pixel shaders not supported on SM 0.5!"}},
   };
   for (const auto& c : cases)
   {
      // One capture for each case, so the line numbers start again at the first error.
      ConsoleCapture capture;
      shader(c.vertex, c.pixel, c.version, false);
      const std::vector<std::string> errors = capture.errors();
      // Has to stop the test when there are too few lines, as the loop below indexes into them.
      ASSERT_GE(errors.size(), c.lines.size()) << capture.text();
      for (size_t i = 0; i < c.lines.size(); ++i)
         EXPECT_EQ(errors[i].rfind(c.lines[i], 0), 0u) << "wanted: " << c.lines[i] << "\ngot:\n" << capture.text();
   }

   // Without logging, the compile errors are not printed; the include handler's line is its own.
   GFXShader::logErrors = false;
   ConsoleCapture quiet;
   shader("", "syntaxErrorP.hlsl", 3.0f, false);
   EXPECT_TRUE(quiet.errors().empty()) << quiet.text();
}

TEST_F(D3D9ShaderTest, PrecompiledFilesFromTheToolLoadWhenAsked)
{
   ASSERT_TRUE(tool("vs_3_0", "basicV.hlsl", "basicV.csf"));
   ASSERT_TRUE(tool("ps_3_0", "basicP.hlsl", "basicP.csf"));
   // Built from source while the variable is still off, to serve as the reference for the loaded
   // one.
   GFXD3D9Shader* compiled = shader("basicV.hlsl", "basicP.hlsl", 3.0f);

   // The file as an outside reader sees it: magic, two layouts, the SPIR-V code, the samplers.
   const ToolResult parsed = runTool(
      {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/gfx/D3D9/csfDump.py", temp / "basicP.csf"});
   ASSERT_EQ(parsed.exitCode, 0);
   EXPECT_EQ(parsed.output, "float $tint offset=0 size=16 type=3 array=1 align=16 index=0\n"
                            "code spirv\n"
                            "sampler $detailMap type=11 register=0\n"
                            "sampler $diffuseMap type=11 register=2\n");

   // From here the same .hlsl names are served from the .csf files beside them.
   Con::setBoolVariable(GFXD3D9Shader::ForceLoadCSFVariable, true);
   session().takeCalls();
   GFXD3D9Shader* loaded = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   // A precompiled shader must still create its Direct3D objects, exactly one for each stage.
   const std::vector<std::string> calls = session().takeCalls();
   EXPECT_EQ(callsStartingWith(calls, "CreateVertexShader").size(), 1u);
   EXPECT_EQ(callsStartingWith(calls, "CreatePixelShader").size(), 1u);
   for (const char* name : {"$ambientColor", "$modelview", "$fadeB", "$farConstant", "$tint"})
   {
      GFXD3D9ShaderConstHandle* a = handle(compiled, name);
      GFXD3D9ShaderConstHandle* b = handle(loaded, name);
      ASSERT_TRUE(b->isValid()) << name;
      EXPECT_EQ(a->getType(), b->getType()) << name;
      // Offsets must agree with the compiled shader's, because the code in the file reads its
      // constants at the registers it was compiled for.
      EXPECT_EQ((a->mVertexConstant ? a->mVertexHandle : a->mPixelHandle).offset,
                (b->mVertexConstant ? b->mVertexHandle : b->mPixelHandle).offset)
         << name;
   }
   EXPECT_EQ(handle(loaded, "$diffuseMap")->getSamplerRegister(), 2);
   EXPECT_EQ(loaded->getVertexConstBufferLayoutF()->getBufferSize(),
             compiled->getVertexConstBufferLayoutF()->getBufferSize());
}

TEST_F(D3D9ShaderTest, DamagedPrecompiledFilesFailToLoad)
{
   ASSERT_TRUE(tool("vs_3_0", "basicV.hlsl", "good.csf"));
   const std::string good = fstest::readHostFile(temp / "good.csf");
   ASSERT_GT(good.size(), 64u);

   // Where the pieces are: after the magic, the float layout, the integer layout (empty), then the code.
   auto word = [&](size_t at) {
      // Copied rather than read through a cast pointer: names of varying length come before most
      // of these words, so they need not be aligned.
      U32 value;
      std::memcpy(&value, good.data() + at, 4);
      return value;
   };
   // The magic, the record size and the parameter count take 4 bytes each, so the records start at
   // 12. A record is one length byte, the name and 24 bytes of numbers; a name of 10 characters
   // makes 1 + 10 + 24 = 35 bytes.
   size_t at = 12;
   for (U32 i = 0; i < word(8); ++i)
      at += 1 + U8(good[at]) + 24;
   // The empty integer layout is just its record size and a count of 0, so the code size follows 8
   // bytes later. The sampler count comes after that size word and the code.
   const size_t intLayout = at, codeSizeAt = at + 8;
   const size_t samplerCountAt = codeSizeAt + 4 + word(codeSizeAt);
   // The whole 4-byte sampler count must lie inside the file; otherwise the positions were worked
   // out wrongly and the damage below would land elsewhere.
   ASSERT_LT(samplerCountAt + 4, good.size() + 1);

   // Changes one word in a copy, so each case has a single fault and starts from the good file.
   auto withWord = [&](size_t where, U32 value) {
      std::string bytes = good;
      std::memcpy(&bytes[where], &value, 4);
      return bytes;
   };
   // The damage covers each kind of number the loader relies on. A count or size past the end must
   // be refused before it is used to read or allocate. The last case overwrites the first word of
   // the code, where a SPIR-V module has its magic number, while all sizes still fit.
   const struct
   {
      const char* what;
      std::string bytes;
   } cases[] = {
      {"wrong magic", "tcsX" + good.substr(4)},
      {"float layout record size 27", withWord(4, 27)},
      {"integer layout record size 32", withWord(intLayout, 32)},
      {"parameter count past the file", withWord(8, 0x10000000)},
      {"code size past the file", withWord(codeSizeAt, U32(good.size()))},
      {"sampler count past the file", withWord(samplerCountAt, 0x7FFFFFFF)},
      {"cut inside the code", good.substr(0, codeSizeAt + 40)},
      {"empty file", ""},
      {"code that is not SPIR-V", withWord(codeSizeAt + 4, 0x12345678)},
   };
   Con::setBoolVariable(GFXD3D9Shader::ForceLoadCSFVariable, true);
   for (const auto& c : cases)
   {
      fstest::writeHostFile(temp / "damaged.csf", c.bytes);
      // The source file exists but is empty, so the shader can be named as usual and the damaged
      // file beside it is the one that has to be refused.
      fstest::writeHostFile(temp / "damaged.hlsl", "");
      ConsoleCapture capture;
      shader("damaged.hlsl", "", 3.0f, false);
      EXPECT_TRUE(capture.contains("GFXD3D9Shader::init - Unable to load precompiled vertex shader for "
                                   "'shaders:/damaged.hlsl'."))
         << c.what << "\n" << capture.text();
   }
}

TEST_F(D3D9ShaderTest, ObjectFilesFromTheToolCompileLikeTheirSource)
{
   ASSERT_TRUE(tool("ps_3_0", "basicP.hlsl", "basicP.obj"));
   // An object file is the bare SPIR-V module without the layouts of a .csf, so the validator can
   // read it directly. Constants and samplers must then be found from the module itself.
   EXPECT_EQ(runTool({"/usr/bin/spirv-val", temp / "basicP.obj"}).exitCode, 0);
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.obj", 3.0f);
   EXPECT_TRUE(handle(s, "$tint")->isValid());
   EXPECT_EQ(handle(s, "$diffuseMap")->getSamplerRegister(), 2);

   // Bytes that are not a module are refused before a shader is made of them.
   fstest::writeHostFile(temp / "garbage.obj", std::string(64, '\x07'));
   ConsoleCapture capture;
   // Cleared so that the search below sees this attempt alone. The vertex shader is a good one,
   // which leaves the pixel file as the cause of the failure.
   session().takeCalls();
   shader("basicV.hlsl", "garbage.obj", 3.0f, false);
   EXPECT_TRUE(callsStartingWith(session().takeCalls(), "CreatePixelShader").empty());
   EXPECT_TRUE(capture.mentions("Error compiling shader: D3DXERR_INVALIDDATA: The data is invalid")) << capture.text();
}

TEST_F(D3D9ShaderTest, DisassemblyIsTheGeneratedGlslAndCanBeWrittenBesideTheSource)
{
   GFXD3D9Shader* quiet = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   String text;
   ASSERT_TRUE(quiet->getDisassembly(text));
   EXPECT_NE(std::string(text.utf8()).find("#version 450"), std::string::npos);
   // Asking for the text writes no file; that depends on the switch set next, which has to be on
   // before the shader is built.
   EXPECT_FALSE(fstest::hostExists(temp / "basicP_dis.txt"));

   GFXDevice::smDisassembleAllShaders = true;
   shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   const std::string vertexText = fstest::readHostFile(temp / "basicV_dis.txt");
   const std::string pixelText = fstest::readHostFile(temp / "basicP_dis.txt");
   EXPECT_NE(vertexText.find("gl_Position"), std::string::npos) << vertexText;
   EXPECT_NE(pixelText.find("uniform sampler2D diffuseMap"), std::string::npos) << pixelText;
   // The text goes to a name ending in "_dis.txt", and the source beside it must come through
   // unchanged.
   EXPECT_EQ(fstest::readHostFile(temp / "basicP.hlsl"), fstest::readHostFile(fixturePath("basicP.hlsl")));
}

TEST_F(D3D9ShaderTest, ReloadRebuildsTheBuffersMadeFromTheShader)
{
   GFXD3D9Shader* s = shader("basicV.hlsl", "basicP.hlsl", 3.0f);
   GFXShaderConstBufferRef buffer = s->allocConstBuffer();
   auto* d3dBuffer = static_cast<GFXD3D9ShaderConstBuffer*>(buffer.getPointer());
   GFXShaderConstHandle* tint = s->getShaderConstHandle("$tint");
   buffer->set(tint, Point4F(1, 2, 3, 4));
   // Reloading makes new layouts, and a buffer made earlier still refers to the old ones. The
   // shader therefore has to bring its buffers along, which the layout comparison below checks.
   ASSERT_TRUE(s->reload());
   EXPECT_FALSE(d3dBuffer->getPixelBufferF()->isDirty()) << "values set before the reload are dropped";
   EXPECT_EQ(d3dBuffer->getPixelBufferF()->getLayout(), s->getPixelConstBufferLayoutF());
   // The handle fetched before the reload is used again after it, so callers may keep handles and
   // need not look them up anew.
   EXPECT_TRUE(tint->isValid());
   buffer->set(tint, Point4F(4, 3, 2, 1));
   session().takeCalls();
   device->setShaderConstBufferInternal(buffer);
   EXPECT_EQ(uploads(session().takeCalls()), std::vector<std::string>{"SetPixelShaderConstantF(0, 1, 4 3 2 1)"});
}

namespace
{
   /// A constant table of given descriptions, as the helper library hands one out.
   class FixedConstantTable : public ID3DXConstantTable
   {
   public:
      // The table lives on the test's stack, so the reference counts are fixed and Release frees
      // nothing.
      explicit FixedConstantTable(std::vector<D3DXCONSTANT_DESC> constants) : mConstants(std::move(constants)) {}
      ULONG AddRef() override { return 1; }
      ULONG Release() override { return 1; }
      HRESULT GetDesc(D3DXCONSTANTTABLE_DESC* desc) override
      {
         desc->Creator = "test";
         desc->Version = 0;
         desc->Constants = UINT(mConstants.size());
         return D3D_OK;
      }
      D3DXHANDLE GetConstant(D3DXHANDLE parent, UINT index) override
      {
         // A handle is simply the address of a description in the vector, which GetConstantDesc
         // casts back. The vector must not change while handles are in use; an index past the end
         // gives null.
         return index < mConstants.size() ? &mConstants[index] : nullptr;
      }
      HRESULT GetConstantDesc(D3DXHANDLE constant, D3DXCONSTANT_DESC* desc, UINT* count) override
      {
         *desc = *static_cast<const D3DXCONSTANT_DESC*>(constant);
         *count = 1;
         return D3D_OK;
      }

   private:
      std::vector<D3DXCONSTANT_DESC> mConstants;
   };

   // Sets the fields that differ between entries and leaves the rest zero. Rows is 1 even for
   // matrices, so the expected matrix types below follow from the class and the number of columns.
   D3DXCONSTANT_DESC constant(const char* name, D3DXREGISTER_SET set, UINT reg, D3DXPARAMETER_CLASS cls,
                              D3DXPARAMETER_TYPE type, UINT columns, UINT elements = 1)
   {
      D3DXCONSTANT_DESC desc = {};
      desc.Name = name;
      desc.RegisterSet = set;
      desc.RegisterIndex = reg;
      desc.Class = cls;
      desc.Type = type;
      desc.Rows = 1;
      desc.Columns = columns;
      desc.Elements = elements;
      return desc;
   }
}

TEST(D3D9ConstantTableTest, TableEntriesBecomeLayoutParametersByRegisterSetAndClass)
{
   // Covers each register set and class, with a name that already has its "$" and must not get a
   // second one. The samplers are listed with the higher register first, to show that table order
   // is kept.
   FixedConstantTable table({
      constant("scale", D3DXRS_FLOAT4, 3, D3DXPC_SCALAR, D3DXPT_FLOAT, 1),
      constant("$already", D3DXRS_FLOAT4, 4, D3DXPC_VECTOR, D3DXPT_FLOAT, 2),
      constant("lights", D3DXRS_FLOAT4, 5, D3DXPC_VECTOR, D3DXPT_FLOAT, 3, 4),
      constant("world", D3DXRS_FLOAT4, 9, D3DXPC_MATRIX_ROWS, D3DXPT_FLOAT, 4),
      constant("normalMat", D3DXRS_FLOAT4, 13, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 3),
      constant("uvMat", D3DXRS_FLOAT4, 16, D3DXPC_MATRIX_COLUMNS, D3DXPT_FLOAT, 2),
      constant("loops", D3DXRS_INT4, 1, D3DXPC_VECTOR, D3DXPT_INT, 4),
      constant("flag", D3DXRS_BOOL, 0, D3DXPC_SCALAR, D3DXPT_BOOL, 1),
      constant("light", D3DXRS_FLOAT4, 20, D3DXPC_STRUCT, D3DXPT_VOID, 1),
      constant("env", D3DXRS_SAMPLER, 3, D3DXPC_OBJECT, D3DXPT_SAMPLERCUBE, 1),
      constant("base", D3DXRS_SAMPLER, 1, D3DXPC_OBJECT, D3DXPT_SAMPLER2D, 1),
   });
   GFXD3D9ShaderBufferLayout floatLayout, intLayout;
   Vector<GFXShaderConstDesc> samplers, constants;
   GFXD3D9Shader::readConstantTable(&table, &floatLayout, &intLayout, samplers, constants);

   const struct
   {
      const char* name;
      GFXShaderConstType type;
      // The offset is the register times 16: lights at 5 starts at 80 and takes 4 * 16 = 64 bytes.
      // A matrix takes one register per column, so world is 64 bytes, normalMat 48 and uvMat 32,
      // and its alignment is its full size instead of 16.
      U32 offset, size, arraySize, align;
   } floats[] = {
      {"$scale", GFXSCT_Float, 48, 16, 1, 16},
      {"$already", GFXSCT_Float2, 64, 16, 1, 16},
      {"$lights", GFXSCT_Float3, 80, 64, 4, 16},
      {"$world", GFXSCT_Float4x4, 144, 64, 1, 64},
      {"$normalMat", GFXSCT_Float3x3, 208, 48, 1, 48},
      {"$uvMat", GFXSCT_Float2x2, 256, 32, 1, 32},
   };
   ASSERT_EQ(floatLayout.getParameterCount(), std::size(floats));
   for (U32 i = 0; i < std::size(floats); ++i)
   {
      GenericConstBufferLayout::ParamDesc desc;
      ASSERT_TRUE(floatLayout.getDesc(i, desc));
      EXPECT_STREQ(desc.name.utf8(), floats[i].name);
      EXPECT_EQ(desc.constType, U32(floats[i].type)) << floats[i].name;
      EXPECT_EQ(desc.offset, floats[i].offset) << floats[i].name;
      EXPECT_EQ(desc.size, floats[i].size) << floats[i].name;
      EXPECT_EQ(desc.arraySize, floats[i].arraySize) << floats[i].name;
      EXPECT_EQ(desc.alignValue, floats[i].align) << floats[i].name;
      EXPECT_EQ(desc.index, i);
   }
   ASSERT_EQ(intLayout.getParameterCount(), 1u);
   GenericConstBufferLayout::ParamDesc loops;
   intLayout.getDesc(0, loops);
   EXPECT_STREQ(loops.name.utf8(), "$loops");
   EXPECT_EQ(loops.constType, U32(GFXSCT_Int4));
   // Integer registers are numbered apart from the float ones, so register 1 gives 16 in a layout
   // of its own.
   EXPECT_EQ(loops.offset, 16u);

   // Booleans and structures have no place; samplers carry their register in the array size.
   EXPECT_EQ(constants.size(), std::size(floats) + 1);
   ASSERT_EQ(samplers.size(), 2u);
   EXPECT_STREQ(samplers[0].name.utf8(), "$env");
   EXPECT_EQ(samplers[0].constType, GFXSCT_SamplerCube);
   EXPECT_EQ(samplers[0].arraySize, 3u);
   EXPECT_STREQ(samplers[1].name.utf8(), "$base");
   EXPECT_EQ(samplers[1].constType, GFXSCT_Sampler);
   EXPECT_EQ(samplers[1].arraySize, 1u);
}
