// The string stack: joining and splitting texts by their starts, argument frames, buffers for native code,
// and refusals at its limits.
#include "console/interpreter/stringStack.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
   /// A small stack, so that its capacity is easy to reach.
   StringStack* smallStack()
   {
      return new StringStack(8192);
   }
}

TEST(StringStack, ConcatenationJoinsAndCompareEmpties)
{
   std::unique_ptr<StringStack> s(smallStack());
   ASSERT_TRUE(s->setStringValue("left"));
   ASSERT_TRUE(s->advanceChar(' '));
   ASSERT_TRUE(s->setStringValue("right"));
   ASSERT_TRUE(s->rewind());
   EXPECT_STREQ(s->getStringValue(), "left right");
   EXPECT_EQ(s->getLength(), 10u);

   ASSERT_TRUE(s->advance());
   ASSERT_TRUE(s->setIntValue(-42));
   ASSERT_TRUE(s->rewind());
   EXPECT_STREQ(s->getStringValue(), "left right-42");

   // A terminator between two texts keeps them apart; compare returns to the older one and empties it.
   ASSERT_TRUE(s->advanceChar(0));
   ASSERT_TRUE(s->setStringValue("LEFT RIGHT-42"));
   bool equal = false;
   ASSERT_TRUE(s->compare(&equal));
   EXPECT_TRUE(equal);
   EXPECT_STREQ(s->getStringValue(), "");
   EXPECT_EQ(s->getStartCount(), 0u);
}

TEST(StringStack, TextsOfEveryLengthAndFromTheBufferItselfAreCopiedWhole)
{
   std::unique_ptr<StringStack> s(smallStack());
   for (size_t length : {0u, 1u, 15u, 16u, 17u, 40u, 1000u, 2u})
   {
      const std::string text(length, 'q');
      ASSERT_TRUE(s->setStringValue(text.c_str()));
      EXPECT_EQ(std::string(s->getStringValue()), text);
      EXPECT_EQ(s->getLength(), length);
   }
   // A text of the buffer above the current start moves down onto it (as a call's result does), short or
   // long; a text just below it is copied up without losing its end.
   for (size_t length : {5u, 16u, 60u})
   {
      const std::string text = "r" + std::string(length - 1, 's');
      ASSERT_TRUE(s->setStringValue("base"));
      ASSERT_TRUE(s->pushFrame());
      ASSERT_TRUE(s->setStringValue(text.c_str()));
      const char* above = s->getStringValue();
      ASSERT_TRUE(s->popFrame());
      ASSERT_TRUE(s->setStringValue(above));
      EXPECT_EQ(std::string(s->getStringValue()), text);

      ASSERT_TRUE(s->advance());
      ASSERT_TRUE(s->setStringValue(s->getStringValue() - text.size()));
      EXPECT_EQ(std::string(s->getStringValue()), text);
      ASSERT_TRUE(s->rewindTerminate());
   }
}

TEST(StringStack, RewindTerminateDropsTheNewerText)
{
   std::unique_ptr<StringStack> s(smallStack());
   ASSERT_TRUE(s->setStringValue("value"));
   ASSERT_TRUE(s->advance());
   ASSERT_TRUE(s->setStringValue("index"));
   ASSERT_TRUE(s->rewindTerminate());
   EXPECT_STREQ(s->getStringValue(), "value");
   EXPECT_EQ(s->getLength(), 5u);
}

