// The math console types: text forms in both directions, argument counts and their messages.
#include "console/consoleCapture.h"
#include "math/mAngAxis.h"
#include "math/mBox.h"
#include "math/mMatrix.h"
#include "math/mRect.h"
#include "math/mathTypes.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

namespace
{
   // Passes the number of strings along with them, because that count selects the form: one string
   // holding every number, or one string per number. setData receives a bare address, so the type
   // id must fit T.
   template <class T>
   void set(S32 type, T& value, std::vector<const char*> argv)
   {
      Con::setData(type, &value, 0, S32(argv.size()), argv.data());
   }

   // Copies the text into a std::string, so that EXPECT_EQ compares characters and not pointers.
   template <class T>
   std::string get(S32 type, T& value)
   {
      return Con::getData(type, &value, 0);
   }

   // Parses numbers until strtof converts nothing and leaves end at p, which stops the loop at the
   // end of the text or at the first field that is no number. "0 0 1 90" gives four values.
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
}

// Name and id must lead to the same type object. The two matrix types share the size of MatrixF
// and differ in name and text form.
TEST(MathTypes, RegisteredUnderTheirNamesWithTheirClassNames)
{
   struct Case
   {
      const char* typeName;
      S32 id;
      const char* className;
      S32 size;
   } cases[] = {
      {"TypePoint2I", TypePoint2I, "Point2I", (S32)sizeof(Point2I)},
      {"TypePoint2F", TypePoint2F, "Point2F", (S32)sizeof(Point2F)},
      {"TypePoint3F", TypePoint3F, "Point3F", (S32)sizeof(Point3F)},
      {"TypePoint4F", TypePoint4F, "Point4F", (S32)sizeof(Point4F)},
      {"TypeRectI", TypeRectI, "RectI", (S32)sizeof(RectI)},
      {"TypeRectF", TypeRectF, "RectF", (S32)sizeof(RectF)},
      {"TypeMatrixPosition", TypeMatrixPosition, "MatrixPosition", (S32)sizeof(MatrixF)},
      {"TypeMatrixRotation", TypeMatrixRotation, "MatrixRotation", (S32)sizeof(MatrixF)},
      {"TypeBox3F", TypeBox3F, "Box3F", (S32)sizeof(Box3F)},
   };
   for (const Case& c : cases)
   {
      ConsoleBaseType* type = ConsoleBaseType::getTypeByName(c.typeName);
      ASSERT_NE(type, nullptr) << c.typeName;
      EXPECT_EQ(type->getTypeID(), c.id);
      EXPECT_EQ(ConsoleBaseType::getType(c.id), type);
      EXPECT_STREQ(type->getTypeClassName(), c.className);
      EXPECT_EQ(type->getTypeSize(), c.size);
      EXPECT_FALSE(type->isDatablock());
      // Five characters and the terminator fit in the eight bytes; prepData hands the text back
      // unchanged.
      char buffer[8];
      EXPECT_STREQ(type->prepData("1 2 3", buffer, sizeof(buffer)), "1 2 3");
      void* native = type->getNativeVariable();
      EXPECT_NE(native, nullptr);
      // The value was allocated by the type and has to go back to it for deletion.
      type->deleteNativeVariable(native);
   }
}

