// COLLADA materials on a document of effects (colladaFixtures.py "materials"): the transparency modes,
// shading kinds and sampler flags, the profile extras, the texture transform's noise, and the material's
// block of the materials script line by line, with names from the document escaped.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "core/stream/memStream.h"
#include "math/mRandom.h"
#include "ts/collada/colladaAppMaterial.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

using colladatest::findById;

namespace
{
   // Each test gets a freshly parsed document and default import options. The document is a
   // fixture member, so it outlives the materials a test makes from its elements.
   class ColladaMaterials : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // The options are shared state outside the fixture. They are reset here as well as in
         // TearDown, so a prefix left by other code cannot change the names expected below.
         ColladaUtils::getOptions().reset();
         document = colladatest::fixture("colladaFixtures.py", "materials");
         ASSERT_TRUE(document);
      }
      void TearDown() override
      {
         ColladaUtils::getOptions().reset();
         TSShapeLoader::shapePath = "";
      }

      std::unique_ptr<ColladaAppMaterial> material(const char* id)
      {
         ColladaDom::Element* element = findById(document->root(), id);
         EXPECT_TRUE(element) << id;
         return std::make_unique<ColladaAppMaterial>(element);
      }

      /// The material's script block split at CR LF (every line must end so).
      std::vector<std::string> definition(const ColladaAppMaterial& m)
      {
         // The stream position after writing is the length of the text, so the string is built
         // from pointer and count and needs no terminator in the buffer.
         MemStream stream(8192);
         m.writeMaterialDefinition(stream);
         const std::string text(static_cast<const char*>(stream.getBuffer()), stream.getPosition());
         std::vector<std::string> lines;
         size_t start = 0;
         // Each pass steps over the two characters of CR LF, so an empty line gives an empty
         // string. For "a\r\nb\r\n" start goes 0, 3, 6 and ends at the size; a last line without
         // CR LF would leave start short of it.
         for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
            lines.push_back(text.substr(start, end - start));
         EXPECT_EQ(start, text.size()) << "text after the last CR LF";
         return lines;
      }

      // Built before SetUp runs, so it is already in place while the fixture document is parsed.
      ConsoleCapture capture;
      std::unique_ptr<ColladaDom::Document> document;
   };
}

TEST_F(ColladaMaterials, TransparencyModes)
{
   struct Case
   {
      const char* id;
      U32 blendFlags;
      F32 alpha;
      const char* blendOp;
   };
   for (const Case& c : {Case{"m0", 0x4, 0.7f, "None"}, Case{"m1", 0x0, 1.0f, "None"},
                         Case{"m2", 0x4 | 0x8, 0.5f, "Add"}, Case{"m3", 0x4 | 0x10, 0.25f, "Sub"}})
   {
      std::unique_ptr<ColladaAppMaterial> m = material(c.id);
      // The mask 0x1c covers just 0x4, 0x8 and 0x10, so the wrap bits 0x1 and 0x2 cannot disturb
      // the comparison. The opaque case m1 expects none of the three.
      EXPECT_EQ(m->getFlags() & 0x1c, c.blendFlags) << c.id;
      EXPECT_NEAR(m->diffuseColor.alpha, c.alpha, 1e-6f) << c.id;
      EXPECT_FLOAT_EQ(m->diffuseColor.red, 0.5f) << c.id;
      EXPECT_FLOAT_EQ(m->specularColor.blue, 0.3f) << c.id;
      EXPECT_FLOAT_EQ(m->specularPower, 12.0f) << c.id;
      EXPECT_TRUE(m->emissive) << c.id; // a diffuse colour and no diffuse map
      const std::vector<std::string> lines = definition(*m);
      // Asserted, not expected, because index 16 is read next. The 19 lines include the empty one
      // after the closing brace.
      ASSERT_EQ(lines.size(), 19u);
      EXPECT_EQ(lines[16], std::string("\ttranslucentBlendOp = \"") + c.blendOp + "\";") << c.id;
   }
}

