// HLSL components: connector elements with their TEXCOORD numbers, the pixel shader 1.x reordering,
// the vertex input structure made from a vertex format, constant registers, both main signatures and the
// printer's fixed texts, all compared byte for byte.
#include "../console/consoleCapture.h"
#include "../gfx/D3D9/d3d9TestDevice.h"
#include "elementTestSupport.h"

#include "gfx/D3D9/d3d9.h"
#include "gfx/D3D9/recording/recordingSession.h"
#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/shaderCompHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
   using ShaderCompHLSLTest = ElementListTest;

   // The text a component writes to a stream. Inside this namespace an unqualified call would find
   // this overload and hide the global helper that takes a callback, hence the :: below.
   std::string printed(const ShaderComponent& component)
   {
      return ::printed([&](Stream& s) { component.print(s); });
   }

   // Fills in an element fresh from a connector and hands the same pointer back, so a call can be
   // chained, as in named(...)->mapsToSampler = true. The variable must not be null: a kind the
   // connector rejects would be dereferenced here.
   Var* named(Var* var, const char* name, const char* type, const char* structName = "OUT")
   {
      var->setName(name);
      var->setType(type);
      var->setStructName(structName);
      return var;
   }

   // A sampler is a uniform as well, with both flags set. Callers may drop the result, because the
   // signature printer finds the variable through the element list.
   Var* sampler(const char* name)
   {
      Var* var = new Var(name, "sampler2D");
      var->isUniform = true;
      var->isSampler = true;
      // The unit comes from a running count shared by all variables, so the register depends on
      // how many samplers were made since the last Var::resetTextureUnits.
      var->registerIndex = Var::takeTextureUnits(1);
      return var;
   }

   // The width of "ConnectData main( " and of "Fragout main( ": 11 + 1 + 5 + 1 = 18 and 7 + 1 + 5
   // + 1 = 14. Further parameters line up under the first one.
   const std::string Blanks18(18, ' ');
   const std::string Blanks14(14, ' ');
}

// TEXCOORD numbers are handed out in the order of the getElement calls, and an element can use up
// more than one. Position and colour take none, so they can stand anywhere in the sequence.
TEST_F(ShaderCompHLSLTest, ConnectorElementsTakeRunningTexCoordNumbers)
{
   ShaderGenComponentFactoryHLSL factory;
   std::unique_ptr<ShaderConnector> connector(factory.createConnector());
   named(connector->getElement(ElementKind::Position), "hpos", "float4");
   Var* tex = named(connector->getElement(ElementKind::TexCoord, 1, -1), "outTexCoord", "float2");
   // A matrix passed through in three registers moves the next element on by three.
   Var* matrix = named(connector->getElement(ElementKind::TexCoord, 1, 3), "worldToTangent", "float3x3");
   Var* after = named(connector->getElement(ElementKind::TexCoord), "wsNormal", "float3");
   // An array of two without an explicit register count takes a number for each entry: lights
   // holds 5 and 6, and tail gets 7.
   Var* array = named(connector->getElement(ElementKind::TexCoord, 2, -1), "lights", "float4");
   named(connector->getElement(ElementKind::TexCoord), "tail", "float4");
   named(connector->getElement(ElementKind::Color), "shading", "float4");
   // A kind the connector does not know yields null and adds nothing, so the count below stays at
   // the seven elements named above.
   EXPECT_EQ(connector->getElement(ElementKind(9)), nullptr);

   EXPECT_EQ(tex->registerIndex, 0u);
   EXPECT_EQ(matrix->registerIndex, 1u);
   EXPECT_EQ(after->registerIndex, 4u);
   EXPECT_EQ(array->arraySize, 2);
   EXPECT_EQ(connector->getElements().size(), 7u);
   // Names are padded to 15 characters before " :", while an array such as lights[2] is written
   // without padding. The generated text is compared exactly, so a change of the padding shows up
   // here.
   EXPECT_EQ(printed(*connector), "struct ConnectData\r\n{\r\n"
                                  "   float4 hpos            : POSITION;\r\n"
                                  "   float2 outTexCoord     : TEXCOORD0;\r\n"
                                  "   float3x3 worldToTangent  : TEXCOORD1;\r\n"
                                  "   float3 wsNormal        : TEXCOORD4;\r\n"
                                  "   float4 lights[2] : TEXCOORD5;\r\n"
                                  "   float4 tail            : TEXCOORD7;\r\n"
                                  "   float4 shading         : COLOR;\r\n"
                                  "};\r\n\r\n\r\n");

   // The elements stay in the element list; the connector starts over.
   connector->reset();
   // reset empties the connector's own list and restarts its numbering but deletes no element, so
   // the matrix pointer is still good and can be found by name.
   EXPECT_TRUE(connector->getElements().empty());
   EXPECT_EQ(LangElement::find("worldToTangent"), matrix);
   EXPECT_STREQ(connector->getElement(ElementKind::TexCoord)->semantic.utf8(), "TEXCOORD0");

   // Other semantics by kind; createElement keeps the number it is given.
   const struct
   {
      // The number 12 passed to createElement below matters for TexCoord alone; the other three
      // semantics are printed without it.
      ElementKind kind;
      const char* semantic;
   } kinds[] = {{ElementKind::Normal, "NORMAL"},
                {ElementKind::Binormal, "BINORMAL"},
                {ElementKind::Tangent, "TANGENT"},
                {ElementKind::TexCoord, "TEXCOORD12"}};
   for (const auto& k : kinds)
      EXPECT_STREQ(connector->createElement(12, k.kind, 1, -1)->semantic.utf8(), k.semantic);
   // The one getElement call since the reset took number 0. The createElement calls in between did
   // not advance the count, not even the one that made TEXCOORD12, so this element gets 1.
   EXPECT_STREQ(connector->getElement(ElementKind::TexCoord)->semantic.utf8(), "TEXCOORD1");
}

