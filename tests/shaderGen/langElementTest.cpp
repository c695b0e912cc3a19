// Shader language elements: statements from "@" formats, declarations, blocks, the element list with its
// lookups and names, and the texture units.
#include "../console/consoleCapture.h"
#include "elementTestSupport.h"

#include "shaderGen/langElement.h"
#include "shaderGen/shaderDependency.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
   using LangElementTest = ElementListTest;

   /// The number in a "tempName<n>" name, or -1.
   long tempNumber(const LangElement& element)
   {
      const std::string name = element.name.utf8();
      // rfind from position 0 tests for the prefix only. A bare "tempName" of 8 characters has no
      // digits, and strtol would turn it into a valid looking 0.
      if (name.rfind("tempName", 0) != 0 || name.size() == 8)
         return -1;
      return std::strtol(name.c_str() + 8, nullptr, 10);
   }
}

TEST_F(LangElementTest, GenOpFillsPlaceholdersInOrder)
{
   // Elements join the global element list as they are made, and the fixture's TearDown deletes
   // them there. That is why the tests here use plain new and never delete.
   Var* a = new Var("outColor", "float4");
   Var* b = new Var("inColor", "float4");
   Var* hpos = new Var("hpos", "float4");
   // A variable with a struct name prints as a member, here "OUT.hpos".
   hpos->setStructName("OUT");
   const struct
   {
      const char* format;
      LangElement* first;
      LangElement* second;
      const char* expected;
   } cases[] = {
      {"   @ = @;\r\n", a, b, "   outColor = inColor;\r\n"},
      {"@(@)\r\n", a, b, "outColor(inColor)\r\n"},
      {"   return;\r\n", nullptr, nullptr, "   return;\r\n"},
      {"   @ = @;\r\n", a, nullptr, "   outColor = ;\r\n"},
      {"@@", a, b, "outColorinColor"},
      {"", nullptr, nullptr, ""},
   };
   for (const auto& c : cases)
   {
      // A format without a placeholder takes the constructor without elements, since elements that
      // no placeholder uses are reported as an error.
      GenOp* op = std::string(c.format).find('@') == std::string::npos ? new GenOp(c.format)
                                                                       : new GenOp(c.format, c.first, c.second);
      EXPECT_EQ(printed(*op), c.expected) << c.format;
   }

   GenOp* three = new GenOp("   @ = mul(@, float4(@.xyz,1));\r\n", hpos, a, b);
   EXPECT_EQ(printed(*three), "   OUT.hpos = mul(outColor, float4(inColor.xyz,1));\r\n");
}

TEST_F(LangElementTest, GenOpMakesOneTextPieceBetweenPlaceholdersAndNoneBeforeALeadingOne)
{
   Var* a = new Var("a", "float");
   Var* b = new Var("b", "float");
   const struct
   {
      const char* format;
      U32 pieces; ///< text pieces the statement makes
   } cases[] = {
      {"@(@)\r\n", 2},      // "(" and ")\r\n"
      {"   @ = @;\r\n", 3}, // before, between, after
      {"@@", 0},
      {"no placeholder", 1},
   };
   for (const auto& c : cases)
   {
      // Taken before the statement is made, so the growth of the list is the statement plus its
      // text pieces: "@(@)\r\n" adds 1 + 2 = 3 elements.
      const U32 before = LangElement::getElementList().size();
      GenOp* op =
         std::string(c.format).find('@') == std::string::npos ? new GenOp(c.format) : new GenOp(c.format, a, b);
      // The statement itself and its text pieces join the list.
      EXPECT_EQ(LangElement::getElementList().size() - before, 1 + c.pieces) << c.format;
      // The statement comes first in the list and its text pieces follow it.
      EXPECT_EQ(LangElement::getElementList()[before], op);
   }
}

// A mismatch between placeholders and elements is reported on the console and still gives
// printable text. Each block has its own capture, so the error counts start from zero.
TEST_F(LangElementTest, GenOpNeverReadsPastItsArguments)
{
   Var* a = new Var("a", "float");
   Var* b = new Var("b", "float");
   {
      ConsoleCapture capture;
      GenOp* missing = new GenOp("   @ = @ + @;\r\n", a, b);
      // The placeholder stays, so the shader fails to compile instead of computing something else.
      EXPECT_EQ(printed(*missing), "   a = b + @;\r\n");
      // Must end the test when it fails, because the next line reads the first error.
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_NE(capture.errors()[0].find("more placeholders"), std::string::npos) << capture.errors()[0];
   }
   {
      ConsoleCapture capture;
      GenOp* leftOver = new GenOp("   @;\r\n", a, b);
      EXPECT_EQ(printed(*leftOver), "   a;\r\n");
      ASSERT_EQ(capture.errors().size(), 1u);
      EXPECT_NE(capture.errors()[0].find("1 of its elements unused"), std::string::npos) << capture.errors()[0];
   }
   {
      ConsoleCapture capture;
      GenOp* none = new GenOp("@ and @");
      EXPECT_EQ(printed(*none), "@ and @");
      // Two placeholders stay unfilled, yet the statement reports them in a single message.
      EXPECT_EQ(capture.errors().size(), 1u);
   }
}

