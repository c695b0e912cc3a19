// The math script functions called the way scripts call them, with numpy checking the transforms.
#include "console/consoleCapture.h"
#include "math/mAngAxis.h"
#include "math/mMathRoutines.h"
#include "math/mMatrix.h"
#include "math/mRandom.h"
#include "support/numpyReference.h"
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
   // argv[0] is the function name and counts towards the argument count. The result is held in a
   // std::string of its own, so later calls cannot change it.
   std::string call(std::vector<const char*> argv)
   {
      return Con::executeGlobal(S32(argv.size()), argv.data());
   }

   // Reads numbers until strtof consumes nothing, which leaves end equal to p. "5 7 x" gives {5,
   // 7} and empty text gives an empty vector, so callers check the size before they index.
   std::vector<F32> numbers(const std::string& text)
   {
      std::vector<F32> out;
      const char* p = text.c_str();
      char* end;
      for (F32 v = std::strtof(p, &end); end != p; v = std::strtof(p, &end))
      {
         out.push_back(v);
         p = end;
      }
      return out;
   }

   // Joins count values from index first with single spaces, the form in which the script
   // functions take vectors and transforms. Nine significant digits are enough to bring a 32-bit
   // float back unchanged. The caller must keep first + count within v.
   std::string text(const std::vector<double>& v, size_t first, size_t count)
   {
      std::string out;
      char buffer[64];
      for (size_t i = 0; i < count; ++i)
      {
         std::snprintf(buffer, sizeof(buffer), "%s%.9g", i ? " " : "", v[first + i]);
         out += buffer;
      }
      return out;
   }
}

