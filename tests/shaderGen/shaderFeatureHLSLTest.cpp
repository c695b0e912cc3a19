// The HLSL building blocks: colour writes with each blend, normal-map decoding, the tangent frame,
// passing texture coordinates, dependencies, and the two generic features.
#include "elementTestSupport.h"

#include "gfx/gfxVertexLayout.h"
#include "shaderGen/HLSL/shaderFeatureHLSL.h"
#include "shaderGen/HLSL/shaderGenHLSL.h"
#include "shaderGen/featureSet.h"
#include "shaderGen/featureType.h"
#include "shaderGen/shaderComp.h"
#include "shaderGen/shaderDependency.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
   // Adds nothing but a name, so that the tests can call the building blocks of the base class
   // directly and look at the statements they return.
   class TestFeature : public ShaderFeatureHLSL
   {
   public:
      String getName() override { return "Test"; }
   };

   // The two unique_ptrs own the connectors, while components merely points at them, vertex input
   // first. A test that never calls makeComponents works with an empty component list.
   class ShaderFeatureHLSLTest : public ElementListTest
   {
   protected:
      /// The vertex input of a format and an empty connector, as the generator makes them.
      void makeComponents(const GFXVertexLayout& layout)
      {
         ShaderGenComponentFactoryHLSL factory;
         input.reset(factory.createVertexInputConnector(layout));
         connector.reset(factory.createConnector());
         // Tests call this once per case. The old entries point at connectors the two resets above
         // have just destroyed, so the list is rebuilt from scratch.
         components.clear();
         components.push_back(input.get());
         components.push_back(connector.get());
      }

      std::unique_ptr<ShaderConnector> input, connector;
      Vector<ShaderComponent*> components;
      TestFeature feature;
   };

}

// The first write creates the output variable and assigns, since there is nothing yet to blend
// with. The second write finds it in the element list and applies the blend. A blend value outside
// the known ones assigns again.
TEST_F(ShaderFeatureHLSLTest, WriteColorAssignsFirstThenBlends)
{
   const struct
   {
      ShaderFeature::BlendOp blend;
      // Whether mask is passed as the source of the lerp factor; without it LerpAlpha uses the
      // alpha of the colour itself. Both forms write rgb and leave the alpha of the target alone.
      bool withLerp;
      const char* text;
   } cases[] = {
      {ShaderFeature::None, false, "OUT.col = diffuse"},
      {ShaderFeature::Mul, false, "OUT.col *= diffuse"},
      {ShaderFeature::Add, false, "OUT.col += diffuse"},
      {ShaderFeature::AddAlpha, false, "OUT.col += diffuse * diffuse.a"},
      {ShaderFeature::Sub, false, "OUT.col -= diffuse"},
      {ShaderFeature::LerpAlpha, false, "OUT.col.rgb = lerp( OUT.col.rgb, (diffuse).rgb, (diffuse).a )"},
      {ShaderFeature::LerpAlpha, true, "OUT.col.rgb = lerp( OUT.col.rgb, (diffuse).rgb, (mask).a )"},
      {ShaderFeature::ToneMap, false, "OUT.col = 1.0 - exp(-1.0 * OUT.col * diffuse)"},
      {ShaderFeature::BlendOp(42), false, "OUT.col = diffuse"},
   };
   for (const auto& c : cases)
   {
      // Removes the output variable of the previous case too; if it stayed, the first write below
      // would already blend.
      LangElement::deleteElements();
      Var* diffuse = new Var("diffuse", "float4");
      Var* mask = new Var("mask", "float4");
      // No target yet: whatever the blend, the first write assigns.
      LangElement* first = feature.writeColor(diffuse, c.blend, c.withLerp ? mask : nullptr, ShaderFeature::DefaultTarget);
      EXPECT_EQ(printed(*first), "OUT.col = diffuse") << c.text;
      LangElement* second = feature.writeColor(diffuse, c.blend, c.withLerp ? mask : nullptr, ShaderFeature::DefaultTarget);
      EXPECT_EQ(printed(*second), c.text);
   }
}

// The argument is a mask bit rather than an index: 1 is the default target. Everything else tried
// here, even the combined mask 3, maps to col1.
TEST_F(ShaderFeatureHLSLTest, TargetNamesAreColForTheDefaultAndCol1ForAnyOther)
{
   EXPECT_STREQ(ShaderFeatureHLSL::getTargetVarName(1), "col");
   for (S32 target : {2, 3, 4, 8})
      EXPECT_STREQ(ShaderFeatureHLSL::getTargetVarName(target), "col1") << target;
}