TEST(StringStack, FramesCollectArgumentsAndLeaveReturnSpace)
{
   std::unique_ptr<StringStack> s(smallStack());
   ASSERT_TRUE(s->setStringValue("before"));
   const char* base = s->getStringValue();
   ASSERT_TRUE(s->pushFrame());
   EXPECT_EQ(s->getStringValue(), base + StringStack::ReturnSpace);
   for (const char* arg : {"a", "bb", "ccc"})
   {
      ASSERT_TRUE(s->setStringValue(arg));
      ASSERT_TRUE(s->push());
   }
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc = 0;
   ASSERT_TRUE(s->getArgcArgv("fn", &argc, argv, false));
   ASSERT_EQ(argc, 4u);
   EXPECT_STREQ(argv[0], "fn");
   EXPECT_STREQ(argv[1], "a");
   EXPECT_STREQ(argv[2], "bb");
   EXPECT_STREQ(argv[3], "ccc");

   // A return buffer lies above the arguments and does not disturb them.
   char* result = s->getReturnBuffer(16);
   EXPECT_GT(result, argv[3]);
   dStrcpy(result, "returned", 16);
   EXPECT_STREQ(argv[1], "a");

   ASSERT_TRUE(s->popFrame());
   EXPECT_EQ(s->getStringValue(), base);
   EXPECT_EQ(s->getFrameCount(), 0u);
   EXPECT_FALSE(s->popFrame());
   EXPECT_FALSE(s->getArgcArgv("fn", &argc, argv, false));
}

TEST(StringStack, AtMostTwentyArgumentsReachACall)
{
   std::unique_ptr<StringStack> s(smallStack());
   ASSERT_TRUE(s->pushFrame());
   for (U32 i = 0; i < 25; ++i)
   {
      ASSERT_TRUE(s->setIntValue(S32(i)));
      ASSERT_TRUE(s->push());
   }
   const char* argv[StringStack::MaxArgs + 1];
   U32 argc = 0;
   ASSERT_TRUE(s->getArgcArgv("fn", &argc, argv, true));
   EXPECT_EQ(argc, StringStack::MaxArgs + 1);
   EXPECT_STREQ(argv[20], "19");
   EXPECT_EQ(s->getStartCount(), 0u);
}

TEST(StringStack, ReturnBuffersTakenInTurnDoNotOverlap)
{
   std::unique_ptr<StringStack> s(new StringStack(1 << 20));
   char* first = s->getReturnBuffer(100);
   dStrcpy(first, "first", 100);
   char* second = s->getReturnBuffer(100);
   EXPECT_GE(second, first + 100);
   EXPECT_STREQ(second, "");
   EXPECT_STREQ(first, "first");

   // Argument buffers follow each other, and return buffers come after them.
   s->clearFunctionOffset();
   char* a = s->getArgBuffer(32);
   char* b = s->getArgBuffer(32);
   EXPECT_EQ(b, a + 32);
   EXPECT_GE(s->getReturnBuffer(8), b + 32);
}

TEST(StringStack, LimitsAreRefusedWithoutChange)
{
   std::unique_ptr<StringStack> s(smallStack());
   const std::string huge(s->getCapacity(), 'x');
   ASSERT_TRUE(s->setStringValue("kept"));
   EXPECT_FALSE(s->setStringValue(huge.c_str()));
   EXPECT_STREQ(s->getStringValue(), "kept");

   // The start stack holds MaxStrings saved starts.
   U32 pushed = 0;
   while (s->advance())
      ++pushed;
   EXPECT_EQ(pushed, StringStack::MaxStrings);
   EXPECT_FALSE(s->pushFrame());
   for (U32 i = 0; i < pushed; ++i)
      ASSERT_TRUE(s->rewind());
   EXPECT_FALSE(s->rewind());
   EXPECT_FALSE(s->rewindTerminate());
   bool equal;
   EXPECT_FALSE(s->compare(&equal));

   // A request the buffer cannot hold is served elsewhere, never past the buffer.
   char* outside = s->getReturnBuffer(s->getCapacity() * 2);
   ASSERT_NE(outside, nullptr);
   outside[s->getCapacity() * 2 - 1] = 0;
}

