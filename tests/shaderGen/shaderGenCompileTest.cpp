// The text the HLSL printer and the language elements make is HLSL that compiles: a small vertex and
// pixel shader pair, printed the way the generator lays out a file, goes through the shader compiler of
// the Direct3D 9 helper library (the shader tool runs the same compiler) at each shader model.
#include "elementTestSupport.h"

#include "shaderGen/HLSL/shaderCompHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/shaderDependency.h"
#include "gfx/gfxVertexLayout.h"
#include "support/runTool.h"
#include "support/tempDir.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

namespace
{
   using ShaderGenCompileTest = ElementListTest;

   // The vertex shader calls scaleFog, so both tests write this text under the file name its
   // include dependency prints. With z 30 and fogData (10, 0.02, 0) the result is (30 - 10) * 0.02
   // = 0.4; a z below fogData.x gives 0 through saturate.
   const char* const Library = "float scaleFog(float z, float3 fogData)\r\n"
                               "{\r\n"
                               "   return saturate((z - fogData.x) * fogData.y);\r\n"
                               "}\r\n";

   void writeFile(const std::string& path, const std::string& text)
   {
      // Binary mode keeps the printed "\r\n" as it is on any platform. The stream closes at
      // return, so the text is on disk before the compiler opens the file.
      std::ofstream out(path, std::ios::binary);
      out << text;
   }

   /// The elements from the vertex to the pixel shader, as members of the given structure.
   ShaderConnector* connectData(const char* structName)
   {
      // The caller owns the connector. The order of the getElement calls fixes the indices the
      // shaders use: 0 hpos, 1 outTexCoord, 2 worldToTangent, 3 fogCoord. Another order here would
      // pair the wrong types in the statements of both shaders.
      ShaderConnector* connector = ShaderGenComponentFactoryHLSL().createConnector();
      Var* hpos = connector->getElement(ElementKind::Position);
      hpos->setName("hpos");
      Var* tex = connector->getElement(ElementKind::TexCoord);
      tex->setName("outTexCoord");
      tex->setType("float2");
      tex->mapsToSampler = true;
      // The 3 matches the three rows of the float3x3 set below. The matrix is still one entry in
      // the element list, which is why the fog coordinate is at index 3.
      Var* matrix = connector->getElement(ElementKind::TexCoord, 1, 3);
      matrix->setName("worldToTangent");
      matrix->setType("float3x3");
      Var* fog = connector->getElement(ElementKind::TexCoord);
      fog->setName("fogCoord");
      fog->setType("float");
      // The vertex shader passes "OUT" and the pixel shader "IN"; building both sides here keeps
      // the two structures the same, member for member.
      for (Var* var : connector->getElements())
         var->setStructName(structName);
      return connector;
   }

   std::string vertexShader()
   {
      ShaderGenPrinterHLSL printer;
      ShaderGenComponentFactoryHLSL factory;
      GFXVertexLayout layout;
      layout.initPNTT();
      std::unique_ptr<ShaderConnector> input(factory.createVertexInputConnector(layout));
      std::unique_ptr<ShaderConnector> output(connectData("OUT"));
      std::unique_ptr<ParamsDef> params(factory.createVertexParamsDef());
      ShaderIncludeDependency library(Varnok::Path("fogLibrary.hlsl"));

      Var* modelview = uniform("modelview", "float4x4", 1);
      Var* objTrans = uniform("objTrans", "float4x4", 1);
      Var* rotations = uniform("rotations", "float3x3", 2, 2);
      Var* fogData = uniform("fogData", "float3", 3);
      // The lookup goes by name over the live elements, so the vertex input connector has to be
      // made from the layout before "position" and "texCoord" can be found.
      auto in = [](const char* name) { return LangElement::find(name); };
      auto out = [&output](U32 i) { return output->getElements()[i]; };

      // A GenOp puts its arguments in place of the @ marks from left to right, so the number and
      // order of the arguments must follow the text.
      MultiLine* body = new MultiLine;
      body->addStatement(new GenOp("   @ = mul(@, float4(@.xyz,1));\r\n", out(0), modelview, in("position")));
      body->addStatement(new GenOp("   @ = @;\r\n", out(1), in("texCoord")));
      body->addStatement(new GenOp("   @ = mul((float3x3)@, @[1]);\r\n", out(2), objTrans, rotations));
      // The DecOp prints the variable with its type where it is first assigned; the fog statement
      // after it then uses the bare name.
      Var* depth = new Var("depth", "float");
      body->addStatement(new GenOp("   @ = @.z;\r\n", new DecOp(depth), out(0)));
      body->addStatement(new GenOp("   @ = scaleFog(@, @);\r\n", out(3), depth, fogData));

      // HLSL wants a name declared before its use, so the include with scaleFog and both
      // structures are printed ahead of main, its parameters and its body.
      return printed(
         [&](Stream& s)
         {
            printer.printHeader(s);
            printer.printLine(s, "// Dependencies:");
            library.print(s);
            printer.printLine(s, "");
            input->print(s);
            output->print(s);
            printer.printMainComment(s);
            params->print(s);
            body->print(s);
            printer.printVertexFooter(s);
         });
   }