// Each semantic of the format becomes a variable with a fixed short name, such as T for TANGENT or
// diffuse for COLOR. A second texture coordinate, index 1, is called texCoord2, and a semantic
// without a name of its own is prefixed with tc.
TEST_F(ShaderCompHLSLTest, VertexInputFollowsTheVertexFormat)
{
   // Far longer than the 15 characters a name is padded to, so the test shows that a long name
   // comes out whole.
   const std::string longSemantic(60, 'Q');
   GFXVertexLayout layout;
   layout.addElement("POSITION", GFXDeclType_Float3);
   layout.addElement("NORMAL", GFXDeclType_Float3);
   layout.addElement("TANGENT", GFXDeclType_Float3);
   // TANGENTW has no semantic of its own in the shader: it travels as a texture coordinate, and
   // its index 3 becomes TEXCOORD3.
   layout.addElement("TANGENTW", GFXDeclType_Float, 3);
   layout.addElement("BINORMAL", GFXDeclType_Float3);
   layout.addElement("COLOR", GFXDeclType_Color);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 0);
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
   layout.addElement("BLENDWEIGHT", GFXDeclType_Float4, 2);
   // The type 77 stands for a declaration type the factory has no case for; such an element is
   // declared as a plain float.
   layout.addElement(longSemantic.c_str(), 77, 5);

   ShaderGenComponentFactoryHLSL factory;
   std::unique_ptr<ShaderConnector> input(factory.createVertexInputConnector(layout));
   EXPECT_EQ(printed(*input), "struct VertData\r\n{\r\n"
                              "   float3 position        : POSITION;\r\n"
                              "   float3 normal          : NORMAL;\r\n"
                              "   float3 T               : TANGENT;\r\n"
                              "   float tangentW        : TEXCOORD3;\r\n"
                              "   float3 B               : BINORMAL;\r\n"
                              "   float4 diffuse         : COLOR;\r\n"
                              "   float2 texCoord        : TEXCOORD0;\r\n"
                              "   float2 texCoord2       : TEXCOORD1;\r\n"
                              "   float4 tcBLENDWEIGHT   : TEXCOORD2;\r\n"
                              "   float tc" +
                                 longSemantic +
                                 " : TEXCOORD5;\r\n"
                                 "};\r\n\r\n\r\n");
   // The factory has already set the structure name, so an input found by its bare name prints as
   // a member of IN.
   EXPECT_EQ(::printed(*LangElement::find("texCoord2")), "IN.texCoord2");
   // The inputs keep the format's numbers and leave the running number alone.
   EXPECT_STREQ(input->getElement(ElementKind::TexCoord)->semantic.utf8(), "TEXCOORD0");
}