TEST(StringStack, RestoreReturnsToAMark)
{
   std::unique_ptr<StringStack> s(smallStack());
   ASSERT_TRUE(s->setStringValue("outer"));
   const StringStack::Mark mark = s->mark();
   ASSERT_TRUE(s->pushFrame());
   ASSERT_TRUE(s->setStringValue("arg"));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->advance());
   s->restore(mark);
   EXPECT_EQ(s->getFrameCount(), 0u);
   EXPECT_EQ(s->getStartCount(), 0u);
   EXPECT_STREQ(s->getStringValue(), "");
}

TEST(StringStack, NumbersStayBesideTheirTextsOnlyWhileTheTextsStayUnchanged)
{
   std::unique_ptr<StringStack> s(smallStack());
   S32 number = 0;
   ASSERT_TRUE(s->setIntValue(-42));
   ASSERT_TRUE(s->getCurrentNumber(&number));
   EXPECT_EQ(number, -42);
   ASSERT_TRUE(s->setFloatValue(7.0));
   ASSERT_TRUE(s->getCurrentNumber(&number));
   EXPECT_EQ(number, 7);
   // Whole floats in the 32-bit range are written as the "%d" of their integer; -0 is written "0".
   for (F64 value : {1e6, -2147483648.0, 2147483647.0, -0.0})
   {
      ASSERT_TRUE(s->setFloatValue(value));
      ASSERT_TRUE(s->getCurrentNumber(&number)) << value;
      EXPECT_EQ(F64(number), value);
      EXPECT_EQ(std::to_string(number), s->getStringValue());
   }
   // Texts that are not the "%d" of a 32-bit integer carry none.
   for (F64 value : {7.5, 2147483648.0, -2147483649.0, 1e15, 1e30})
   {
      ASSERT_TRUE(s->setFloatValue(value));
      EXPECT_FALSE(s->getCurrentNumber(&number)) << value;
   }
   ASSERT_TRUE(s->setStringValue("12"));
   EXPECT_FALSE(s->getCurrentNumber(&number));

   // Changing the text drops the number: appending to it, or a native return buffer written over it.
   ASSERT_TRUE(s->setIntValue(3));
   ASSERT_TRUE(s->advance());
   ASSERT_TRUE(s->setIntValue(5));
   ASSERT_TRUE(s->rewind());
   EXPECT_STREQ(s->getStringValue(), "35");
   EXPECT_FALSE(s->getCurrentNumber(&number));
   ASSERT_TRUE(s->setIntValue(9));
   s->getReturnBuffer(16);
   EXPECT_FALSE(s->getCurrentNumber(&number));

   // Arguments pushed as number texts keep their numbers, found by their own text only.
   ASSERT_TRUE(s->pushFrame());
   ASSERT_TRUE(s->setIntValue(11));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->setStringValue("22"));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->setIntValue(33));
   ASSERT_TRUE(s->advanceChar('_'));
   ASSERT_TRUE(s->setIntValue(4));
   ASSERT_TRUE(s->rewind());
   ASSERT_TRUE(s->push());
   U32 argc = 0;
   const char* argv[StringStack::MaxArgs + 1];
   ASSERT_TRUE(s->getArgcArgv(nullptr, &argc, argv, false));
   ASSERT_EQ(argc, 4u);
   EXPECT_STREQ(argv[3], "33_4");
   ASSERT_TRUE(s->getArgumentNumber(0, argv[1], &number));
   EXPECT_EQ(number, 11);
   EXPECT_FALSE(s->getArgumentNumber(1, argv[2], &number));
   EXPECT_FALSE(s->getArgumentNumber(2, argv[3], &number));
   EXPECT_FALSE(s->getArgumentNumber(1, argv[1], &number));
   EXPECT_FALSE(s->getArgumentNumber(5, argv[1], &number));
   ASSERT_TRUE(s->popFrame());
   EXPECT_FALSE(s->getCurrentNumber(&number));
}