// The DXTnm entry sits at index 1, so a feature at index 0 or 2 decodes the plain way even though
// the set contains the entry. Index -1 accepts an entry at any index.
TEST_F(ShaderFeatureHLSLTest, DecodeNormalSampleFollowsTheDXTnmEntryOfItsIndex)
{
   FeatureData data;
   data.features.addFeature(MFT_NormalMap, 0);
   data.features.addFeature(MFT_IsDXTnm, 1);
   // Maps the stored range 0 to 1 onto -1 to 1, so a sample of 0.5 becomes 0.
   const std::string plain = "   bumpNormal = tex2D(bumpMap, uv);\r\n"
                             "   bumpNormal.xyz = bumpNormal.xyz * 2.0 - 1.0;\r\n";
   // x comes from alpha and y from green. z is rebuilt from the unit length of a normal: with x =
   // 0.6 and y = 0 it is sqrt(1 - 0.36) = 0.8. The root has no sign, so z is never negative.
   const std::string dxtnm = "   bumpNormal = float4( tex2D(bumpMap, uv).ag * 2.0 - 1.0, 0.0, 0.0 ); // DXTnm\r\n"
                             "   bumpNormal.z = sqrt( 1.0 - dot( bumpNormal.xy, bumpNormal.xy ) ); // DXTnm\r\n";
   const struct
   {
      S32 processIndex;
      // A reference, so the two strings above have to outlive the table.
      const std::string& text;
   } cases[] = {{0, plain}, {1, dxtnm}, {-1, dxtnm}, {2, plain}};
   for (const auto& c : cases)
   {
      LangElement::deleteElements();
      Var* bumpNormal = new Var("bumpNormal", "float4");
      // Fixed text in place of a real sampling expression. It appears once in either result, so
      // the texture is read a single time.
      EchoOp* sample = new EchoOp("tex2D(bumpMap, uv)");
      feature.setProcessIndex(c.processIndex);
      EXPECT_EQ(printed(*feature.decodeNormalSample(sample, bumpNormal, bumpNormal, data)), c.text) << c.processIndex;
   }
}

// The rows are tangent, binormal and normal. A binormal in the format is used as it is; otherwise
// the second row is the cross product of tangent and normal, scaled by the w of a float4 tangent,
// else by tangentW, else not at all.
TEST_F(ShaderFeatureHLSLTest, ObjToTangentSecondRowFollowsTheVertexFormat)
{
   const std::string first = "   float3x3 objToTangentSpace;\r\n   objToTangentSpace[0] = IN.T;\r\n";
   const std::string last = "   objToTangentSpace[2] = normalize(IN.normal);\r\n";
   const struct
   {
      const char* what;
      // A plain function pointer, which the lambdas below convert to because they capture nothing.
      void (*build)(GFXVertexLayout&);
      const char* secondRow;
   } cases[] = {
      {"binormal", [](GFXVertexLayout& l) { l.initPNTBT(); }, "   objToTangentSpace[1] = IN.B;\r\n"},
      {"float3 tangent with tangentW",
       [](GFXVertexLayout& l)
       {
          l.addElement("POSITION", GFXDeclType_Float3);
          l.addElement("NORMAL", GFXDeclType_Float3);
          l.addElement("TANGENT", GFXDeclType_Float3);
          l.addElement("TANGENTW", GFXDeclType_Float, 3);
       },
       "   objToTangentSpace[1] = cross( IN.T, normalize(IN.normal) ) * IN.tangentW;\r\n"},
      {"float3 tangent alone",
       [](GFXVertexLayout& l)
       {
          l.addElement("POSITION", GFXDeclType_Float3);
          l.addElement("NORMAL", GFXDeclType_Float3);
          l.addElement("TANGENT", GFXDeclType_Float3);
       },
       "   objToTangentSpace[1] = cross( IN.T, normalize(IN.normal) );\r\n"},
      {"float4 tangent",
       [](GFXVertexLayout& l)
       {
          l.addElement("POSITION", GFXDeclType_Float3);
          l.addElement("NORMAL", GFXDeclType_Float3);
          l.addElement("TANGENT", GFXDeclType_Float4);
          l.addElement("TANGENTW", GFXDeclType_Float, 3); // the tangent's own w wins
       },
       "   objToTangentSpace[1] = cross( IN.T, normalize(IN.normal) ) * IN.T.w;\r\n"},
   };
   for (const auto& c : cases)
   {
      // The builder looks up its inputs by name, so a B or tangentW left from an earlier format
      // would lead it to the wrong second row.
      LangElement::deleteElements();
      GFXVertexLayout layout;
      c.build(layout);
      makeComponents(layout);
      Var* made = nullptr;
      LangElement* block = feature.buildObjToTangent(components, &made);
      // The matrix comes back through the out parameter, and the checks that follow dereference
      // it.
      ASSERT_NE(made, nullptr);
      EXPECT_STREQ(made->name.utf8(), "objToTangentSpace");
      EXPECT_STREQ(made->type.utf8(), "float3x3");
      EXPECT_EQ(printed(*block), first + c.secondRow + last) << c.what;
   }
}

