// The routine table's vector, plane and box entries, the start-up that fills it, and PlaneF.
#include "console/consoleCapture.h"
#include "math/mBox.h"
#include "math/mMathInit.h"
#include "math/mMatrix.h"
#include "math/mPlane.h"
#include "support/numpyReference.h"
#include "platform/platformCPU.h"

#include <gtest/gtest.h>

// A zero vector has no direction to keep, so the routine answers with +z, and the result still has
// length 1.
TEST(MathRoutines, NormalizePoint3FTurnsTheZeroVectorIntoUp)
{
   Point3F zero(0.0f, 0.0f, 0.0f);
   gMathRoutines.normalizePoint3F(zero);
   EXPECT_EQ(zero, Point3F(0.0f, 0.0f, 1.0f));

   Point3F v(3.0f, 0.0f, 4.0f);
   v.normalize();
   EXPECT_NEAR(v.x, 0.6f, 1e-7);
   EXPECT_EQ(v.y, 0.0f);
   EXPECT_NEAR(v.z, 0.8f, 1e-7);

   Point3F w(3.0f, 0.0f, 4.0f);
   // The argument is the length wanted: (3, 0, 4) has length 5, so it is scaled by 10 / 5 to (6,
   // 0, 8).
   w.normalize(10.0f);
   EXPECT_NEAR(w.x, 6.0f, 1e-6);
   EXPECT_NEAR(w.z, 8.0f, 1e-6);

   Point3D d(0.0, 3.0, 4.0);
   d.normalize(2.0);
   EXPECT_NEAR(d.y, 1.2, 1e-12);
   Point2F p(3.0f, 4.0f);
   p.normalize();
   EXPECT_NEAR(p.x, 0.6f, 1e-7);
}

TEST(MathRoutines, MulDivUsesA64BitProductAndSurvivesAZeroDivisor)
{
   // The product 30000000000 needs more than 32 bits, and the quotient 4285714285 does not fit an
   // S32 either. The expected value therefore goes through the same narrowing cast.
   EXPECT_EQ(gMathRoutines.mulDivSigned(100000, 300000, 7), (S32)(30000000000LL / 7));
   EXPECT_EQ(gMathRoutines.mulDivSigned(-7, 3, 2), -10); // truncates toward zero
   // The quotient fits a U32 but not an S32, so the unsigned entry cannot share the signed one's
   // result type.
   EXPECT_EQ(gMathRoutines.mulDivUnsigned(4000000000u, 3u, 4u), 3000000000u);
   // A zero divisor gives 0 where a plain integer division would be undefined.
   EXPECT_EQ(gMathRoutines.mulDivSigned(5, 6, 0), 0);
   EXPECT_EQ(gMathRoutines.mulDivUnsigned(5, 6, 0), 0u);
}

TEST(MathRoutines, CatmullRomPassesThroughTheInnerPoints)
{
   // The first argument is the position between the second and third points: 0 gives 2 and 1 gives
   // 5. The outer points, 1 and 3, just bend the curve between them.
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(0.0f, 1.0f, 2.0f, 5.0f, 3.0f), 2.0f);
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(1.0f, 1.0f, 2.0f, 5.0f, 3.0f), 5.0f);
   // On evenly spaced points the spline is the straight line.
   EXPECT_FLOAT_EQ(gMathRoutines.catmullRom(0.25f, 0.0f, 1.0f, 2.0f, 3.0f), 1.25f);
}

TEST(MathRoutines, LerpAndBatchDotProducts)
{
   Point3F out;
   gMathRoutines.lerpPoint3F(Point3F(0.0f, 2.0f, 4.0f), Point3F(2.0f, 2.0f, 0.0f), 0.25f, out);
   // Exact comparison works because the weight 0.25 and the products are exact in binary: x = 0 +
   // 0.25 * 2 = 0.5 and z = 4 - 0.25 * 4 = 3.
   EXPECT_EQ(out, Point3F(0.5f, 2.0f, 3.0f));
   Point3D outD;
   gMathRoutines.lerpPoint3D(Point3D(0.0, 0.0, 0.0), Point3D(4.0, 8.0, -4.0), 0.5, outD);
   EXPECT_EQ(outD, Point3D(2.0, 4.0, -2.0));

   // Seven points (one group of four and a remainder of three) lying 16 bytes apart.
   struct Vertex
   {
      Point3F p;
      // Makes the stride differ from the size of a Point3F. A routine that ignored the stride
      // would read -99 as a coordinate and give wrong sums.
      F32 pad;
   };
   Vertex vertices[7];
   for (int i = 0; i < 7; ++i)
      vertices[i] = {Point3F((F32)i, (F32)(2 * i), 1.0f), -99.0f};
   const Point3F v(1.0f, 0.5f, 3.0f);
   F32 dots[7];
   // Point i is (i, 2i, 1), so its product with (1, 0.5, 3) is i + i + 3, for example 7 for point
   // 2.
   gMathRoutines.dotBatchStrided(v, &vertices[0].p, 7, sizeof(Vertex), dots);
   for (int i = 0; i < 7; ++i)
      EXPECT_EQ(dots[i], (F32)i + (F32)i + 3.0f) << i;

   // The indices are out of order, repeat 3 and skip 2 and 4, so the results must follow the index
   // list and not the order in memory. Six entries again leave a remainder after a group of four.
   const S32 index[6] = {6, 0, 3, 3, 1, 5};
   F32 picked[6];
   gMathRoutines.dotBatchIndexed(v, &vertices[0].p, 6, sizeof(Vertex), index, picked);
   for (int i = 0; i < 6; ++i)
      EXPECT_EQ(picked[i], dots[index[i]]) << i;
}