TEST_F(ColladaMaterials, LambertConstantAndSamplerFlags)
{
   std::unique_ptr<ColladaAppMaterial> lambert = material("m4");
   // The whole word is compared, 0x1c2, so a stray blend bit would fail here too.
   EXPECT_EQ(lambert->specularPower, 0.0f);
   // CLAMP on U clears 0x1; maxlevel 0 and a black border (alpha ignored) set 0x80 and 0x100.
   EXPECT_EQ(lambert->getFlags(), 0x2u | 0x40u | 0x80u | 0x100u);
   EXPECT_FALSE(lambert->emissive);
   EXPECT_STREQ(lambert->diffuseMap.utf8(), "textures/wall");
   EXPECT_EQ(lambert->reflectance, 1.0f);

   std::unique_ptr<ColladaAppMaterial> maya = material("m5");
   EXPECT_EQ(maya->getFlags() & 0x3u, 0x3u); // the MAYA wrapU turns U back on; MIRROR wraps V
   EXPECT_TRUE(maya->effectExtra->mirrorV);
   EXPECT_FALSE(maya->effectExtra->mirrorU);

   std::unique_ptr<ColladaAppMaterial> constant = material("m6");
   EXPECT_EQ(constant->getFlags(), 0x3u | 0x20u);
   EXPECT_TRUE(constant->emissive);
   EXPECT_TRUE(constant->diffuseMap.isEmpty());
   EXPECT_FLOAT_EQ(constant->diffuseColor.green, 1.0f);
   EXPECT_FLOAT_EQ(constant->specularColor.red, 0.5f);
   EXPECT_FLOAT_EQ(constant->specularPower, 4.0f);

   std::unique_ptr<ColladaAppMaterial> blinn = material("m7");
   EXPECT_TRUE(blinn->doubleSided);
   EXPECT_STREQ(blinn->specularMap.utf8(), "textures/wall");
   EXPECT_FALSE(material("m8")->doubleSided); // GOOGLEEARTH's 0 overrides MAX3D's 1
   std::unique_ptr<ColladaAppMaterial> bump = material("m9");
   EXPECT_STREQ(bump->normalMap.utf8(), "textures/wall");
   EXPECT_TRUE(bump->diffuseMap.isEmpty());
}

TEST_F(ColladaMaterials, UnresolvedEffectKeepsTheDefaults)
{
   // An effect that cannot be found leaves effectElement null and still gives a usable material:
   // both wrap bits set, opaque, and emissive as there is no diffuse map.
   std::unique_ptr<ColladaAppMaterial> m = material("m11");
   EXPECT_EQ(m->effectElement, nullptr);
   EXPECT_EQ(m->getFlags(), 0x3u);
   EXPECT_EQ(m->specularPower, 8.0f);
   EXPECT_TRUE(m->emissive);
   EXPECT_FLOAT_EQ(m->diffuseColor.alpha, 1.0f);
}

