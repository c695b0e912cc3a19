// The COLLADA utilities on a document of images and effects (colladaFixtures.py "effects"): up axes against
// numpy (upAxisReference.py), image paths, the texture lookups through each shading kind, the primitive
// readers' factory and the typed checks.
#include "colladaTestSupport.h"
#include "support/numpyReference.h"
#include "ts/collada/colladaPrimitive.h"
#include "ts/collada/colladaUtils.h"
#include "ts/loader/tsShapeLoader.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using colladatest::findById;

namespace
{
   // Parses the effects document anew for each test and sets the shape path that image paths are
   // resolved against. That path is a static of TSShapeLoader, so the old value is kept and put
   // back, or later tests would resolve from this one's folder.
   class EffectsDocument : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         document = colladatest::fixture("colladaFixtures.py", "effects");
         ASSERT_TRUE(document);
         savedPath = TSShapeLoader::shapePath;
         TSShapeLoader::shapePath = "art/shape.dae";
      }
      void TearDown() override { TSShapeLoader::shapePath = savedPath; }
      ColladaDom::Element* byId(const char* id) { return findById(document->root(), id); }

      std::unique_ptr<ColladaDom::Document> document;
      String savedPath;
   };

   // Gives the texture attribute of the element, or "(none)" for a null element or a missing
   // attribute, so the table of cases can compare plain strings whether or not a texture was
   // found.
   std::string textureName(ColladaDom::Element* texture)
   {
      String name;
      return texture && ColladaDom::attribute(texture, "texture", name) ? name.utf8() : "(none)";
   }
}

TEST(ColladaUtils, UpAxesTurnToZAgainstNumpy)
{
   // The options are shared by the whole program, so the axis is saved here and restored at the
   // end of the test.
   const S32 saved = ColladaUtils::getOptions().upAxis;
   for (const auto& [kind, axis] : {std::pair<const char*, S32>{"upX", ColladaUtils::ImportOptions::XAxis},
                                    {"upY", ColladaUtils::ImportOptions::YAxis}})
   {
      ColladaUtils::getOptions().upAxis = axis;
      // The script supplies pairs of matrices, sixteen numbers in and sixteen out, for the axis
      // named by kind. The assertion that follows keeps an empty list from passing without a
      // single comparison.
      const std::vector<ReferenceCase>& cases = referenceCases(kind, "ts/collada/upAxisReference.py");
      ASSERT_FALSE(cases.empty());
      for (const ReferenceCase& c : cases)
      {
         // convertTransform changes the matrix in place, so each case works on its own copy.
         MatrixF m = matrixFrom(c.in);
         ColladaUtils::convertTransform(m);
         for (S32 i = 0; i < 16; ++i)
            EXPECT_NEAR(m[i], c.out[i], 1e-5) << kind << " element " << i;
      }
   }
   // The first case of each is a step along the document's up axis: it goes up Z (X up: along Y).
   ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::YAxis;
   MatrixF step(true);
   // With Y up, the translation (0, 1, 0) becomes (0, 0, 1).
   step.setPosition(Point3F(0.0f, 1.0f, 0.0f));
   ColladaUtils::convertTransform(step);
   EXPECT_EQ(step.getPosition(), Point3F(0.0f, 0.0f, 1.0f));
   // Z is the axis the others are turned to, so here the transform must come back untouched.
   ColladaUtils::getOptions().upAxis = ColladaUtils::ImportOptions::ZAxis;
   MatrixF unchanged(true);
   unchanged.setPosition(Point3F(1.0f, 2.0f, 3.0f));
   ColladaUtils::convertTransform(unchanged);
   EXPECT_EQ(unchanged.getPosition(), Point3F(1.0f, 2.0f, 3.0f));
   ColladaUtils::getOptions().upAxis = saved;
}

TEST_F(EffectsDocument, ImagePaths)
{
   // A full path outside the program's directory keeps only its name; others are placed from the shape.
   EXPECT_EQ(ColladaUtils::resolveImagePath(byId("stone")), String("wall stone"));
   // The folder of art/shape.dae is put in front of the image's relative path. The expected paths
   // carry no file extension.
   EXPECT_EQ(ColladaUtils::resolveImagePath(byId("tex")), String("art/textures/wall"));
   EXPECT_EQ(ColladaUtils::resolveImagePath(byId("beside")), String("wall"));
   EXPECT_EQ(ColladaUtils::resolveImagePath(nullptr), String(""));
}