TEST(MathRoutines, TransformPlaneMatchesNumpy)
{
   // A case holds 16 matrix elements, 3 scale factors and the 4 plane values, in that order.
   for (const ReferenceCase& c : referenceCases("transformPlane"))
   {
      const MatrixF m = matrixFrom(c.in);
      const Point3F scale((F32)c.in[16], (F32)c.in[17], (F32)c.in[18]);
      const PlaneF in((F32)c.in[19], (F32)c.in[20], (F32)c.in[21], (F32)c.in[22]);
      PlaneF out;
      gMathRoutines.transformPlane(m, scale, in, out);
      EXPECT_NEAR(out.x, c.out[0], 1e-5);
      EXPECT_NEAR(out.y, c.out[1], 1e-5);
      EXPECT_NEAR(out.z, c.out[2], 1e-5);
      EXPECT_NEAR(out.d, c.out[3], 1e-4);
   }
}

// A box is out as soon as it lies wholly behind one plane, and distance 0 still counts as behind.
// Against the plane z = -2, a box top at -2 has distance 0 and is out, while a top at -1.99 has
// distance 0.01 and is in.
TEST(MathRoutines, BoxInPlanesCountsTouchingFromOutsideAsOutside)
{
   // The six faces of the cube -2..2, normals pointing in.
   const PlaneF cube[6] = {PlaneF(1, 0, 0, 2), PlaneF(-1, 0, 0, 2), PlaneF(0, 1, 0, 2),
                           PlaneF(0, -1, 0, 2), PlaneF(0, 0, 1, 2), PlaneF(0, 0, -1, 2)};
   struct Case
   {
      Box3F box;
      bool in;
   } cases[] = {
      {Box3F(-1, -1, -1, 1, 1, 1), true},        // inside
      {Box3F(1, 1, 1, 3, 3, 3), true},           // straddling a corner
      {Box3F(3, -1, -1, 4, 1, 1), false},        // beyond +x
      {Box3F(-1, -1, -5, 1, 1, -2), false},      // touching the -z face from outside
      {Box3F(-1, -1, -5, 1, 1, -1.99f), true},   // just across it
      {Box3F(-10, -10, -10, 10, 10, 10), true},  // enclosing the cube
      {Box3F(0, 0, 0, 0, 0, 0), true},           // a point box inside
   };
   for (const Case& c : cases)
      EXPECT_EQ(gMathRoutines.boxInPlanes(cube, c.box), c.in)
         << c.box.minExtents.x << " " << c.box.minExtents.z << " " << c.box.maxExtents.z;
}

