// CatmullRom<T> against the python reference in single precision: span lengths with the end-span speed
// and the inner spans' exact derivative, node times bit for bit, evaluation, and the river node type.
#include "waterTestSupport.h"

#include "environment/catmullRom.h"
#include "environment/river.h"

using namespace watertest;

namespace
{
   // Nine significant digits carry a single precision value to the reference and back unchanged,
   // which the exact comparisons depend on. Each coordinate brings its own leading space, so an
   // empty kind can be used to append points to a line already begun.
   std::string request(const char* kind, const std::vector<Point3F>& points)
   {
      std::ostringstream out;
      out.precision(9);
      out << kind;
      for (const Point3F& p : points)
         out << ' ' << p.x << ' ' << p.y << ' ' << p.z;
      return out.str();
   }

   /// The reference's lengths ("L ...") and times ("T ...").
   void splitAnswer(const std::string& line, std::vector<double>& lengths, std::vector<double>& times)
   {
      // A tag switches the list that the following numbers go to, and words before the first tag
      // are dropped. Values are appended, so the caller passes empty lists.
      std::istringstream in(line);
      std::vector<double>* into = nullptr;
      for (std::string word; in >> word;)
      {
         if (word == "L")
            into = &lengths;
         else if (word == "T")
            into = &times;
         else if (into)
            into->push_back(std::strtod(word.c_str(), nullptr));
      }
   }
}

TEST(CatmullRomSpline, LengthsAndTimesMatchTheReferenceBitForBit)
{
   const std::vector<std::vector<Point3F>> cases = {
      {Point3F(0, 0, 0), Point3F(25, 0, 0)},                                              // one end span
      {Point3F(1, 2, 3), Point3F(4, -6, 8), Point3F(10, 0, 1)},                           // two end spans
      {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 5, 0), Point3F(30, 0, 0)},        // one inner span
      {Point3F(0, 0, 0), Point3F(3, 4, 0), Point3F(3, 4, 0), Point3F(9, 1, 2), Point3F(-2, 7, 5)}, // repeat
      {Point3F(5, 5, 5), Point3F(5, 5, 5), Point3F(5, 5, 5)},                             // one spot
   };
   // All cases go to the reference in one batch, one line each, and the answers come back in the
   // same order.
   std::string requests;
   for (const auto& points : cases)
      requests += request("spline", points) + "\n";
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), cases.size());

   for (size_t c = 0; c < cases.size(); ++c)
   {
      CatmullRom<Point3F> spline;
      spline.initialize(U32(cases[c].size()), cases[c].data());
      std::vector<double> lengths, times;
      splitAnswer(answers[c], lengths, times);
      // n nodes have n - 1 spans but n times. These stop the test on a mismatch because the loops
      // below index by the reference's counts.
      ASSERT_EQ(lengths.size() + 1, cases[c].size());
      ASSERT_EQ(times.size(), cases[c].size());
      // The comparison is exact after narrowing to F32, so even reordering the arithmetic in the
      // spline can make this fail.
      for (U32 i = 0; i < lengths.size(); ++i)
         EXPECT_EQ(spline.getSegmentLength(i, 0.0f, 1.0f), F32(lengths[i])) << "case " << c << " span " << i;
      for (U32 i = 0; i < times.size(); ++i)
         EXPECT_EQ(spline.getTime(i), F32(times[i])) << "case " << c << " node " << i;
   }
}

TEST(CatmullRomSpline, EndSpansMeasureAboutSixTenthsOfTheirChord)
{
   // The length grows in proportion to the chord, 15.365 for a chord of 25 for example, so the
   // tolerance is scaled with it.
   for (F32 d : {1.0f, 25.0f, 400.0f})
   {
      const Point3F nodes[2] = {Point3F(0, 0, 0), Point3F(0, d, 0)};
      CatmullRom<Point3F> spline;
      spline.initialize(2, nodes);
      EXPECT_NEAR(spline.getLength(), 0.6146f * d, 0.0001f * d);
      EXPECT_EQ(spline.getTime(0), 0.0f);
      EXPECT_EQ(spline.getTime(1), 1.0f);
      // P0 = P1 and P3 = P2 make the span a straight line: its middle is the chord's.
      EXPECT_EQ(spline.evaluate(0.5f), Point3F(0, d * 0.5f, 0));
   }
   // From four nodes on, the span between two inner nodes uses the curve's own derivative: a straight
   // evenly spaced line measures its chord there.
   const Point3F line[4] = {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 0, 0), Point3F(30, 0, 0)};
   CatmullRom<Point3F> spline;
   spline.initialize(4, line);
   EXPECT_NEAR(spline.getSegmentLength(1, 0.0f, 1.0f), 10.0f, 1e-4f);
   // The first span's end-span speed 0.5 Q + t C falls linearly from 10 to 0 here: it measures 5.
   EXPECT_NEAR(spline.getSegmentLength(0, 0.0f, 1.0f), 5.0f, 1e-4f);
}