TEST(StringStack, PushedNumbersGetTheirTextsWhereverTheyAreReadAsTexts)
{
   std::unique_ptr<StringStack> s(smallStack());
   S32 number = 0;
   // Handed on unwritten: the number is there, and its argument's text appears in place once asked for.
   ASSERT_TRUE(s->pushFrame());
   ASSERT_TRUE(s->setIntValue(-2147483647 - 1));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->setFloatValue(65536.0));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->setStringValue("x"));
   ASSERT_TRUE(s->push());
   U32 argc = 0;
   const char* argv[StringStack::MaxArgs + 1];
   ASSERT_TRUE(s->getArgcArgv("fn", &argc, argv, false, false));
   ASSERT_EQ(argc, 4u);
   ASSERT_TRUE(s->getArgumentNumber(0, argv[1], &number));
   EXPECT_EQ(number, -2147483647 - 1);
   ASSERT_TRUE(s->getArgumentNumber(1, argv[2], &number));
   EXPECT_EQ(number, 65536);
   s->writeArgumentNumbers();
   EXPECT_STREQ(argv[1], "-2147483648");
   EXPECT_STREQ(argv[2], "65536");
   EXPECT_STREQ(argv[3], "x");
   // Written, they still carry their numbers; asking again changes nothing.
   ASSERT_TRUE(s->getArgumentNumber(1, argv[2], &number));
   EXPECT_EQ(number, 65536);
   const char* again[StringStack::MaxArgs + 1];
   ASSERT_TRUE(s->getArgcArgv("fn", &argc, again, true));
   EXPECT_EQ(again[1], argv[1]);
   EXPECT_STREQ(again[2], "65536");
   EXPECT_EQ(s->getFrameCount(), 0u);

   // A number read back as S.cur, appended to, compared or measured reads as its text.
   ASSERT_TRUE(s->setIntValue(120));
   EXPECT_EQ(s->getLength(), 3u);
   ASSERT_TRUE(s->setIntValue(-5));
   ASSERT_TRUE(s->advanceChar(' '));
   ASSERT_TRUE(s->setIntValue(6));
   ASSERT_TRUE(s->rewind());
   EXPECT_STREQ(s->getStringValue(), "-5 6");
   ASSERT_TRUE(s->advanceChar(0));
   ASSERT_TRUE(s->setIntValue(7));
   bool equal = true;
   ASSERT_TRUE(s->compare(&equal));
   EXPECT_FALSE(equal);
   ASSERT_TRUE(s->setIntValue(44));
   ASSERT_TRUE(s->advanceChar(0));
   ASSERT_TRUE(s->setStringValue("44"));
   ASSERT_TRUE(s->compare(&equal));
   EXPECT_TRUE(equal);

   // Damaged code may join a pushed number with what follows it: its text is there, nothing is read
   // past the stack.
   ASSERT_TRUE(s->setIntValue(9));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->setStringValue("z"));
   ASSERT_TRUE(s->rewind());
   EXPECT_STREQ(s->getStringValue(), "9");
   ASSERT_TRUE(s->setIntValue(8));
   ASSERT_TRUE(s->push());
   ASSERT_TRUE(s->rewindTerminate());
   EXPECT_STREQ(s->getStringValue(), "8");
}

TEST(StringStack, PushingANumberAtTheEndOfTheBufferFailsAndChangesNothing)
{
   std::unique_ptr<StringStack> s(smallStack());
   // Fill the buffer with one long text until a number no longer has room to be pushed.
   const std::string fill(s->getCapacity() - 40, 'a');
   ASSERT_TRUE(s->setStringValue(fill.c_str()));
   ASSERT_TRUE(s->advance());
   U32 pushed = 0;
   while (s->setIntValue(-1000000000) && s->push())
      ++pushed;
   const U32 starts = s->getStartCount();
   EXPECT_FALSE(s->setIntValue(1) && s->push());
   EXPECT_EQ(s->getStartCount(), starts);
   EXPECT_GT(pushed, 0u);
}
