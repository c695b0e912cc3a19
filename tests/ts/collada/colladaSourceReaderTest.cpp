// COLLADA source readers and profile extras on documents written by pycollada (colladaFixtures.py): params
// bound by name, typed reads and their defaults, reads kept inside the source's numbers, strings, the
// profile technique and parameter lookups, stringToBool, display names and the library's message sink.
#include "../../console/consoleCapture.h"
#include "colladaTestSupport.h"
#include "console/console.h"
#include "ts/collada/colladaDom.h"
#include "ts/collada/colladaExtension.h"
#include "ts/collada/colladaSourceReader.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

using colladatest::findById;

namespace
{
   // Runs colladaFixtures.py with the name and parses what it prints. The caller owns the
   // document, and gets null when the text does not parse, so a test asserts on it before using
   // it.
   std::unique_ptr<ColladaDom::Document> fixture(const char* name)
   {
      return colladatest::fixture("colladaFixtures.py", name);
   }

   // One parsed document serves the whole suite, because running the script for each test would
   // repeat the same work. The tests share it through sDocument and so must leave it unchanged.
   class SourceReaders : public ::testing::Test
   {
   protected:
      // release() moves ownership from the unique_ptr to the raw static pointer, which
      // TearDownTestSuite has to delete. After a failed parse the pointer is null, and the
      // ASSERT_TRUE at the top of each test stops it before bound() calls root().
      static void SetUpTestSuite() { sDocument = fixture("sources").release(); }
      static void TearDownTestSuite()
      {
         delete sDocument;
         sDocument = nullptr;
      }
      // Binds a fresh reader to the source of that id. A null names takes the params in their own
      // order, while a list picks them by name and must end with an empty string. The checks are
      // EXPECTs, since a function that returns a value cannot use ASSERT, so a missing source is
      // reported and the call still goes on to bind().
      ColladaSourceReader bound(const char* id, const char* const* names = nullptr)
      {
         ColladaDom::Element* source = findById(sDocument->root(), id);
         EXPECT_TRUE(source) << id;
         ColladaSourceReader reader;
         EXPECT_TRUE(reader.bind(source, names));
         return reader;
      }
      static ColladaDom::Document* sDocument;
   };
   ColladaDom::Document* SourceReaders::sDocument = nullptr;

   // The using declaration makes readParam public so that the tests can call it directly.
   class ExtraReader : public ColladaExtension
   {
   public:
      using ColladaExtension::readParam;
   };
}

TEST_F(SourceReaders, ParamsAreBoundByName)
{
   ASSERT_TRUE(sDocument);
   const char* st[] = {"S", "T", ""};
   // offsets has one entry per requested name, giving its place within a group. This source
   // answers to U and V, so S and T match nothing and each gets offset 0.
   EXPECT_EQ(bound("uv", st).offsets, Vector<S32>({0, 0}));
   const char* vu[] = {"V", "U", ""};
   EXPECT_EQ(bound("uv", vu).offsets, Vector<S32>({1, 0}));
   EXPECT_EQ(bound("unnamed").offsets, Vector<S32>({0, 1, 2}));
   const char* none[] = {""};
   // A list that holds just its end marker counts as no list, so the three params are taken in
   // order.
   EXPECT_EQ(bound("positions", none).offsets, Vector<S32>({0, 1, 2}));
   const char* x[] = {"X", ""};
   EXPECT_EQ(bound("unnamed", x).offsets, Vector<S32>({0})) << "params without a name never match";

   const ColladaSourceReader uv = bound("uv");
   EXPECT_EQ(uv.count(), 2);
   EXPECT_EQ(uv.stride(), 2);
   EXPECT_EQ(uv.point2At(1), Point2F(0.75f, 1.0f));
   // The same group read in the requested order: V comes first, so the stored pair (0.25, 0.5) is
   // returned as (0.5, 0.25).
   EXPECT_EQ(bound("uv", vu).point2At(0), Point2F(0.5f, 0.25f));
}