// The second request for the same name returns the existing connector element and adds no
// statement to the block. Otherwise the coordinate would use up another TEXCOORD number and be
// assigned twice.
TEST_F(ShaderFeatureHLSLTest, PassTexCoordTwiceMakesOneElement)
{
   GFXVertexLayout layout;
   layout.initPNTT();
   layout.addElement("TEXCOORD", GFXDeclType_Float2, 1);
   makeComponents(layout);
   MultiLine* block = new MultiLine;
   Var* first = feature.passTexCoord("texCoord", "float2", true, false, block, components);
   Var* again = feature.passTexCoord("texCoord", "float2", true, false, block, components);
   EXPECT_EQ(first, again);
   ASSERT_EQ(connector->getElements().size(), 1u);
   EXPECT_STREQ(first->name.utf8(), "out_texCoord");
   EXPECT_STREQ(first->semantic.utf8(), "TEXCOORD0");
   EXPECT_TRUE(first->mapsToSampler);
   EXPECT_EQ(printed(*block), "   OUT.out_texCoord = IN.texCoord;\r\n");

   // With animation the input widens to float4 and goes through the texture matrix.
   Var* second = feature.passTexCoord("texCoord2", "float2", false, true, block, components);
   EXPECT_STREQ(second->semantic.utf8(), "TEXCOORD1");
   // The 4x4 matrix needs a four component vector, so the declared type of the input itself is
   // changed. The .xy in the statement brings the product back to float2.
   EXPECT_STREQ(feature.findInputVar("texCoord2")->type.utf8(), "float4");
   // The test never makes texMat; passTexCoord creates it as a uniform when animation is asked
   // for.
   Var* texMat = dynamic_cast<Var*>(LangElement::find("texMat"));
   ASSERT_NE(texMat, nullptr);
   EXPECT_TRUE(texMat->isUniform);
   EXPECT_EQ(texMat->constantGroup, 3u);
   EXPECT_STREQ(texMat->type.utf8(), "float4x4");
   EXPECT_EQ(printed(*block), "   OUT.out_texCoord = IN.texCoord;\r\n"
                              "   OUT.out_texCoord2 = mul(texMat, IN.texCoord2).xy;\r\n");
}

// The numbers depend on the order of the calls: the coordinate takes 0, the matrix 1 to 3 and the
// position 4. Vertex and pixel side share no table of these numbers, so both have to request the
// elements in the same order.
TEST_F(ShaderFeatureHLSLTest, WorldToTangentTakesThreeRegistersOnBothSides)
{
   GFXVertexLayout layout;
   layout.initPNTBT();
   makeComponents(layout);
   MultiLine* block = new MultiLine;
   Var* tex = feature.passTexCoord("texCoord", "float2", true, false, block, components);
   Var* matrix = feature.passWorldToTangent(components, block);
   Var* position = feature.passWorldPosition(components, block);
   EXPECT_STREQ(tex->semantic.utf8(), "TEXCOORD0");
   EXPECT_STREQ(matrix->semantic.utf8(), "TEXCOORD1");
   EXPECT_STREQ(position->semantic.utf8(), "TEXCOORD4");
   // passWorldToTangent builds the object to tangent matrix first and multiplies it by worldToObj,
   // so a world vector goes through object space into tangent space. The result is kept in a local
   // variable and then copied to the connector.
   EXPECT_EQ(printed(*block), "   OUT.out_texCoord = IN.texCoord;\r\n"
                              "   float3x3 objToTangentSpace;\r\n"
                              "   objToTangentSpace[0] = IN.T;\r\n"
                              "   objToTangentSpace[1] = IN.B;\r\n"
                              "   objToTangentSpace[2] = normalize(IN.normal);\r\n"
                              "   float3x3 worldToTangent = mul( objToTangentSpace, (float3x3)worldToObj );\r\n"
                              "   OUT.worldToTangent = worldToTangent;\r\n"
                              "   OUT.wsPosition = mul( objTrans, float4( IN.position.xyz, 1 ) ).xyz;\r\n");

   // The pixel side asks in the same order and gets the same numbers.
   LangElement::deleteElements();
   // Until this call the connector still lists elements that have just been deleted, so nothing
   // may be requested from it in between. The reset also sets the numbering back to 0.
   connector->reset();
   Var* inTex = feature.getInTexCoord("out_texCoord", "float2", true, components);
   Var* inMatrix = feature.getInWorldToTangent(components);
   Var* inPosition = feature.getInWorldPosition(components);
   EXPECT_STREQ(inTex->semantic.utf8(), "TEXCOORD0");
   EXPECT_STREQ(inMatrix->semantic.utf8(), "TEXCOORD1");
   EXPECT_STREQ(inPosition->semantic.utf8(), "TEXCOORD4");
   EXPECT_STREQ(inMatrix->structName.utf8(), "IN");
}

