// The texture matrix of an animated stage and the three wave shapes, against a numpy reference of the
// animation rules (tests/materials/texMatReference.py).
#include "materials/processedMaterialFixture.h"

#include "materials/processedShaderMaterial.h"
#include "support/numpyReference.h"

using namespace materialtest;

namespace
{
   const char* const Script = "materials/texMatReference.py";
}

TEST(TextureAnimation, WaveShapesFollowTheReference)
{
   const std::vector<ReferenceCase>& cases = referenceCases("wave", Script);
   // An empty table would let the loop below pass without checking anything, so the test stops
   // here.
   ASSERT_FALSE(cases.empty());
   for (const ReferenceCase& c : cases)
      EXPECT_NEAR(ProcessedShaderMaterial::getWaveOffset(S32(c.in[0]), F32(c.in[1]), F32(c.in[2])), c.out[0], 1e-5)
         << "type " << c.in[0] << " at " << c.in[1];
   // The square wave's edges, which the reference's table also holds.
   EXPECT_EQ(ProcessedShaderMaterial::getWaveOffset(Material::Square, 0.0f, 1.5f), 1.5f);
   // At 0 the wave stands at its full amplitude of 1.5, and at 0.25 it has already dropped to 0.
   // Both are compared exactly, without the tolerance the table rows get.
   EXPECT_EQ(ProcessedShaderMaterial::getWaveOffset(Material::Square, 0.25f, 1.5f), 0.0f);
}

TEST_F(ProcessedMaterialTest, TheTextureMatrixOfAStageFollowsTheReference)
{
   start(3.0f);
   Material* material = declare<Material>("Material", "TexMatMat", "");
   ASSERT_NE(material, nullptr);
   ProcessedShaderMaterial processed(*material);
   const std::vector<ReferenceCase>& cases = referenceCases("texmat", Script);
   ASSERT_FALSE(cases.empty());
   for (const ReferenceCase& c : cases)
   {
      const std::vector<double>& in = c.in;
      // One material serves all rows, so each row writes all of these fields anew and none keeps a
      // value from the row before. They are set after processed was built, so getTextureTransform
      // has to read them at call time.
      material->mAnimFlags[1] = U32(in[0]);
      material->mWaveType[1] = S32(in[1]);
      material->mWavePos[1] = F32(in[2]);
      material->mWaveAmp[1] = F32(in[3]);
      material->mScrollDir[1].set(F32(in[4]), F32(in[5]));
      material->mScrollOffset[1].set(F32(in[6]), F32(in[7]));
      material->mRotPos[1] = F32(in[8]);
      material->mRotPivotOffset[1].set(F32(in[9]), F32(in[10]));
      material->mSeqFramePerSec[1] = F32(in[12]);
      material->mSeqSegSize[1] = F32(in[13]);
      // Input 11 is no material setting: it goes in as the second argument. The stage must match
      // the index written above.
      const MatrixF actual = processed.getTextureTransform(1, F32(in[11]));
      const MatrixF expected = matrixFrom(c.out);
      for (U32 i = 0; i < 16; ++i)
         EXPECT_NEAR(actual.m[i], expected.m[i], 1e-5) << "flags " << in[0] << " element " << i;
   }
}