// Results are compared as text, so these cases pin the number formatting as well as the
// arithmetic. VectorDist, for example, sees the difference 3 4 0 and must print "5", not "5.0".
TEST(MathScript, VectorFunctions)
{
   struct Case
   {
      std::vector<const char*> argv;
      const char* expected;
   } cases[] = {
      {{"VectorAdd", "1 2 3", "4 5 6"}, "5 7 9"},
      {{"VectorSub", "1 2 3", "4 5 6"}, "-3 -3 -3"},
      {{"VectorScale", "1 -2 3", "2"}, "2 -4 6"},
      {{"VectorNormalize", "3 0 4"}, "0.6 0 0.8"},
      {{"VectorNormalize", "0 0 0"}, "0 0 0"},
      {{"VectorDot", "1 2 3", "4 5 6"}, "32"},
      {{"VectorCross", "1 0 0", "0 1 0"}, "0 0 1"},
      {{"VectorDist", "1 1 1", "4 5 1"}, "5"},
      {{"VectorLen", "3 4"}, "5"}, // missing numbers are 0
      {{"VectorLerp", "0 0 0", "10 20 -10", "0.25"}, "2.5 5 -2.5"},
      {{"VectorAdd", "", "x"}, "0 0 0"},
      {{"getBoxCenter", "-1 -2 -3 3 4 5"}, "1 1 1"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(call(c.argv), c.expected) << c.argv[0] << " " << c.argv[1];

   // The input is an axis and an angle in radians, here a quarter turn about z. The cosine of the
   // rounded angle is not exactly 0, hence the tolerance.
   const std::vector<F32> basis = numbers(call({"VectorOrthoBasis", "0 0 1 1.5707964"}));
   ASSERT_EQ(basis.size(), 9u);
   const F32 columns[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}; // column 0, then 1, then 2
   for (int i = 0; i < 9; ++i)
      EXPECT_NEAR(basis[i], columns[i], 1e-6) << i;
}

TEST(MathScript, TransformsMatchNumpy)
{
   // Inputs 0-6 are the left transform (position, axis, angle), 7-13 the right one and 14-16 a
   // point. Outputs 0-8 are the product's rotation row by row, 9-11 its position, 12-14 the
   // MatrixMulPoint result and 15-17 the MatrixMulVector result.
   for (const ReferenceCase& c : referenceCases("transformProduct"))
   {
      const std::string left = text(c.in, 0, 7), right = text(c.in, 7, 7), point = text(c.in, 14, 3);
      const std::vector<F32> product = numbers(call({"MatrixMultiply", left.c_str(), right.c_str()}));
      ASSERT_EQ(product.size(), 7u);
      MatrixF m(false);
      // An axis and angle are not unique: negating both describes the same rotation. The product
      // is therefore turned back into a matrix before it is compared.
      AngAxisF(Point3F(product[3], product[4], product[5]), product[6]).setMatrix(&m);
      EXPECT_NEAR(Point3F(product[3], product[4], product[5]).len(), 1.0f, 1e-5);
      for (int r = 0; r < 3; ++r)
      {
         for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m(r, col), c.out[r * 3 + col], 1e-4) << r << ", " << col;
         EXPECT_NEAR(product[r], c.out[9 + r], 1e-4);
      }

      const std::vector<F32> moved = numbers(call({"MatrixMulPoint", left.c_str(), point.c_str()}));
      const std::vector<F32> turned = numbers(call({"MatrixMulVector", left.c_str(), point.c_str()}));
      ASSERT_EQ(moved.size(), 3u);
      ASSERT_EQ(turned.size(), 3u);
      for (int i = 0; i < 3; ++i)
      {
         EXPECT_NEAR(moved[i], c.out[12 + i], 1e-4);
         EXPECT_NEAR(turned[i], c.out[15 + i], 1e-4);
      }
   }
}

TEST(MathScript, MatrixCreateForms)
{
   // The angle goes in as degrees and comes back as radians: 90 becomes 1.5708.
   EXPECT_EQ(call({"MatrixCreate", "1 2 3", "0 0 1 90"}), "1 2 3 0 0 1 1.5708");
   // Euler angles become the transposed rotation: a turn about z comes back about -z.
   const std::vector<F32> fromEuler = numbers(call({"MatrixCreateFromEuler", "0 0 1.5"}));
   ASSERT_EQ(fromEuler.size(), 7u);
   for (int i = 0; i < 3; ++i)
      EXPECT_EQ(fromEuler[i], 0.0f);
   EXPECT_NEAR(fromEuler[5], -1.0f, 1e-6);
   EXPECT_NEAR(fromEuler[6], 1.5f, 1e-5);
}

TEST(MathScript, RandomNumbers)
{
   call({"setRandomSeed", "42"});
   EXPECT_EQ(call({"getRandomSeed"}), "42");
   EXPECT_EQ(lastRandomSeed, 42);

   // A second generator with the same seed must stay in step with the script's one. The seed
   // comparison below holds only while both have made exactly one draw.
   MRandomLCG mirror(42);
   EXPECT_NEAR(std::strtof(call({"getRandom"}).c_str(), nullptr), mirror.randF(), 1e-6);
   EXPECT_EQ(call({"getRandomSeed"}), std::to_string(mirror.getSeed())); // the state moves with every draw

   // Both bounds are inclusive, a single argument means a range from 0, and reversed bounds are
   // swapped: "5", "2" draws from 2 to 5. A limit of 0 or below gives 0. The fixed seed above
   // makes the fifty rounds repeatable.
   for (int i = 0; i < 50; ++i)
   {
      EXPECT_EQ(call({"getRandom", "0"}), "0");
      EXPECT_EQ(call({"getRandom", "-5"}), "0");
      const int three = std::atoi(call({"getRandom", "3"}).c_str());
      EXPECT_GE(three, 0);
      EXPECT_LE(three, 3);
      const int swapped = std::atoi(call({"getRandom", "5", "2"}).c_str());
      EXPECT_GE(swapped, 2);
      EXPECT_LE(swapped, 5);
      const F32 unit = std::strtof(call({"getRandom"}).c_str(), nullptr);
      EXPECT_GE(unit, 0.0f);
      EXPECT_LT(unit, 1.0f);
   }
   // The whole 32-bit span wraps the range to 0 and must not divide by it.
   EXPECT_FALSE(call({"getRandom", "-2147483648", "2147483647"}).empty());
   // Seed -1 is kept as given; it is read back before any draw, since a draw would move the state.
   call({"setRandomSeed", "-1"});
   EXPECT_EQ(call({"getRandomSeed"}), "-1");
}

TEST(MathScript, Solvers)
{
   struct Case
   {
      std::vector<const char*> argv;
      // The number of real roots, then the roots in ascending order, with unused slots 0. A double
      // root counts once: x² - 2x + 1 gives {1, 1, 0}. A zero leading coefficient drops to the
      // lower degree, so the cubic 0 1 0 -9 is solved as x² = 9 and gives {2, -3, 3, 0}.
      std::vector<F32> expected;
   } cases[] = {
      {{"mSolveQuadratic", "1", "-2", "1"}, {1, 1, 0}},
      {{"mSolveQuadratic", "1", "0", "-4"}, {2, -2, 2}},
      {{"mSolveQuadratic", "0", "2", "-4"}, {1, 2, 0}},
      {{"mSolveQuadratic", "0", "0", "1"}, {0, 0, 0}},
      {{"mSolveCubic", "1", "-6", "11", "-6"}, {3, 1, 2, 3}},
      {{"mSolveCubic", "0", "1", "0", "-9"}, {2, -3, 3, 0}},
      {{"mSolveQuartic", "1", "0", "-5", "0", "4"}, {4, -2, -1, 1, 2}},
      {{"mSolveQuartic", "1", "0", "0", "0", "1"}, {0, 0, 0, 0, 0}},
   };
   for (const Case& c : cases)
   {
      const std::vector<F32> got = numbers(call(c.argv));
      ASSERT_EQ(got.size(), c.expected.size()) << c.argv[0];
      for (size_t i = 0; i < got.size(); ++i)
         EXPECT_NEAR(got[i], c.expected[i], 1e-4) << c.argv[0] << " " << i;
   }
}

TEST(MathScript, ScalarFunctions)
{
   // Some rows pin edge cases. Halves round upwards, so 2.5 gives 3 but -1.5 gives -1. Precisions
   // -1 and 12 both print nine decimals, which shows the float nearest to 3.14159. With reversed
   // bounds mClamp returns its lower-bound argument, here 10. mIsPow2 accepts 0, and also
   // -2147483648, whose only set bit is the top one.
   struct Case
   {
      std::vector<const char*> argv;
      const char* expected;
   } cases[] = {
      {{"mFloor", "-1.5"}, "-2"},
      {{"mCeil", "1.2"}, "2"},
      {{"mRound", "2.5"}, "3"},
      {{"mRound", "-1.5"}, "-1"},
      {{"mFloor", "1e20"}, "2147483647"}, // saturates instead of overflowing
      {{"mCeil", "-1e20"}, "-2147483648"},
      {{"mFloatLength", "3.14159", "2"}, "3.14"},
      {{"mFloatLength", "3.14159", "0"}, "3"},
      {{"mFloatLength", "3.14159", "-1"}, "3.141590118"},
      {{"mFloatLength", "3.14159", "12"}, "3.141590118"},
      {{"mAbs", "-4.5"}, "4.5"},
      {{"mFmod", "7", "3"}, "1"},
      {{"mSqrt", "16"}, "4"},
      {{"mPow", "2", "10"}, "1024"},
      {{"mLog", "1"}, "0"},
      {{"mSin", "0"}, "0"},
      {{"mCos", "0"}, "1"},
      {{"mTan", "0"}, "0"},
      {{"mAsin", "1"}, "1.5708"},
      {{"mAcos", "1"}, "0"},
      {{"mAtan", "1", "0"}, "1.5708"},
      {{"mRadToDeg", "3.1415927"}, "180"},
      {{"mDegToRad", "180"}, "3.14159"},
      {{"mClamp", "5", "10", "1"}, "10"},
      {{"mClamp", "0.5", "0", "1"}, "0.5"},
      {{"mSaturate", "1.7"}, "1"},
      {{"mSaturate", "-0.2"}, "0"},
      {{"getMax", "2", "-7"}, "2"},
      {{"getMin", "2", "-7"}, "-7"},
      {{"mLerp", "10", "20", "0.25"}, "12.5"},
      {{"mPi"}, "3.14159"},
      {{"m2Pi"}, "6.28319"},
      {{"mIsPow2", "0"}, "1"},
      {{"mIsPow2", "64"}, "1"},
      {{"mIsPow2", "6"}, "0"},
      {{"mIsPow2", "-2147483648"}, "1"},
   };
   // mPi and m2Pi take no arguments, so argv[1] exists only when the size is above 1.
   for (const Case& c : cases)
      EXPECT_EQ(call(c.argv), c.expected) << c.argv[0] << " " << (c.argv.size() > 1 ? c.argv[1] : "");
}

TEST(MathScript, MathInitInstallsTheNamedExtensions)
{
   ConsoleCapture console;
   call({"mathInit", "C", "bogus"});
   EXPECT_TRUE(console.contains("Error: MathInit(): ignoring unknown math extension 'bogus'"));
   EXPECT_TRUE(console.contains("Math Init:"));
   EXPECT_FALSE(console.contains("   Installing SSE extensions"));
   // Taken while the C routines are installed, as the baseline for the pointer comparisons below;
   // after the "sse" call it could be a different function.
   const auto cMultiply = gMathRoutines.matrixMultiply;

   // The expectation follows the host: without processor support or a built SSE multiply, asking
   // for "sse" must leave the C multiply in place and log no installation.
   const bool hasSSE = (Platform::SystemInfo.processor.properties & CPU_PROP_SSE) && mathHasSSEMultiply();
   console.clear();
   call({"mathInit", "sse"});
   EXPECT_EQ(console.contains("   Installing SSE extensions"), hasSSE);
   EXPECT_EQ(gMathRoutines.matrixMultiply != cMultiply, hasSSE);

   console.clear();
   // The call before may have left the SSE multiply installed, so getting the C pointer back shows
   // that mathInit does not simply add to the previous set.
   call({"mathInit", "MMX", "3DNOW"}); // no 3DNow! on this host: neither set replaces the C multiply
   EXPECT_FALSE(console.contains("   Installing 3DNow extensions"));
   EXPECT_EQ(gMathRoutines.matrixMultiply, cMultiply);

   console.clear();
   call({"mathInit", "bogus", "detect"}); // DETECT anywhere wins and the rest is ignored
   EXPECT_FALSE(console.contains("Error: MathInit(): ignoring unknown math extension 'bogus'"));
   EXPECT_EQ(console.contains("   Installing SSE extensions"), hasSSE);

   // The routine table is global, so the C set is put back for whatever runs later in this
   // process.
   MathRoutines::installC();
}