namespace
{
   /// A Direct3D 9 device on the recording back end, whose pixel shader version the tests set.
   class ShaderCompDeviceTest : public ElementListTest
   {
   protected:
      // An ASSERT that fails here leaves SetUp early with device still null. The test body is then
      // skipped but TearDown still runs, and deleting null does nothing.
      void SetUp() override
      {
         ElementListTest::SetUp();
         // The recording is shared by the whole process, so it is emptied before the device is
         // created, and again in TearDown.
         RecordingSession::get().reset();
         IDirect3D9* d3d = Direct3DCreate9(D3D_SDK_VERSION);
         ASSERT_NE(d3d, nullptr);
         D3DPRESENT_PARAMETERS params = {};
         params.BackBufferWidth = 64;
         params.BackBufferHeight = 64;
         params.BackBufferFormat = D3DFMT_X8R8G8B8;
         params.BackBufferCount = 1;
         params.Windowed = 1;
         IDirect3DDevice9* d3dDevice = nullptr;
         ASSERT_EQ(
            d3d->CreateDevice(0, D3DDEVTYPE_HAL, nullptr, D3DCREATE_HARDWARE_VERTEXPROCESSING, &params, &d3dDevice),
            D3D_OK);
         device = new D3D9TestDevice(d3d);
         device->attach(d3dDevice);
      }
      void TearDown() override
      {
         // The device goes before the recording is reset, so whatever its destruction records is
         // cleared as well.
         delete device;
         RecordingSession::get().reset();
         ElementListTest::TearDown();
      }

      // sortVars takes no device as argument, so a test chooses the pixel shader version here
      // before it makes and sorts a connector.
      D3D9TestDevice* device = nullptr;
   };

   /// Position, two plain and two sampler texture coordinates, a colour; in that element order.
   ShaderConnector* mixedConnector()
   {
      // The caller owns the result. Before sorting, plainA, mapB, plainC and mapD hold TEXCOORD0
      // to 3; plain and sampler coordinates alternate, so a sort that moves nothing cannot pass
      // for one that does.
      ShaderConnector* connector = ShaderGenComponentFactoryHLSL().createConnector();
      named(connector->getElement(ElementKind::Position), "hpos", "float4");
      named(connector->getElement(ElementKind::TexCoord), "plainA", "float3");
      named(connector->getElement(ElementKind::TexCoord), "mapB", "float2")->mapsToSampler = true;
      named(connector->getElement(ElementKind::TexCoord), "plainC", "float4");
      named(connector->getElement(ElementKind::TexCoord), "mapD", "float2")->mapsToSampler = true;
      named(connector->getElement(ElementKind::Color), "shading", "float4");
      return connector;
   }
}

// At version 1.4 the sampler coordinates mapB and mapD move from 1 and 3 to 0 and 1, and the plain
// ones follow as 2 and 3. Order within both groups is kept, position stays first and colour last.
// From 2.0 on sortVars changes nothing.
TEST_F(ShaderCompDeviceTest, BelowPixelShader2TexCoordsThatFeedSamplersComeFirst)
{
   const struct
   {
      F32 version;
      // Null means the same text as the 2.0 case, which is looked up as cases[1]; keep that entry
      // second when adding cases.
      const char* expected;
   } cases[] = {
      {1.4f, "struct ConnectData\r\n{\r\n"
             "   float4 hpos            : POSITION;\r\n"
             "   float2 mapB            : TEXCOORD0;\r\n"
             "   float2 mapD            : TEXCOORD1;\r\n"
             "   float3 plainA          : TEXCOORD2;\r\n"
             "   float4 plainC          : TEXCOORD3;\r\n"
             "   float4 shading         : COLOR;\r\n"
             "};\r\n\r\n\r\n"},
      {2.0f, "struct ConnectData\r\n{\r\n"
             "   float4 hpos            : POSITION;\r\n"
             "   float3 plainA          : TEXCOORD0;\r\n"
             "   float2 mapB            : TEXCOORD1;\r\n"
             "   float4 plainC          : TEXCOORD2;\r\n"
             "   float2 mapD            : TEXCOORD3;\r\n"
             "   float4 shading         : COLOR;\r\n"
             "};\r\n\r\n\r\n"},
      {3.0f, nullptr},
   };
   for (const auto& c : cases)
   {
      device->setPixelShaderVersion(c.version);
      std::unique_ptr<ShaderConnector> connector(mixedConnector());
      connector->sortVars();
      EXPECT_EQ(printed(*connector), c.expected ? c.expected : cases[1].expected) << c.version;
   }

   // The two-element case: the sampler's coordinate moves to TEXCOORD0 and to the front.
   device->setPixelShaderVersion(1.4f);
   // Without a position or a colour the sort has just the coordinates to work on, and has to swap
   // the first and the last element of the connector.
   std::unique_ptr<ShaderConnector> pair(ShaderGenComponentFactoryHLSL().createConnector());
   named(pair->getElement(ElementKind::TexCoord), "first", "float2");
   named(pair->getElement(ElementKind::TexCoord), "second", "float2")->mapsToSampler = true;
   pair->sortVars();
   EXPECT_EQ(printed(*pair), "struct ConnectData\r\n{\r\n"
                             "   float2 second          : TEXCOORD0;\r\n"
                             "   float2 first           : TEXCOORD1;\r\n"
                             "};\r\n\r\n\r\n");
}

