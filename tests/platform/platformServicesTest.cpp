/*
 * Checks the small platform services one at a time: temporary formatting, debug output, reserved
 * keys, aligned memory, random numbers and the free memory report. Text that a service emits is
 * gathered by two plain callback functions into file-level variables, which a test clears before
 * it starts listening. A test that installs a callback takes it out again, since the hook would
 * otherwise stay in place for the tests that follow.
 */
#include "console/console.h"
#include "platform/event.h"
#include "platform/platform.h"
#include "platform/platformDebugOutput.h"
#include "platform/platformServices.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   std::string sCaptured;
   std::vector<std::string> sLines;
   void collectLine(U32, const char* line) { sLines.push_back(line); }
   void capture(const char* text) { sCaptured += text; }

   // Builds a key press; the reserved-key test replaces the object type afterwards to cover
   // buttons too.
   InputEvent keyEvent(U32 code, U32 modifiers)
   {
      InputEvent event;
      event.objectType = InputObjectType::Key;
      event.objectCode = code;
      event.modifiers = modifiers;
      event.action = InputAction::Make;
      return event;
   }
}

TEST(PlatformServices, FormatTempStringSharesOneBufferCutToFit)
{
   const char* first = formatTempString("%s::%d", "Pref::Net", 7);
   EXPECT_STREQ(first, "Pref::Net::7");
   const char* second = formatTempString("%s", std::string(5000, 'x').c_str());
   // Comparing the pointers is intended. After the second call, first no longer shows
   // "Pref::Net::7", so a caller has to use or copy a result before formatting again.
   EXPECT_EQ(first, second); // the same buffer, overwritten
   // 4095 characters and the terminating zero make 4096 bytes.
   EXPECT_EQ(std::string(second).size(), 4095u);
}

TEST(PlatformServices, DebugOutputEndsEachTextWithALineBreak)
{
   sCaptured.clear();
   const Platform::DebugOutputCapture previous = Platform::setDebugOutputCapture(capture);
   Platform::outputDebugString("frame %d", 12);
   EXPECT_EQ(sCaptured, "frame 12\n");

   // A text that fills the buffer keeps 2046 characters and the break.
   sCaptured.clear();
   Platform::outputDebugString("%s", std::string(3000, 'y').c_str());
   // 2046 characters plus the line break; the break replaces text at the end and is not lost when
   // the text is cut.
   EXPECT_EQ(sCaptured.size(), 2047u);
   EXPECT_EQ(sCaptured.back(), '\n');
   EXPECT_EQ(sCaptured.find('\n'), 2046u);
   Platform::setDebugOutputCapture(previous);
}

TEST(PlatformServices, OnlyAltTabIsReserved)
{
   struct Case
   {
      U32 objectType;
      U32 code;
      U32 modifiers;
      bool reserved;
   } cases[] = {
      {InputObjectType::Key, EngineKey::Tab, InputModifier::LeftAlt, true},
      {InputObjectType::Key, EngineKey::Tab, InputModifier::RightAlt, true},
      {InputObjectType::Key, EngineKey::Tab, InputModifier::LeftAlt | InputModifier::LeftShift, true},
      {InputObjectType::Key, EngineKey::Tab, 0, false},
      {InputObjectType::Key, EngineKey::Tab, InputModifier::LeftCtrl, false},
      {InputObjectType::Key, EngineKey::Return, InputModifier::LeftAlt, false},
      {InputObjectType::Button, EngineKey::Tab, InputModifier::LeftAlt, false},
   };
   for (const Case& c : cases)
   {
      // The Button row has the same code and modifier as a reserved key, which shows that the
      // object type counts too.
      InputEvent event = keyEvent(c.code, c.modifiers);
      event.objectType = c.objectType;
      EXPECT_EQ(Platform::excludeKeyboardInput(event), c.reserved)
         << "type " << c.objectType << " code " << c.code << " modifiers " << c.modifiers;
   }
}

TEST(PlatformServices, AlignedBlocksHonourTheirAlignment)
{
   for (dsize_t alignment : {1u, 2u, 8u, 16u, 64u, 4096u})
   {
      void* block = dAlignedMalloc(100, alignment);
      ASSERT_NE(block, nullptr) << alignment;
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(block) % alignment, 0u) << alignment;
      // Writes the full requested size, so a block that is too short can be noticed by a memory
      // checker.
      dMemset(block, 0xAB, 100);
      dAlignedFree(block);
   }
   EXPECT_EQ(dAlignedMalloc(16, 24), nullptr); // not a power of two
   dAlignedFree(nullptr);
}

TEST(PlatformServices, RandomNumbersStayInTheUnitInterval)
{
   // Starts outside the valid range so that the first draw is not mistaken for a change.
   F32 previous = -1.0f;
   bool varied = false;
   for (int i = 0; i < 1000; ++i)
   {
      const F32 value = Platform::getRandom();
      ASSERT_GE(value, 0.0f);
      ASSERT_LT(value, 1.0f);
      varied = varied || (previous >= 0.0f && value != previous);
      previous = value;
   }
   EXPECT_TRUE(varied);
}

TEST(PlatformServices, FreeMemoryDumpReportsAnEmptyPool)
{
   sLines.clear();
   Con::addConsumer(collectLine);
   const char* argv[] = {"FreeMemoryDump"};
   Con::executeGlobal(1, argv);
   // Removed before the checks, because a failing ASSERT returns from the test at once and would
   // leave the consumer registered.
   Con::removeConsumer(collectLine);
   ASSERT_EQ(sLines.size(), 1u);
   EXPECT_EQ(sLines[0], "Total free blocks: 0  Max Depth: 0  Min Depth: 1000  Average Depth: 0");
}