TEST_F(SourceReaders, TypedReadsAndTheirDefaults)
{
   ASSERT_TRUE(sDocument);
   const ColladaSourceReader positions = bound("positions");
   EXPECT_EQ(positions.point3At(0), Point3F(1.5f, 2.5f, 3.5f));
   EXPECT_EQ(positions.point3At(1), Point3F(-1.0f, -2.0f, -3.0f));
   // The index counts groups, not single numbers: floatAt(1) is the first number of the second
   // group, -1, and not 2.5.
   EXPECT_EQ(positions.floatAt(1), -1.0f);
   // The source has two groups, so indices 2 and -1 both lie outside it. A point of three then
   // defaults to (1, 0, 0), a point of two to (0, 0), a float to 0, a colour to opaque white and a
   // matrix to the identity.
   EXPECT_EQ(positions.point3At(2), Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(positions.point3At(-1), Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(bound("uv").point2At(2), Point2F(0.0f, 0.0f));
   EXPECT_EQ(positions.floatAt(9), 0.0f);
   EXPECT_EQ(positions.colorAt(5), ColorI(255, 255, 255, 255));
   EXPECT_TRUE(positions.matrixAt(0).isIdentity()) << "a group of 3 numbers holds no matrix";

   // Channels times 255, truncated, clamped; alpha 255 at stride 3.
   const ColladaSourceReader rgb = bound("rgb");
   EXPECT_EQ(rgb.colorAt(0), ColorI(255, 127, 254, 255));
   EXPECT_EQ(rgb.colorAt(1), ColorI(255, 0, 0, 255));
   // With four numbers to a group the alpha is read too. For instance 0.25 gives 63.75 and so 63,
   // and 0.75 gives 191.25 and so 191.
   EXPECT_EQ(bound("rgba").colorAt(0), ColorI(0, 63, 127, 191));

   // The sixteen numbers land in the matrix in the order they are stored, with no transposing.
   const MatrixF m = bound("matrices").matrixAt(0);
   for (S32 i = 0; i < 16; ++i)
      EXPECT_EQ(m[i], F32(i + 1)) << "row by row";
   EXPECT_TRUE(bound("matrices").matrixAt(1).isIdentity());

   // Fewer params than a point has components: the default.
   EXPECT_EQ(bound("short").point3At(0), Point3F(1.0f, 0.0f, 0.0f));
   // Two params are enough for a point of two, so the same source that gave the default above is
   // read here.
   EXPECT_EQ(bound("short").point2At(0), Point2F(7.0f, 8.0f));
}

TEST_F(SourceReaders, ReadsStayInsideTheSourcesNumbers)
{
   ASSERT_TRUE(sDocument);
   // The accessor claims 3 groups of 3 over 5 numbers: the second group would run past them.
   const ColladaSourceReader overclaimed = bound("overclaimed");
   // count() repeats the accessor's claim, while heldCount() counts the groups whose first number
   // exists. With 5 numbers at a stride of 3 the groups start at 0, 3 and 6, so two of them do.
   EXPECT_EQ(overclaimed.count(), 3);
   EXPECT_EQ(overclaimed.heldCount(), 2) << "the second group's first number is there";
   EXPECT_EQ(bound("positions").heldCount(), 2);
   EXPECT_EQ(bound("bare").heldCount(), 0);
   EXPECT_EQ(overclaimed.point3At(0), Point3F(1.0f, 2.0f, 3.0f));
   // Group 1 needs numbers 3 to 5 and the last one is 4. A partly held group gives null, and the
   // typed read falls back to its default instead of mixing real and missing components.
   EXPECT_EQ(overclaimed.valuesAt(1), nullptr);
   EXPECT_EQ(overclaimed.point3At(1), Point3F(1.0f, 0.0f, 0.0f));
   EXPECT_EQ(overclaimed.valuesAt(2), nullptr);

   // The second matrix has 8 of its 16 numbers.
   const ColladaSourceReader two = bound("twomatrices");
   EXPECT_FALSE(two.matrixAt(0).isIdentity());
   EXPECT_TRUE(two.matrixAt(1).isIdentity());

   // A param at offset 5 of a stride of 3: group 0 reaches into group 1, group 1 past the numbers.
   const char* w[] = {"W", ""};
   const ColladaSourceReader reaching = bound("reaching", w);
   // The number read is index * stride + offset: 0 * 3 + 5 = 5 is held, 1 * 3 + 5 = 8 is not.
   EXPECT_EQ(reaching.floatAt(0), 6.0f);
   EXPECT_EQ(reaching.floatAt(1), 0.0f);

   // No accessor: empty.
   const ColladaSourceReader bare = bound("bare");
   EXPECT_EQ(bare.accessor, nullptr);
   EXPECT_EQ(bare.count(), 0);
   EXPECT_EQ(bare.stride(), 0);
   EXPECT_EQ(bare.valuesAt(0), nullptr);
   EXPECT_EQ(bare.point3At(0), Point3F(1.0f, 0.0f, 0.0f));
   // A string read that finds nothing gives an empty string and not null, so the result can be
   // compared directly.
   EXPECT_STREQ(bare.stringAt(0), "");
}

TEST_F(SourceReaders, StringsOfNameAndIdrefArrays)
{
   ASSERT_TRUE(sDocument);
   const ColladaSourceReader joints = bound("joints");
   EXPECT_STREQ(joints.stringAt(0), "hip");
   EXPECT_STREQ(joints.stringAt(2), "ankle");
   EXPECT_STREQ(joints.stringAt(3), "");
   EXPECT_STREQ(joints.stringAt(-1), "");
   EXPECT_STREQ(bound("refs").stringAt(1), "b");
   // Numbers are not turned into text: a source of floats gives the empty string even for a valid
   // index.
   EXPECT_STREQ(bound("positions").stringAt(0), "");
}

TEST(ColladaExtensions, TheFirstTechniqueOfTheProfileAndItsFreeContentParams)
{
   std::unique_ptr<ColladaDom::Document> document = fixture("extras");
   ASSERT_TRUE(document);
   ExtraReader maya;
   maya.technique = ColladaExtension::findProfileTechnique(findById(document->root(), "maya"), "MAYA");
   ASSERT_TRUE(maya.technique);
   // The profile name is matched with regard to case.
   EXPECT_EQ(ColladaExtension::findProfileTechnique(findById(document->root(), "maya"), "maya"), nullptr);
   EXPECT_EQ(ColladaExtension::findProfileTechnique(findById(document->root(), "plain"), "MAYA"), nullptr);
   EXPECT_EQ(ColladaExtension::findProfileTechnique(nullptr, "MAYA"), nullptr);

   // The start value -1 and the default 7 both differ from the stored 1, so the check passes only
   // if the parameter was really read.
   S32 wrapU = -1;
   maya.readParam("wrapU", wrapU, 7);
   EXPECT_EQ(wrapU, 1) << "the technique in the first <extra> wins";
   bool doubleSided = true;
   maya.readParam("double_sided", doubleSided, false);
   // The variable starts as true, so false shows that the default was written: a lookup goes by
   // element name, not by the name attribute.
   EXPECT_FALSE(doubleSided) << "<param name=\"double_sided\"> is the parameter \"param\"";
   F32 repeat = 0.0f;
   maya.readParam("repeat", repeat, 1.0f);
   EXPECT_EQ(repeat, 2.5f);
   String label;
   maya.readParam("label", label, "none");
   EXPECT_EQ(label, String("stone wall"));
   bool flag = false;
   maya.readParam("flag", flag, false);
   EXPECT_TRUE(flag);
   // repeat still holds 2.5 from the read above. A missing parameter overwrites it with the
   // default rather than leaving it alone.
   maya.readParam("missing", repeat, 4.0f);
   EXPECT_EQ(repeat, 4.0f);

   // This reader is given no technique, so lookups find nothing and readParam writes the default
   // over the earlier 1.
   ExtraReader plain;
   EXPECT_EQ(plain.findProfileParam("wrapU"), nullptr);
   plain.readParam("wrapU", wrapU, 3);
   EXPECT_EQ(wrapU, 3);

   EXPECT_EQ(colladaDisplayName(findById(document->root(), "maya")), String("maya"));
   EXPECT_EQ(colladaDisplayName(findById(document->root(), "plain")), String("plain"));
   EXPECT_EQ(colladaDisplayName(maya.technique), String("null"));
   EXPECT_EQ(colladaDisplayName(nullptr), String("null"));
}

TEST(ColladaExtensions, StringToBool)
{
   // True is the word in any of these casings, or text that starts with a number other than zero:
   // "7x" counts as 7, and a leading space is passed over.
   for (const char* text : {"TRUE", "true", "True", "1", "2.5", "7x", "0.001", " 3"})
      EXPECT_TRUE(stringToBool(text)) << text;
   // "yes" is neither the word true nor a number, so it is false like the empty string.
   for (const char* text : {"false", "0", "yes", "no", "", "0.0"})
      EXPECT_FALSE(stringToBool(text)) << text;
}

TEST(ColladaMessages, TheLibrarysMessagesReachTheConsoleAtErrorLevel)
{
   // The capture has to exist before the messages are sent. A warning arrives at error level as
   // well, and only its prefix tells the two apart.
   ConsoleCapture capture;
   ColladaDom::installErrorHandler();
   ColladaDom::warning("no such node");
   ColladaDom::error("bad document");
   EXPECT_EQ(capture.errors(), (std::vector<std::string>{"Warning: no such node", "Error: bad document"}));

   // Text that is not well-formed XML never reaches the library's reader (which can loop on some).
   capture.clear();
   // Text that fails the check gives a null document and a single error that quotes the document's
   // name.
   EXPECT_EQ(ColladaDom::Document::fromText("broken.dae", "<COLLADA><unclosed>"), nullptr);
   EXPECT_EQ(capture.errors(), std::vector<std::string>{"Error: \"broken.dae\" is not a well-formed XML document"});
}