// Registers are dealt out to group 1, then 2, then 3, and in order of declaration within a group.
// A float4x4 takes four, a float3x3 three and a vector or scalar one, times the array size.
TEST_F(ShaderCompHLSLTest, ConstantRegistersGoGroupByGroup)
{
   struct Uniform
   {
      const char* type;
      U32 group;
      S32 arraySize;
      U32 expected;
   };
   // In the third case the float is declared first but belongs to group 3: the matrix takes 0 to
   // 3, the float4 takes 4, the float3 array of four takes 5 to 8, and the float ends up at 9. In
   // the last case a float4x4 array of two fills 0 to 7 and a float4 array of three 8 to 10, which
   // leaves 11.
   const std::vector<std::vector<Uniform>> cases = {
      {{"float4x4", 1, 1, 0}, {"float", 3, 1, 4}},
      {{"float3x3", 1, 2, 0}, {"float4", 1, 1, 6}},
      {{"float", 3, 1, 9}, {"float4x4", 1, 1, 0}, {"float4", 2, 1, 4}, {"float3", 2, 4, 5}},
      {{"float4", 2, 3, 8}, {"float4x4", 1, 2, 0}, {"float3x3", 3, 1, 11}},
   };
   for (size_t c = 0; c < cases.size(); ++c)
   {
      // assignConstantNumbers is given no list and works on the global elements, so uniforms left
      // from the previous case would take registers in this one.
      LangElement::deleteElements();
      std::vector<Var*> vars;
      for (const Uniform& u : cases[c])
         vars.push_back(uniform(String::ToString("u%u", U32(vars.size())).utf8(), u.type, u.group, u.arraySize));
      // A value the numbering would not produce here, so any write to a variable that is no
      // uniform is noticed.
      Var* local = new Var("local", "float4");
      local->registerIndex = 77;
      // The sampler is flagged as a uniform too, so the numbering has to skip it by its sampler
      // flag. Constants use C registers and samplers S registers, and the two are counted apart.
      Var* map = sampler("map");
      map->registerIndex = 5;

      std::unique_ptr<ParamsDef> params(ShaderGenComponentFactoryHLSL().createVertexParamsDef());
      params->assignConstantNumbers();
      for (size_t i = 0; i < vars.size(); ++i)
         EXPECT_EQ(vars[i]->registerIndex, cases[c][i].expected) << "case " << c << ", uniform " << i;
      EXPECT_EQ(local->registerIndex, 77u) << "not a uniform";
      EXPECT_EQ(map->registerIndex, 5u) << "samplers keep their texture unit";
   }
}

// Group 0 is none of the groups that are numbered in turn. The matrix takes 0 to 3 and last takes
// 4, so stray follows at 5 although it was declared before last, and a console message names it.
TEST_F(ShaderCompHLSLTest, AUniformOutsideTheGroupsGetsARegisterOfItsOwn)
{
   Var* grouped = uniform("grouped", "float4x4", 1);
   Var* stray = uniform("stray", "float4", 0);
   Var* last = uniform("last", "float", 3);
   // The capture has to exist before the numbering runs, because the message is printed from
   // there.
   ConsoleCapture capture;
   std::unique_ptr<ParamsDef> params(ShaderGenComponentFactoryHLSL().createPixelParamsDef());
   params->assignConstantNumbers();
   EXPECT_EQ(grouped->registerIndex, 0u);
   EXPECT_EQ(last->registerIndex, 4u);
   EXPECT_EQ(stray->registerIndex, 5u);
   // Stops the test before the first message is read from an empty list.
   ASSERT_FALSE(capture.all().empty());
   EXPECT_NE(capture.all()[0].text.find("'stray' has constant group 0"), std::string::npos);
}