TEST(MathInit, InstallsTheCRoutinesAndTheSSEMultiplyOnlyWhenAllowed)
{
   const bool hasSSE = (Platform::SystemInfo.processor.properties & CPU_PROP_SSE) != 0;
   EXPECT_TRUE(Platform::SystemInfo.processor.properties & CPU_PROP_C);

   ConsoleCapture console;
   Math::init(CPU_PROP_C);
   // Kept as the mark of the C routine, to tell later whether the table entry was replaced or
   // restored.
   const auto cMultiply = gMathRoutines.matrixMultiply;
   // The whole log is compared, so the order of the lines and the closing line with a single space
   // matter too.
   const std::vector<std::string> expected = {"Math Init:", "   Installing Standard C extensions",
                                              "   Installing Assembly extensions", " "};
   EXPECT_EQ(console.texts(), expected);

   console.clear();
   // With 0 the choice is left to the detected processor features, so the SSE checks below run
   // just where the processor and the build both offer it.
   Math::init(0);
   if (hasSSE && mathHasSSEMultiply())
   {
      EXPECT_TRUE(console.contains("   Installing SSE extensions"));
      EXPECT_NE(gMathRoutines.matrixMultiply, cMultiply);
      EXPECT_NE(gMathRoutines.matrixMultiplyB, cMultiply);
   }
   EXPECT_FALSE(console.contains("   Installing 3DNow extensions")); // never detected on this host

   // Whatever is installed computes the same product.
   const MatrixF a(Point3F(0.1f, 0.2f, 0.3f), Point3F(1.0f, 2.0f, 3.0f));
   const MatrixF b(Point3F(-0.4f, 0.5f, 0.6f), Point3F(-3.0f, 0.5f, 9.0f));
   MatrixF viaTable(false), viaC(false);
   gMathRoutines.matrixMultiply(a, b, viaTable);
   matrixMultiplyC(a, b, viaC);
   // A small tolerance and not equality, because another instruction order may round the last bits
   // differently.
   for (int i = 0; i < 16; ++i)
      EXPECT_NEAR(viaTable.m[i], viaC.m[i], 1e-6);

   // The table is global and outlives this test, so the C entries are put back before it ends.
   MathRoutines::installC();
   EXPECT_EQ(gMathRoutines.matrixMultiply, cMultiply);
}

TEST(PlaneF, FromPointsDistanceAndSide)
{
   // Normal (p1 - p2) x (p3 - p2) = (0, 1, 0) x (1, 0, 0) = (0, 0, -1), through p2.
   const PlaneF p(Point3F(0, 1, 2), Point3F(0, 0, 2), Point3F(1, 0, 2));
   EXPECT_EQ(p.getNormal(), Point3F(0, 0, -1));
   // d is minus the normal times a point of the plane: -((0, 0, -1) . (0, 0, 2)) = 2. The origin
   // is therefore 2 units in front.
   EXPECT_EQ(p.d, 2.0f);
   EXPECT_EQ(p.distToPlane(Point3F(5, 5, 2)), 0.0f);
   EXPECT_EQ(p.distToPlane(Point3F(0, 0, 0)), 2.0f);

   // Points close to the plane count as on it: offsets of 0.004 and -0.0049 give On, while 0.0051
   // gives Front and -0.01 gives Back.
   const PlaneF up(Point3F(0, 0, 1), Point3F(0, 0, 1));
   EXPECT_EQ(up.whichSide(Point3F(0, 0, 1.0051f)), PlaneF::Front);
   EXPECT_EQ(up.whichSide(Point3F(0, 0, 1.004f)), PlaneF::On);
   EXPECT_EQ(up.whichSide(Point3F(0, 0, 0.9951f)), PlaneF::On);
   EXPECT_EQ(up.whichSide(Point3F(0, 0, 0.99f)), PlaneF::Back);
}

TEST(PlaneF, IntersectPlaneGivesAPointOnBothPlanes)
{
   struct Case
   {
      PlaneF a, b;
   } cases[] = {
      {PlaneF(0, 0, 1, 0), PlaneF(1, 0, 0, -1)},                       // z = 0 and x = 1
      {PlaneF(0, 0, 1, -3), PlaneF(0, 1, 0, 2)},                       // z = 3 and y = -2
      {PlaneF(0.6f, 0.8f, 0, -4), PlaneF(0, 0.28f, 0.96f, 1.5f)},      // oblique
   };
   for (const Case& c : cases)
   {
      Point3F point, dir;
      ASSERT_TRUE(c.a.intersectPlane(c.b, point, dir));
      EXPECT_NEAR(c.a.distToPlane(point), 0.0f, 1e-5);
      EXPECT_NEAR(c.b.distToPlane(point), 0.0f, 1e-5);
      // The direction is the cross product of the two normals in call order and is not brought to
      // length 1, so swapping the planes would reverse it.
      EXPECT_TRUE(dir.equal(mCross(c.a.getNormal(), c.b.getNormal())));
      EXPECT_NEAR(c.a.distToPlane(point + dir * 5.0f), 0.0f, 1e-4);
   }

   Point3F point(7, 7, 7), dir;
   // Parallel planes have no common line. The cross product of their equal normals is zero, which
   // is what dir holds after the refusal.
   EXPECT_FALSE(PlaneF(0, 0, 1, 0).intersectPlane(PlaneF(0, 0, 1, -5), point, dir));
   EXPECT_EQ(dir, Point3F(0, 0, 0));
}