TEST_F(LangElementTest, DeclarationsBlocksAndMembersPrint)
{
   Var* local = new Var("wsView", "float3");
   Var* member = new Var("hpos", "float4");
   member->setStructName("OUT");
   // Without arguments a variable gets a generated name and the type float4, so the expected text
   // below takes the name from the variable itself.
   Var* plain = new Var;
   EXPECT_EQ(printed(*new DecOp(local)), "float3 wsView");
   EXPECT_EQ(printed(*new DecOp(member)), "float4 OUT.hpos");
   EXPECT_EQ(printed(*member), "OUT.hpos");
   EXPECT_EQ(printed(*new DecOp(plain)), "float4 " + std::string(plain->name.utf8()));
   EXPECT_EQ(printed(*new DecOp(nullptr)), "");

   MultiLine* block = new MultiLine;
   // Wrapping the variable in a DecOp declares it at its first use; the later statement passes the
   // bare variable and prints only its name.
   block->addStatement(new GenOp("   @ = normalize( @ );\r\n", new DecOp(local), member));
   // A null statement is skipped, so a caller may add the result of a step that made nothing.
   block->addStatement(nullptr);
   block->addStatement(new GenOp("   @ *= 2.0;\r\n", local));
   EXPECT_EQ(printed(*block), "   float3 wsView = normalize( OUT.hpos );\r\n   wsView *= 2.0;\r\n");
   EXPECT_EQ(printed(*new LangElement), "");
}

TEST_F(LangElementTest, FindAnswersTheOldestElementOfAName)
{
   Var* first = new Var("diffuseMap", "sampler2D");
   // A second element of the same name is accepted but can't be reached by name while the first
   // exists.
   Var* second = new Var("diffuseMap", "float4");
   EXPECT_EQ(LangElement::find("diffuseMap"), first);
   EXPECT_NE(LangElement::find("diffuseMap"), second);
   EXPECT_EQ(LangElement::find("DiffuseMap"), nullptr) << "names compare with case";
   EXPECT_EQ(LangElement::find("diffuse"), nullptr);
   EXPECT_EQ(LangElement::find(nullptr), nullptr);

   // Both pointers dangle after this, so the checks that follow go by name and by the list only.
   LangElement::deleteElements();
   EXPECT_TRUE(LangElement::getElementList().empty());
   EXPECT_EQ(LangElement::find("diffuseMap"), nullptr);
}

TEST_F(LangElementTest, TempNamesCountEveryElementAndAreNeverReset)
{
   Var* v = new Var;
   // The counter runs on through the whole process, so the numbers are checked relative to this
   // one and not against fixed values.
   const long n = tempNumber(*v);
   ASSERT_GE(n, 0) << v->name.utf8();
   EXPECT_STREQ(v->type.utf8(), "float4");

   // Named elements and text pieces take numbers too.
   new Var("named", "float");
   new GenOp("@;\r\n", v); // the statement and one text piece
   // The variable v took n, the named variable n + 1, the statement n + 2 and its text piece
   // ";\r\n" n + 3, which leaves n + 4 for this one.
   EXPECT_EQ(tempNumber(*new Var), n + 4);

   LangElement::deleteElements();
   EXPECT_EQ(tempNumber(*new Var), n + 5);
}

TEST_F(LangElementTest, NamesLongerThanTheOldFieldArePrintedWhole)
{
   // The printed declaration is 66 + 1 + 40 + 1 + 100 = 208 characters, and a cut in the type, the
   // struct name or the name would show in the comparison.
   const std::string longName(100, 'n');
   const std::string longType = "float4" + std::string(60, 'x');
   Var* v = new Var(longName.c_str(), longType.c_str());
   v->setStructName(std::string(40, 's').c_str());
   EXPECT_EQ(printed(*new DecOp(v)), longType + " " + std::string(40, 's') + "." + longName);
}

TEST_F(LangElementTest, TextureUnitsCountOnUntilReset)
{
   // The counter is static and other tests take units as well, so it has to be reset before fixed
   // numbers can be expected.
   Var::resetTextureUnits();
   EXPECT_EQ(Var::takeTextureUnits(1), 0u);
   // The answer is the first unit of the run: this call takes units 1 and 2, and the next one gets
   // 3.
   EXPECT_EQ(Var::takeTextureUnits(2), 1u);
   EXPECT_EQ(Var::takeTextureUnits(1), 3u);
   // Deleting the elements (between the vertex and the pixel shader of a pair) leaves the units alone.
   LangElement::deleteElements();
   // Asking for 0 units reads the next free one without taking it.
   EXPECT_EQ(Var::takeTextureUnits(0), 4u);
   Var::resetTextureUnits();
   EXPECT_EQ(Var::takeTextureUnits(1), 0u);
}

TEST(ShaderDependencyTest, IncludesPrintTheirPathAndCompareByIt)
{
   ShaderIncludeDependency lighting(Varnok::Path("shaders/common/lighting.hlsl"));
   ShaderIncludeDependency same(Varnok::Path("shaders/common/lighting.hlsl"));
   ShaderIncludeDependency other(Varnok::Path("shaders/common/varnok.hlsl"));
   EXPECT_EQ(printed([&](Stream& s) { lighting.print(s); }), "#include \"shaders/common/lighting.hlsl\"\r\n");
   EXPECT_TRUE(lighting.equals(lighting));
   EXPECT_TRUE(lighting.equals(same));
   EXPECT_FALSE(lighting.equals(other));

   // A dependency without its own equals is equal only to itself: a and b have the same type and
   // no data, yet they differ. Against an include the answer is false from either side.
   struct Other : ShaderDependency
   {
      void print(Stream&) const override {}
   } a, b;
   EXPECT_TRUE(a.equals(a));
   EXPECT_FALSE(a.equals(b));
   EXPECT_FALSE(lighting.equals(a));
   EXPECT_FALSE(a.equals(lighting));
}