TEST(CatmullRomSpline, EvaluationAtNodesEndsAndBetween)
{
   const std::vector<Point3F> nodes = {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 5, 0), Point3F(30, 0, 0)};
   CatmullRom<Point3F> spline;
   spline.initialize(U32(nodes.size()), nodes.data());
   // Node times have to give back the nodes exactly, without rounding from the curve formula.
   for (U32 i = 0; i < nodes.size(); ++i)
      EXPECT_EQ(spline.evaluate(spline.getTime(i)), nodes[i]) << "node " << i;
   // Times outside 0 to 1 are held to the first and last node; the curve is not continued beyond
   // them.
   EXPECT_EQ(spline.evaluate(-3.0f), nodes.front());
   EXPECT_EQ(spline.evaluate(7.0f), nodes.back());

   const F32 ts[] = {0.1f, 0.3f, 0.5f, 0.77f, 0.95f};
   std::string requests;
   for (F32 t : ts)
   {
      std::ostringstream line;
      line.precision(9);
      // The finished line reads "eval 0.1 0 0 0 10 0 0" and so on: the time first, then the nodes
      // from a request with an empty kind.
      line << "eval " << t;
      requests += line.str() + request("", nodes) + "\n";
   }
   const std::vector<std::string> answers = reference(requests);
   ASSERT_EQ(answers.size(), std::size(ts));
   for (size_t i = 0; i < std::size(ts); ++i)
   {
      const std::vector<double> p = numbers(answers[i]);
      ASSERT_EQ(p.size(), 3u);
      EXPECT_EQ(spline.evaluate(ts[i]), Point3F(F32(p[0]), F32(p[1]), F32(p[2]))) << ts[i];
   }
}

TEST(CatmullRomSpline, LengthAcrossSpansAddsTheWholeSpansBetween)
{
   const std::vector<Point3F> nodes = {Point3F(0, 0, 0), Point3F(10, 0, 0), Point3F(20, 5, 0), Point3F(30, 0, 0),
                                       Point3F(35, 8, 2)};
   CatmullRom<Point3F> spline;
   spline.initialize(U32(nodes.size()), nodes.data());
   F32 whole = 0.0f;
   for (U32 i = 0; i + 1 < nodes.size(); ++i)
      whole += spline.getSegmentLength(i, 0.0f, 1.0f);
   // Compared within a few units of the last place, because the sum here may round differently
   // from the one inside getLength.
   EXPECT_FLOAT_EQ(spline.getLength(0.0f, 1.0f), whole);
   // From node 1 to node 3 there are two whole spans, 1 and 2, and no partial ones.
   EXPECT_FLOAT_EQ(spline.getLength(spline.getTime(1), spline.getTime(3)),
                   spline.getSegmentLength(1, 0.0f, 1.0f) + spline.getSegmentLength(2, 0.0f, 1.0f));
   // A range that runs backwards measures 0, not a negative length.
   EXPECT_EQ(spline.getLength(0.6f, 0.2f), 0.0f);
}

TEST(CatmullRomSpline, ARiverNodeInterpolatesEveryFloatAlike)
{
   const RiverSplineNode nodes[2] = {{Point3F(0, 0, 0), 4.0f, 2.0f, Point3F(1, 0, 0)},
                                     {Point3F(10, 0, 0), 8.0f, 6.0f, Point3F(0, 1, 0)}};
   CatmullRom<RiverSplineNode> spline;
   spline.initialize(2, nodes);
   // With two nodes the middle is the plain average: width (4 + 8) / 2 = 6 and depth (2 + 6) / 2 =
   // 4. The normal becomes (0.5, 0.5, 0), about 0.71 long, which is why it needs normalising
   // afterwards.
   const RiverSplineNode mid = spline.evaluate(0.5f);
   EXPECT_EQ(mid.position, Point3F(5, 0, 0));
   EXPECT_FLOAT_EQ(mid.width, 6.0f);
   EXPECT_FLOAT_EQ(mid.depth, 4.0f);
   EXPECT_LT(mid.normal.len(), 1.0f) << "the caller normalises";
   EXPECT_NEAR(spline.getLength(), 0.6146f * 10.0f, 1e-3f) << "only the position is measured";

   // Initialising again starts over.
   const RiverSplineNode three[3] = {nodes[0], nodes[1], {Point3F(10, 10, 0), 1.0f, 1.0f, Point3F(0, 0, 1)}};
   // The two earlier nodes must be gone: the count is 3, not 5, and time 1 now belongs to the new
   // last node.
   spline.initialize(3, three);
   EXPECT_EQ(spline.getCount(), 3u);
   EXPECT_EQ(spline.evaluate(1.0f).position, Point3F(10, 10, 0));
}