TEST(MathTypes, PointsAndRectsInBothDirections)
{
   Point2I p2i;
   set(TypePoint2I, p2i, {"3 -4"});
   EXPECT_EQ(p2i, Point2I(3, -4));
   EXPECT_EQ(get(TypePoint2I, p2i), "3 -4");
   set(TypePoint2I, p2i, {"7", "8"});
   EXPECT_EQ(get(TypePoint2I, p2i), "7 8");
   set(TypePoint2I, p2i, {"4294967297", "-99999999999"}); // clamped like every integer field, not wrapped
   // The first number is 2^32 + 1, which would come out as 1 if it wrapped.
   EXPECT_EQ(get(TypePoint2I, p2i), "2147483647 -2147483648");

   Point2F p2f;
   set(TypePoint2F, p2f, {"0.123456 7"});
   EXPECT_EQ(p2f.x, 0.123456f); // read in full ...
   EXPECT_EQ(get(TypePoint2F, p2f), "0.123 7"); // ... written with three digits
   set(TypePoint2F, p2f, {"1.23456", "2"});
   // Three significant digits, not three decimals, so writing and reading back can lose precision.
   EXPECT_EQ(get(TypePoint2F, p2f), "1.23 2");

   Point3F p3;
   set(TypePoint3F, p3, {"1.5 -2 3e2"});
   EXPECT_EQ(get(TypePoint3F, p3), "1.5 -2 300");
   set(TypePoint3F, p3, {"4", "5", "6"});
   EXPECT_EQ(p3, Point3F(4, 5, 6));

   Point4F p4;
   set(TypePoint4F, p4, {"1 2 3 4"});
   EXPECT_EQ(get(TypePoint4F, p4), "1 2 3 4");
   set(TypePoint4F, p4, {"5", "6", "7", "0.5"});
   EXPECT_EQ(get(TypePoint4F, p4), "5 6 7 0.5");

   RectI ri;
   set(TypeRectI, ri, {"10 20 300 400"});
   EXPECT_EQ(ri, RectI(10, 20, 300, 400));
   EXPECT_EQ(get(TypeRectI, ri), "10 20 300 400");
   set(TypeRectI, ri, {"1", "2", "3", "4"});
   EXPECT_EQ(get(TypeRectI, ri), "1 2 3 4");

   RectF rf;
   set(TypeRectF, rf, {"0.5 1.5 2 2.5"});
   EXPECT_EQ(get(TypeRectF, rf), "0.5 1.5 2 2.5");
   set(TypeRectF, rf, {"1", "2", "3", "4.25"});
   EXPECT_EQ(get(TypeRectF, rf), "1 2 3 4.25");
}

TEST(MathTypes, IntegersInOneTextClampAndWholeFloatsPrintAsIntegers)
{
   Point2I p2i;
   set(TypePoint2I, p2i, {"4294967297 -99999999999"});
   EXPECT_EQ(get(TypePoint2I, p2i), "2147483647 -2147483648");
   RectI ri(1, 1, 1, 1);
   set(TypeRectI, ri, {"3000000000 -3000000000 5 x"});
   // The last field does not convert, so the height keeps its earlier 1.
   EXPECT_EQ(get(TypeRectI, ri), "2147483647 -2147483648 5 1");

   // Whole values below 2^53 in integer form, every other value as "%g".
   Point3F p3;
   set(TypePoint3F, p3, {"16777216 -2500000 1048576.5"});
   // 16777216 is 2^24, which "%g" would shorten to 1.67772e+07. The third value has a fraction and
   // does take that form, losing digits.
   EXPECT_EQ(get(TypePoint3F, p3), "16777216 -2500000 1.04858e+06");
   Point4F p4;
   set(TypePoint4F, p4, {"1000000 1e20 0.1 -0"});
   // 1e20 lies above 2^53 and falls to "%g". Negative zero is a whole number and loses its sign in
   // integer form.
   EXPECT_EQ(get(TypePoint4F, p4), "1000000 1e+20 0.1 0");
   Box3F box;
   set(TypeBox3F, box, {"-3000000 0 0 3000000 1 2"});
   EXPECT_EQ(get(TypeBox3F, box), "-3000000 0 0 3000000 1 2");
}