// Each getter looks for its element before making one, so features that need the same input can
// ask for it independently.
TEST_F(ShaderFeatureHLSLTest, UniformsAndSamplersAreMadeOnce)
{
   Var::resetTextureUnits();
   Var* sampler = feature.getBumpMapSampler();
   EXPECT_EQ(feature.getBumpMapSampler(), sampler);
   EXPECT_TRUE(sampler->isSampler);
   EXPECT_EQ(sampler->registerIndex, 0u);
   // The next free unit is 1, which shows that the second getBumpMapSampler call took none.
   EXPECT_EQ(Var::takeTextureUnits(1), 1u);

   Var* fog = feature.getPassUniform("fogData", "float3");
   EXPECT_EQ(feature.getPassUniform("fogData", "float3"), fog);
   EXPECT_EQ(fog->constantGroup, 3u);

   MultiLine* block = new MultiLine;
   Var* position = new Var("wsPos", "float3");
   // The first call writes the statement into the block; the second finds wsView and leaves the
   // block as it is, so the shader declares the variable once.
   Var* view = feature.getWorldView(position, block);
   EXPECT_EQ(feature.getWorldView(position, block), view);
   EXPECT_EQ(printed(*block), "   float3 wsView = normalize( eyePosWorld - wsPos );\r\n");
}

// A name alone is not enough: the variable must belong to the IN structure. The local of the same
// name, made first, neither counts as an input nor hides the real one, and the comparison is case
// sensitive.
TEST_F(ShaderFeatureHLSLTest, FindInputVarWantsTheInStructure)
{
   Var* local = new Var("texCoord", "float2");
   EXPECT_EQ(feature.findInputVar("texCoord"), nullptr);
   Var* input = new Var("texCoord", "float2");
   input->setStructName("IN");
   EXPECT_EQ(feature.findInputVar("texCoord"), input);
   EXPECT_EQ(feature.findInputVar("TexCoord"), nullptr);
   (void)local;
}

// Dependencies are compared by what they include, not by address: a and b are different objects
// with the same path, so b is dropped. The list keeps the pointers it was given, in the order they
// were first added.
TEST_F(ShaderFeatureHLSLTest, EqualDependenciesAreAddedOnce)
{
   ShaderIncludeDependency a(Varnok::Path("shaders/common/varnok.hlsl"));
   ShaderIncludeDependency b(Varnok::Path("shaders/common/varnok.hlsl"));
   ShaderIncludeDependency c(Varnok::Path("shaders/common/lighting.hlsl"));
   feature.addDependency(&a);
   feature.addDependency(&b);
   feature.addDependency(&c);
   ASSERT_EQ(feature.getDependencies().size(), 2u);
   EXPECT_EQ(feature.getDependencies()[0], &a);
   EXPECT_EQ(feature.getDependencies()[1], &c);
}

// The constructor takes a mask of targets, and the name shows it as four binary digits: 2 gives
// 0010 and 5 gives 0101.
TEST_F(ShaderFeatureHLSLTest, RenderTargetZeroWritesCol1)
{
   RenderTargetZeroHLSL zero(ShaderFeature::RenderTarget1);
   EXPECT_STREQ(zero.getName().utf8(), "Render Target Output = 0.0, output mask 0010");
   EXPECT_STREQ(RenderTargetZeroHLSL(5).getName().utf8(), "Render Target Output = 0.0, output mask 0101");
   FeatureData data;
   EXPECT_EQ(zero.getOutputTargetMask(data), 2u);
   // The component list is empty here, since writing a constant needs neither an input nor a
   // connector.
   zero.processPix(components, data);
   ASSERT_NE(zero.getOutput(), nullptr);
   EXPECT_EQ(printed(*zero.getOutput()), "   OUT.col1 = 0.00001;\r\n");
   // Drops the output, so the same feature object can be used for another shader.
   zero.reset();
   EXPECT_EQ(zero.getOutput(), nullptr);

   // Carries a name and generates no code: there is no output after processPix, and the mask is
   // that of the default target.
   NamedFeatureHLSL named("Gloss Map");
   EXPECT_STREQ(named.getName().utf8(), "Gloss Map");
   named.processPix(components, data);
   EXPECT_EQ(named.getOutput(), nullptr);
   EXPECT_EQ(named.getOutputTargetMask(data), 1u);
}