TEST_F(ColladaMaterials, TextureTransformNoiseIsSharedWithinOneTime)
{
   std::unique_ptr<ColladaAppMaterial> m = material("m5");
   ColladaExtension_effect& extra = *m->effectExtra;
   EXPECT_FALSE(extra.isTextureTransformAnimated(0.0f, 10.0f));
   // Seeding the global generator like the local one lets draws foretell the noise. It has to come
   // right before the first transform, as any draw in between would shift the sequence.
   globalRandom.setSeed(1234);
   MRandomLCG draws(1234);
   // The divisor is 2^31. The first draw goes to v and the second to u, hence rb in the x checks
   // and ra in the y checks.
   const F32 ra = F32(draws.randI()) / 2147483648.0f;
   const F32 rb = F32(draws.randI()) / 2147483648.0f;
   Point2F a(0.5f, 0.25f), b(0.0f, 0.0f);
   extra.transformTexCoord(a, 0.0f);
   extra.transformTexCoord(b, 0.0f);
   // u' = 2 u + 0.25 + 0.5 rb, v' = 3 v + 0.5 + 0.25 ra.
   EXPECT_NEAR(a.x, 1.0f + 0.25f + 0.5f * rb, 1e-5f);
   EXPECT_NEAR(a.y, 0.75f + 0.5f + 0.25f * ra, 1e-5f);
   // The second point has the same time and so the same ra and rb. Had it drawn again, rc and rd
   // below would be out of step as well.
   EXPECT_NEAR(b.x, 0.25f + 0.5f * rb, 1e-5f);
   EXPECT_NEAR(b.y, 0.5f + 0.25f * ra, 1e-5f);
   Point2F c(0.0f, 0.0f);
   // A new time takes the next two draws, with the same order of v before u.
   extra.transformTexCoord(c, 1.0f);
   const F32 rc = F32(draws.randI()) / 2147483648.0f;
   const F32 rd = F32(draws.randI()) / 2147483648.0f;
   EXPECT_NEAR(c.x, 0.25f + 0.5f * rd, 1e-5f);
   EXPECT_NEAR(c.y, 0.5f + 0.25f * rc, 1e-5f);
   EXPECT_NE(c.x, b.x);
}

TEST_F(ColladaMaterials, DefinitionLineByLine)
{
   // The path serves twice: its directory goes before the relative texture path, and its file name
   // without extension starts the object name, with the space made an underscore.
   TSShapeLoader::shapePath = "art/shapes/my tank.dae";
   ColladaUtils::getOptions().matNamePrefix = "tank_";
   std::unique_ptr<ColladaAppMaterial> m = material("m4");
   // The name keeps its hyphen and so does mapTo, while the object name in the first expected line
   // turns it into an underscore.
   EXPECT_STREQ(m->getName().utf8(), "tank_steel-plate");
   const std::vector<std::string> expected = {
      "singleton Material(my_tank_tank_steel_plate)",
      "{",
      "\tmapTo = \"tank_steel-plate\";",
      "",
      "\tdiffuseMap[0] = \"art/shapes/textures/wall\";",
      "\tnormalMap[0] = \"\";",
      "\tspecularMap[0] = \"\";",
      "",
      "\tdiffuseColor[0] = \"1 1 1 1\";",
      "\tspecular[0] = \"1 1 1 1\";",
      "\tspecularPower[0] = 0;",
      "\tpixelSpecular[0] = false;",
      "\temissive[0] = false;",
      "",
      "\tdoubleSided = false;",
      "\ttranslucent = false;",
      "\ttranslucentBlendOp = \"None\";",
      "};",
      "",
   };
   EXPECT_EQ(definition(*m), expected);

   // The material is made anew under the empty prefix, and just the object name is compared.
   ColladaUtils::getOptions().matNamePrefix = "";
   EXPECT_EQ(definition(*material("m4"))[0], "singleton Material(my_tank_steel_plate)");
}

TEST_F(ColladaMaterials, NamesFromTheDocumentCannotBreakOutOfTheScript)
{
   // The file name starts with a digit, so the object name expected below gains a leading
   // underscore.
   TSShapeLoader::shapePath = "9lives.dae";
   std::unique_ptr<ColladaAppMaterial> m = material("m10");
   EXPECT_STREQ(m->getName().utf8(), "x\";quit();//");
   const std::vector<std::string> lines = definition(*m);
   // Each character unfit for an identifier becomes one underscore: two for the quote and
   // semicolon before quit, five for the characters after it.
   EXPECT_EQ(lines[0], "singleton Material(_9lives_x__quit_____)");
   // Here the name must stay as it is in the document, so the quote is escaped instead of
   // replaced, and the semicolons remain inside the string.
   EXPECT_EQ(lines[2], "\tmapTo = \"x\\\";quit();//\";");
   EXPECT_EQ(ColladaAppMaterial::scriptObjectName("a.b", "c d"), "a_b_c_d");
}