TEST(MathTypes, ShortTextsKeepTheRestAndWrongCountsChangeNothing)
{
   ConsoleCapture console;
   Point3F p(9, 9, 9);
   set(TypePoint3F, p, {"1 2"});
   // One string with too few numbers is accepted without a message, and z keeps its 9.
   EXPECT_EQ(p, Point3F(1, 2, 9));
   set(TypePoint3F, p, {"5 x 7"}); // the scan stops at the first field that does not convert
   // The 7 is not reached: y keeps the 2 set before and z still holds 9.
   EXPECT_EQ(p, Point3F(5, 2, 9));
   set(TypePoint3F, p, {"1", "abc", "3"}); // a separate argument that does not convert is 0
   EXPECT_EQ(p, Point3F(1, 0, 3));
   EXPECT_TRUE(console.all().empty());

   // Each entry passes a number of arguments that its type refuses. The message must appear once,
   // at normal level, and the target must stay as it was.
   struct Case
   {
      S32 type;
      std::vector<const char*> argv;
      const char* message;
   } cases[] = {
      {TypePoint2I, {"1", "2", "3"}, "Point2I must be set as { x, y } or \"x y\""},
      {TypePoint2F, {"1", "2", "3"}, "Point2F must be set as { x, y } or \"x y\""},
      {TypePoint3F, {"1", "2"}, "Point3F must be set as { x, y, z } or \"x y z\""},
      {TypePoint4F, {"1", "2"}, "Point4F must be set as { x, y, z, w } or \"x y z w\""},
      {TypeRectI, {"1", "2"}, "RectI must be set as { x, y, w, h } or \"x y w h\""},
      {TypeRectF, {"1", "2", "3"}, "RectF must be set as { x, y, w, h } or \"x y w h\""},
      {TypeBox3F, {"1", "2", "3", "4", "5", "6"}, "Box3F must be set as \"xMin yMin zMin xMax yMax zMax\""},
      {TypeMatrixPosition, {"1", "2", "3", "4", "5"}, "Matrix position must be set as { x, y, z, w } or \"x y z w\""},
   };
   for (Case& c : cases)
   {
      // Drops the message of the previous case, so that the count of one below holds for this case
      // alone.
      console.clear();
      // Raw bytes large enough for the biggest type in the table, so one buffer serves every case.
      U8 value[sizeof(MatrixF)];
      // A nonzero pattern reveals a stray write of zeros as well as one of numbers.
      for (U8& b : value)
         b = 0xA5;
      U8 before[sizeof(MatrixF)];
      std::copy(value, value + sizeof(value), before);
      Con::setData(c.type, value, 0, S32(c.argv.size()), c.argv.data());
      ASSERT_EQ(console.all().size(), 1u) << c.message;
      EXPECT_EQ(console.all()[0].text, c.message);
      EXPECT_EQ(console.all()[0].level, (U32)Con::Normal);
      EXPECT_TRUE(std::equal(value, value + sizeof(value), before)) << c.message;
   }
}

// Six separate strings are refused in the table above, so a box has to arrive as one string. The
// numbers fill the minimum corner first and then the maximum.
TEST(MathTypes, Box3FTakesOnlyTheOneTextForm)
{
   Box3F b(0, 0, 0, 1, 1, 1);
   set(TypeBox3F, b, {"-1 -2 -3 4 5 6"});
   EXPECT_EQ(b, Box3F(-1, -2, -3, 4, 5, 6));
   EXPECT_EQ(get(TypeBox3F, b), "-1 -2 -3 4 5 6");
   set(TypeBox3F, b, {"7 8"});
   // Two numbers replace the minimum x and y; the other four fields keep their values.
   EXPECT_EQ(b, Box3F(7, 8, -3, 4, 5, 6));
}