// Parameters appear in the order they were declared, but their registers follow the groups. No
// test line assigns the numbers here: printing the signature does it.
TEST_F(ShaderCompHLSLTest, MainSignaturesListEveryUniformWithItsRegister)
{
   ShaderGenComponentFactoryHLSL factory;
   std::unique_ptr<ParamsDef> vertex(factory.createVertexParamsDef());
   std::unique_ptr<ParamsDef> pixel(factory.createPixelParamsDef());
   EXPECT_EQ(printed(*vertex), "ConnectData main( VertData IN\r\n)\r\n{\r\n   ConnectData OUT;\r\n\r\n");
   EXPECT_EQ(printed(*pixel), "Fragout main( ConnectData IN\r\n)\r\n{\r\n   Fragout OUT;\r\n\r\n");

   uniform("modelview", "float4x4", 1);
   // Must be missing from the signature, since it is in the element list without being a uniform.
   new Var("notUniform", "float4");
   uniform("fogData", "float3", 3);
   uniform("rot", "float3x3", 2, 2);
   // Group 1 gives modelview C0 to C3, group 2 gives the two float3x3 of rot C4 to C9, and group 3
   // gives fogData C10. Hence the sequence 0, 10, 4 in the text.
   EXPECT_EQ(printed(*vertex), "ConnectData main( VertData IN"
                               ",\r\n" +
                                  Blanks18 +
                                  "uniform float4x4 modelview       : register(C0)"
                                  ",\r\n" +
                                  Blanks18 +
                                  "uniform float3   fogData         : register(C10)"
                                  ",\r\n" +
                                  Blanks18 +
                                  "uniform float3x3 rot[2] : register(C4)"
                                  "\r\n)\r\n{\r\n   ConnectData OUT;\r\n\r\n");

   // The vertex uniforms have to go, or the pixel signature would list them too. Restarting the
   // units makes diffuseMap S0 and bumpMap S1.
   LangElement::deleteElements();
   Var::resetTextureUnits();
   sampler("diffuseMap");
   uniform("diffuseColor", "float4", 2);
   sampler("bumpMap");
   uniform("alphaTestValue", "float", 1);
   // Types are padded to nine characters here, the length of sampler2D, against eight in the
   // vertex signature. The group 1 float takes C0, so diffuseColor of group 2 gets C1 although it
   // is listed earlier.
   EXPECT_EQ(printed(*pixel), "Fragout main( ConnectData IN"
                              ",\r\n" +
                                 Blanks14 +
                                 "uniform sampler2D diffuseMap      : register(S0)"
                                 ",\r\n" +
                                 Blanks14 +
                                 "uniform float4    diffuseColor    : register(C1)"
                                 ",\r\n" +
                                 Blanks14 +
                                 "uniform sampler2D bumpMap         : register(S1)"
                                 ",\r\n" +
                                 Blanks14 +
                                 "uniform float     alphaTestValue  : register(C0)"
                                 "\r\n)\r\n{\r\n   Fragout OUT;\r\n\r\n");
}

// No element list is needed, as these texts depend on nothing but the arguments. Lines end in a
// carriage return and a line feed whatever the platform.
TEST(ShaderGenPrinterHLSLTest, FixedTexts)
{
   ShaderGenPrinterHLSL printer;
   const std::string stars = "//" + std::string(77, '*') + "\r\n";
   const std::string dashes = "//" + std::string(77, '-') + "\r\n";
   EXPECT_EQ(printed([&](Stream& s) { printer.printHeader(s); }),
             stars + "// Varnok -- HLSL procedural shader\r\n" + stars + "\r\n");
   EXPECT_EQ(printed([&](Stream& s) { printer.printMainComment(s); }), dashes + "// Main\r\n" + dashes);
   EXPECT_EQ(printed([&](Stream& s) { printer.printVertexFooter(s); }), "   return OUT;\r\n}\r\n");
   // Unlike the vertex footer, this one starts with an empty line.
   EXPECT_EQ(printed([&](Stream& s) { printer.printPixelFooter(s); }), "\r\n   return OUT;\r\n}\r\n");
   EXPECT_EQ(printed([&](Stream& s) { printer.printLine(s, "// Features:"); }), "// Features:\r\n");
   EXPECT_EQ(printed([&](Stream& s) { printer.printLine(s, ""); }), "\r\n");
}

// Bit n of the mask stands for target n. Bit 0 changes nothing, because col is declared in any
// case, and bits above 3 are ignored: 0x8 | 0x10 sets bits 3 and 4 but declares col3 alone.
TEST(ShaderGenPrinterHLSLTest, FragoutDeclaresTheTargetsOfTheMask)
{
   const struct
   {
      U32 mask;
      const char* targets;
   } cases[] = {
      {0, ""},
      {1, ""}, // target 0 is always there
      {2, "   float4 col1 : COLOR1;\r\n"},
      {0xE, "   float4 col1 : COLOR1;\r\n   float4 col2 : COLOR2;\r\n   float4 col3 : COLOR3;\r\n"},
      {0x8 | 0x10, "   float4 col3 : COLOR3;\r\n"},
   };
   ShaderGenPrinterHLSL printer;
   for (const auto& c : cases)
      EXPECT_EQ(printed([&](Stream& s) { printer.printPixelOutputStruct(s, c.mask); }),
                std::string("struct Fragout\r\n{\r\n   float4 col : COLOR0;\r\n") + c.targets + "};\r\n\r\n\r\n")
         << c.mask;
}
