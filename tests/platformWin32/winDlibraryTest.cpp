// Libraries loaded by name: the open hook that may refuse the load, symbols bound by name, the close hook
// at the last release, and the stand-in names of the Windows libraries.
#include "platform/platformDlibrary.h"
#include "platformWin32/winDlibrary.h"

#include <gtest/gtest.h>

#include <string>

TEST(DLibrary, ALibraryWithoutHooksLoadsAndBindsItsSymbols)
{
   DLibraryRef library = Platform::loadLibrary(SKELMORE_TEST_PLAIN_LIBRARY);
   ASSERT_TRUE(library.isValid());
   auto answer = reinterpret_cast<int (*)()>(library->bind("answer"));
   ASSERT_NE(answer, nullptr);
   EXPECT_EQ(answer(), 7);
   EXPECT_EQ(library->bind("noSuchSymbol"), nullptr);
   EXPECT_EQ(library->bind(nullptr), nullptr);
}

TEST(DLibrary, TheOpenHookDecidesAndTheCloseHookRunsAtTheLastRelease)
{
   EXPECT_TRUE(Platform::loadLibrary(SKELMORE_TEST_REFUSING_LIBRARY).isNull());

   int closes = 0;
   DLibraryRef first = Platform::loadLibrary(SKELMORE_TEST_ACCEPTING_LIBRARY);
   ASSERT_TRUE(first.isValid());
   EXPECT_EQ(*static_cast<int*>(first->bind("openCount")), 1);
   *static_cast<int**>(first->bind("closeCounter")) = &closes;
   auto answer = reinterpret_cast<int (*)()>(first->bind("answer"));
   ASSERT_NE(answer, nullptr);
   EXPECT_EQ(answer(), 42);

   DLibraryRef second = first;
   first = nullptr;
   EXPECT_EQ(closes, 0);
   second = nullptr;
   EXPECT_EQ(closes, 1);
}

TEST(DLibrary, MissingLibrariesGiveNone)
{
   EXPECT_TRUE(Platform::loadLibrary("/no/such/library.so").isNull());
   EXPECT_TRUE(Platform::loadLibrary("").isNull());
   EXPECT_TRUE(Platform::loadLibrary(nullptr).isNull());
}

TEST(DLibrary, WindowsNamesStandForTheHostsOwnLibraries)
{
   const struct
   {
      const char* name;
      const char* standIn; // nullptr: the name goes to the loader unchanged
   } cases[] = {
      {"DInput8.dll", "libSkelmoreDInput8.so"},
      {"dinput8.DLL", "libSkelmoreDInput8.so"},
      {"xinput9_1_0.dll", "libSkelmoreXInput.so"},
      {"d3dx9_42.dll", "libSkelmoreD3DX9.so"},
      {"d3dx9_7.dll", "libSkelmoreD3DX9.so"},
      {"d3dx9_.dll", nullptr},
      {"d3dx9_42x.dll", nullptr},
      {"dsound.dll", "libSkelmoreDSound.so"},
      {"libm.so.6", nullptr},
      {"DInput8.dll.bak", nullptr},
   };
   for (const auto& c : cases)
   {
      const std::string resolved = WinDlibrary::resolveLibraryName(c.name).utf8();
      if (!c.standIn)
         EXPECT_EQ(resolved, c.name);
      else
      {
         ASSERT_GT(resolved.size(), std::strlen(c.standIn)) << c.name;
         EXPECT_EQ(resolved.substr(resolved.size() - std::strlen(c.standIn) - 1), std::string("/") + c.standIn)
            << c.name;
      }
   }
}