TEST(MathTypes, MatrixPositionTouchesOnlyTheFourthColumn)
{
   MatrixF m(Point3F(0.3f, 0.2f, 0.1f));
   // Kept to show that setting a position leaves the 3 by 3 rotation part exactly as it was.
   const MatrixF rotation = m;
   set(TypeMatrixPosition, m, {"1 2 3"});
   EXPECT_EQ(m.getPosition(), Point3F(1, 2, 3));
   EXPECT_EQ(m.m[15], 1.0f);
   // The fourth number is written only when it differs from 1, so an ordinary position prints as
   // three.
   EXPECT_EQ(get(TypeMatrixPosition, m), "1 2 3");
   for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
         EXPECT_EQ(m(r, c), rotation(r, c));

   set(TypeMatrixPosition, m, {"1 2 3 2"});
   // With m15 at 2 the text needs the fourth number, or reading it back would reset that element
   // to 1.
   EXPECT_EQ(get(TypeMatrixPosition, m), "1 2 3 2");
   set(TypeMatrixPosition, m, {"4"}); // one text: the missing numbers become 0, m15 becomes 1
   // Unlike the point types, a short text here does not keep the old numbers: 2 and 3 from before
   // are gone, and m15 falls from 2 to 1.
   EXPECT_EQ(get(TypeMatrixPosition, m), "4 0 0");

   set(TypeMatrixPosition, m, {"7", "8"}); // separate arguments: only the given elements change
   // z is still the 0 and m15 the 1 left by the previous call.
   EXPECT_EQ(get(TypeMatrixPosition, m), "7 8 0");
   set(TypeMatrixPosition, m, {"1", "1", "1", "3"});
   EXPECT_EQ(get(TypeMatrixPosition, m), "1 1 1 3");
   set(TypeMatrixPosition, m, {});
   // An empty argument list is accepted and changes nothing.
   EXPECT_EQ(get(TypeMatrixPosition, m), "1 1 1 3");
}

TEST(MathTypes, MatrixRotationIsAnAxisAndDegrees)
{
   MatrixF m(true);
   m.setPosition(Point3F(5, 6, 7));
   set(TypeMatrixRotation, m, {"0 0 1 90"});
   // Rounding may turn a 0 or 90 into a nearby value, so the text is parsed and compared with a
   // tolerance and not as a string.
   const std::vector<F32> back = numbers(get(TypeMatrixRotation, m));
   ASSERT_EQ(back.size(), 4u);
   EXPECT_NEAR(back[0], 0.0f, 1e-6);
   EXPECT_NEAR(back[1], 0.0f, 1e-6);
   EXPECT_NEAR(back[2], 1.0f, 1e-6);
   EXPECT_NEAR(back[3], 90.0f, 1e-3);

   // The same direction of turn as QuatF::mulP: the first column is (0, -1, 0), so +x goes to -y.
   // The usual textbook matrix for 90 degrees about z is the transpose of this one.
   const F32 rows[3][3] = {{0, 1, 0}, {-1, 0, 0}, {0, 0, 1}};
   for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
         EXPECT_NEAR(m(r, c), rows[r][c], 1e-6) << r << ", " << c;
   Point3F x(1, 0, 0);
   m.mulV(x);
   EXPECT_TRUE(x.equal(Point3F(0, -1, 0)));
   // Setting a rotation must leave the translation alone, so the two matrix types can be set in
   // either order.
   EXPECT_EQ(m.getPosition(), Point3F(5, 6, 7));

   set(TypeMatrixRotation, m, {"1", "0", "0", "45"});
   const std::vector<F32> fourArgs = numbers(get(TypeMatrixRotation, m));
   EXPECT_NEAR(fourArgs[0], 1.0f, 1e-6);
   EXPECT_NEAR(fourArgs[3], 45.0f, 1e-3);

   // A wrong count prints the message and leaves the rotation part the identity; the translation stays.
   ConsoleCapture console;
   set(TypeMatrixRotation, m, {"0", "90"});
   // Unlike the types in the refusal table, this one does alter its target on a wrong count, so
   // the earlier 45 degree turn is lost.
   EXPECT_TRUE(console.contains("Matrix rotation must be set as { x, y, z, angle } or \"x y z angle\""));
   for (int r = 0; r < 3; ++r)
      for (int c = 0; c < 3; ++c)
         EXPECT_EQ(m(r, c), r == c ? 1.0f : 0.0f);
   EXPECT_EQ(m.getPosition(), Point3F(5, 6, 7));
}

TEST(MathTypes, Point3FConsoleStringConversions)
{
   EXPECT_STREQ(toConsoleString(Point3F(1, -2.5f, 1e-3f)), "1 -2.5 0.001");
   Point3F p(9, 9, 9);
   // Two numbers are enough for success, so a true result does not mean that all three were read;
   // z keeps its 9.
   EXPECT_TRUE(fromConsoleString(p, "4 5"));
   EXPECT_EQ(p, Point3F(4, 5, 9));
}