TEST_F(EffectsDocument, TextureLookupsThroughEachShadingKind)
{
   struct Case
   {
      const char* effect;
      const char* diffuse;
      const char* specular;
      // Path reached from the diffuse texture through its sampler; empty when any step of that
      // chain finds nothing.
      const char* diffuseImage;
   };
   // "lost" and "bare" have a diffuse texture but reach no image, which shows that finding a
   // texture does not promise a path.
   const Case cases[] = {
      {"lam", "samp", "(none)", "art/textures/wall"}, {"pho", "(none)", "samp", ""},
      {"bli", "samp", "samp", "wall"},               {"con", "(none)", "(none)", ""},
      {"col", "(none)", "(none)", ""},               {"lost", "samp", "(none)", ""},
      {"bare", "samp", "(none)", ""},
   };
   for (const Case& c : cases)
   {
      ColladaDom::Element* effect = byId(c.effect);
      ASSERT_TRUE(effect) << c.effect;
      ColladaDom::Element* diffuse = ColladaUtils::findEffectDiffuseTexture(effect);
      EXPECT_EQ(textureName(diffuse), c.diffuse) << c.effect;
      EXPECT_EQ(textureName(ColladaUtils::findEffectSpecularTexture(effect)), c.specular) << c.effect;
      // diffuse may be null here, as for "pho". The null passes through both lookups and ends as
      // an empty path, so the chain needs no check between its steps.
      ColladaDom::Element* sampler = ColladaUtils::findTextureSampler(effect, diffuse);
      EXPECT_EQ(ColladaUtils::findTextureImagePath(effect, sampler), String(c.diffuseImage)) << c.effect;
      // The sampler is checked only where there is a texture to follow. For "bare" nothing is
      // claimed about the sampler, just that its image path is empty.
      if (diffuse && std::string(c.effect) != "bare")
         EXPECT_STREQ(ColladaDom::elementName(sampler), "sampler2D") << c.effect;
   }
   // The specular texture of the phong reaches its image the same way.
   ColladaDom::Element* phong = byId("pho");
   // Three lookups in a row: effect to texture, texture to sampler, sampler to image path. Each is
   // given the effect or the result of the one before.
   EXPECT_EQ(ColladaUtils::findTextureImagePath(
                phong, ColladaUtils::findTextureSampler(phong, ColladaUtils::findEffectSpecularTexture(phong))),
             String("wall stone"));
   EXPECT_EQ(ColladaUtils::findCommonProfile(nullptr), nullptr);
   EXPECT_EQ(ColladaUtils::findTextureSampler(byId("lam"), nullptr), nullptr);
}

TEST_F(EffectsDocument, PrimitiveReadersAndTypedChecks)
{
   struct Case
   {
      // Used as the element's tag name below <mesh>, not as an id attribute.
      const char* id;
      bool made;
      // Compared only when a reader is made, so the value in the "lines" row has no effect.
      ColladaPrimitive::Kind kind;
   };
   const Case cases[] = {{"polylist", true, ColladaPrimitive::Polylist},
                         {"triangles", true, ColladaPrimitive::Triangles},
                         {"polygons", true, ColladaPrimitive::Polygons},
                         {"lines", false, ColladaPrimitive::Polygons}};
   ColladaDom::Element* mesh = ColladaDom::firstChild(byId("g"), "mesh");
   for (const Case& c : cases)
   {
      ColladaDom::Element* element = ColladaDom::firstChild(mesh, c.id);
      ASSERT_TRUE(element) << c.id;
      // The factory returns a new reader that the caller must delete, hence the unique_ptr. For an
      // element it has no reader for, such as <lines>, it returns null.
      std::unique_ptr<ColladaPrimitive> reader(ColladaUtils::createPrimitive(element));
      EXPECT_EQ(bool(reader), c.made) << c.id;
      if (reader)
      {
         EXPECT_EQ(reader->kind, c.kind) << c.id;
         EXPECT_EQ(reader->element, element);
      }
   }
   EXPECT_EQ(ColladaUtils::createPrimitive(nullptr), nullptr);

   // A typed check hands back the same element when it is of the asked kind and null otherwise, so
   // one call both tests and converts. Null input gives null.
   EXPECT_EQ(ColladaUtils::asImage(byId("tex")), byId("tex"));
   EXPECT_EQ(ColladaUtils::asImage(byId("lam")), nullptr);
   EXPECT_EQ(ColladaUtils::asImage(nullptr), nullptr);
   // The technique lies inside the effect's common profile, so the profile has to be found first.
   ColladaDom::Element* technique = ColladaDom::firstChild(ColladaUtils::findCommonProfile(byId("lam")), "technique");
   EXPECT_EQ(ColladaUtils::asTechnique(technique), technique);
   EXPECT_EQ(ColladaUtils::asExtra(technique), nullptr);
}
