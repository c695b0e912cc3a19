// What the vertex stage hands the pixel stage travels in the register of its semantic, and the two stages
// meet there: the helper library's compiler refuses a value between the stages whose semantic names no
// such register, rather than leaving it where the other stage, or another value, may be.
#include "gfx/D3D9/d3dx9.h"
#include "gfx/D3D9/pc/d3dxLoader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
   struct Compiled
   {
      bool ok = false;
      std::string messages;
   };

   Compiled compile(const std::string& source, const char* profile)
   {
      Compiled out;
      if (!D3DXLoader::isLoaded())
         D3DXLoader::bind();
      auto compileShader =
         reinterpret_cast<D3DXCompileShaderFunction>(D3DXLoader::getFunction(D3DXLoader::CompileShader));
      if (!compileShader)
         return out;
      ID3DXBuffer* code = nullptr;
      ID3DXBuffer* errors = nullptr;
      out.ok = compileShader(source.c_str(), UINT(source.size()), nullptr, nullptr, "main", profile, 0, &code, &errors,
                             nullptr) == D3D_OK;
      if (errors)
      {
         out.messages = static_cast<const char*>(errors->GetBufferPointer());
         errors->Release();
      }
      if (code)
         code->Release();
      return out;
   }

   /// A vertex shader that writes a position and one value of the type under the semantic.
   std::string vertexWriting(const char* semantic)
   {
      return std::string("struct VertOut { float4 hpos : POSITION; float4 value : ") + semantic +
             "; };\n"
             "VertOut main(float3 pos : POSITION)\n"
             "{\n   VertOut OUT;\n   OUT.hpos = float4(pos, 1);\n   OUT.value = float4(pos, 1);\n   return OUT;\n}\n";
   }

   /// A pixel shader that reads one value under the semantic.
   std::string pixelReading(const char* semantic)
   {
      return std::string("struct PixIn { float4 value : ") + semantic +
             "; };\n"
             "float4 main(PixIn IN) : COLOR0\n{\n   return IN.value;\n}\n";
   }
}

TEST(StageSemanticsTest, ValuesBetweenTheStagesNeedASemanticWithARegister)
{
   D3DXLoader::bind();
   ASSERT_TRUE(D3DXLoader::isLoaded());
   const struct
   {
      const char* semantic;
      bool passes;
   } cases[] = {
      {"TEXCOORD0", true}, {"TEXCOORD15", true}, {"COLOR", true},    {"COLOR1", true},    {"NORMAL", true},
      {"TANGENT", true},   {"BINORMAL", true},   {"FOG", true},      {"texcoord3", true}, {"MYDATA", false},
      {"TEXCOORD16", false}, {"COLOR2", false},  {"NORMAL1", false}, {"BINORMAL2", false},
   };
   for (const auto& c : cases)
   {
      for (const auto& [source, profile] : {std::pair{vertexWriting(c.semantic), "vs_3_0"},
                                           std::pair{pixelReading(c.semantic), "ps_3_0"}})
      {
         const Compiled compiled = compile(source, profile);
         EXPECT_EQ(compiled.ok, c.passes) << c.semantic << " " << profile << "\n" << compiled.messages;
         if (!c.passes)
            EXPECT_NE(compiled.messages.find(std::string("the semantic '") + c.semantic + "'"), std::string::npos)
               << compiled.messages;
      }
   }
}

TEST(StageSemanticsTest, AVertexInputMayUseAnySemanticADeclarationCanFeed)
{
   D3DXLoader::bind();
   ASSERT_TRUE(D3DXLoader::isLoaded());
   // The back ends match vertex inputs against the declaration's elements, not against a register.
   const std::string source = "float4 main(float3 pos : POSITION, float4 weights : BLENDWEIGHT1) : POSITION\n"
                              "{\n   return float4(pos, 1) * weights;\n}\n";
   const Compiled compiled = compile(source, "vs_3_0");
   EXPECT_TRUE(compiled.ok) << compiled.messages;
}