   std::string pixelShader()
   {
      // The texture unit counter is static. Without the reset the register of diffuseMap would
      // depend on what had taken units earlier in the process.
      Var::resetTextureUnits();
      ShaderGenPrinterHLSL printer;
      ShaderGenComponentFactoryHLSL factory;
      std::unique_ptr<ShaderConnector> input(connectData("IN"));
      std::unique_ptr<ParamsDef> params(factory.createPixelParamsDef());

      Var* diffuseMap = new Var("diffuseMap", "sampler2D");
      diffuseMap->isUniform = diffuseMap->isSampler = true;
      diffuseMap->registerIndex = Var::takeTextureUnits(1);
      Var* diffuseColor = uniform("diffuseColor", "float4", 2);
      Var* lightColors = uniform("lightColors", "float4", 3, 4);
      Var* col = new Var("col", "float4");
      // Both colours are members of the structure that printPixelOutputStruct declares. Its mask 1
      // << 1 is 2, the bit for target 1, and without it col1 would have no declaration.
      col->setStructName("OUT");
      Var* col1 = new Var("col1", "float4");
      col1->setStructName("OUT");
      auto in = [&input](U32 i) { return input->getElements()[i]; };

      MultiLine* body = new MultiLine;
      body->addStatement(new GenOp("   @ = tex2D(@, @) * @;\r\n", col, diffuseMap, in(1), diffuseColor));
      // Prints "   OUT.col += lightColors[2] * IN.fogCoord;", the line the second test searches
      // for letter by letter. A change of the names, the index or the spacing has to be made there
      // too.
      body->addStatement(new GenOp("   @ += @[2] * @;\r\n", col, lightColors, in(3)));
      body->addStatement(new GenOp("   @ = float4(mul(@, float3(0, 0, 1)), 1);\r\n", col1, in(2)));

      return printed(
         [&](Stream& s)
         {
            printer.printHeader(s);
            input->print(s);
            printer.printPixelOutputStruct(s, 1 << 1);
            printer.printMainComment(s);
            params->print(s);
            body->print(s);
            printer.printPixelFooter(s);
         });
   }

   /// Runs the shader compiler on a file of the directory; its messages on failure.
   ToolResult compile(const TempDir& dir, const char* target, const char* file)
   {
      // With the errors captured the compiler's messages land in the result, so a failed
      // expectation can show them next to the shader text. The object file goes into the same
      // temporary directory.
      ToolOptions options;
      options.captureErrors = true;
      return runTool({SKELMORE_SHADER_TOOL, target, dir / file, dir / (std::string(file) + ".obj")}, "", options);
   }
}

TEST_F(ShaderGenCompileTest, APrintedShaderPairCompiles)
{
   TempDir dir("shadergen");
   ASSERT_TRUE(dir.made());
   writeFile(dir / "fogLibrary.hlsl", Library);
   const std::string vertex = vertexShader();
   // The vertex shader is already plain text here, so its elements can go, and the pixel shader
   // starts without leftovers of the same names, such as outTexCoord.
   LangElement::deleteElements();
   const std::string pixel = pixelShader();
   writeFile(dir / "example_V.hlsl", vertex);
   writeFile(dir / "example_P.hlsl", pixel);

   // The same text goes through all three targets, so the statements above have to stay within
   // what the lowest one, vs_1_1, can do.
   for (const char* target : {"vs_1_1", "vs_2_0", "vs_3_0"})
   {
      const ToolResult result = compile(dir, target, "example_V.hlsl");
      EXPECT_EQ(result.exitCode, 0) << target << "\n" << result.errors << "\n" << vertex;
   }
   for (const char* target : {"ps_1_4", "ps_2_0", "ps_3_0"})
   {
      const ToolResult result = compile(dir, target, "example_P.hlsl");
      EXPECT_EQ(result.exitCode, 0) << target << "\n" << result.errors << "\n" << pixel;
   }
}

TEST_F(ShaderGenCompileTest, APlaceholderWithoutItsElementFailsTheCompile)
{
   // The control for the test above: the compiler does reject what the elements print wrongly.
   TempDir dir("shadergen");
   ASSERT_TRUE(dir.made());
   writeFile(dir / "fogLibrary.hlsl", Library);
   std::string pixel = pixelShader();
   const std::string good = "   OUT.col += lightColors[2] * IN.fogCoord;\r\n";
   const size_t at = pixel.find(good);
   ASSERT_NE(at, std::string::npos) << pixel;
   // The pixel text is a string of its own and outlives the elements it was printed from. Clearing
   // them leaves the new col as the sole variable of that name.
   LangElement::deleteElements();
   Var* col = new Var("col", "float4");
   col->setStructName("OUT");
   // Three marks but one argument: the second and third @ have no element to print, and the
   // statement that results is not HLSL.
   GenOp* broken = new GenOp("   @ += @[2] * @;\r\n", col);
   pixel.replace(at, good.size(), printed(*broken));
   writeFile(dir / "broken_P.hlsl", pixel);
   // The unbroken text passes at ps_3_0 in the test above, so the replaced line is what makes the
   // exit code differ from zero here.
   EXPECT_NE(compile(dir, "ps_3_0", "broken_P.hlsl").exitCode, 0) << pixel;
}
