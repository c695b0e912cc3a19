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
      const char* host;   // nullptr: the name goes to the loader unchanged
      bool besideEngine;  // a stand-in in the engine library's directory, else a system library's name
   } cases[] = {
      {"d3dx9_42.dll", "libSkelmoreD3DX9.so", true},
      {"D3DX9_7.DLL", "libSkelmoreD3DX9.so", true},
      {"d3dx9_.dll", nullptr, false},
      {"d3dx9_42x.dll", nullptr, false},
      {"dsound.dll", "libSkelmoreDSound.so", true},
      {"fmodex.dll", "libSkelmoreFMOD.so", true},
      {"OpenAL32.dll", "libopenal.so.1", false},
      {"DInput8.dll", nullptr, false},
      {"libm.so.6", nullptr, false},
      {"dsound.dll.bak", nullptr, false},
   };
   for (const auto& c : cases)
   {
      const std::string resolved = WinDlibrary::resolveLibraryName(c.name).utf8();
      if (!c.host)
      {
         EXPECT_EQ(resolved, c.name);
      }
      else if (!c.besideEngine)
      {
         EXPECT_EQ(resolved, c.host);
      }
      else
      {
         ASSERT_GT(resolved.size(), std::strlen(c.host)) << c.name;
         EXPECT_EQ(resolved.front(), '/') << c.name;
         EXPECT_EQ(resolved.substr(resolved.size() - std::strlen(c.host) - 1), std::string("/") + c.host) << c.name;
      }
   }
}

TEST(DLibrary, TheBuiltStandInsAndTheSystemsLibrariesLoadByTheirWindowsNames)
{
   // What is built today: the Direct3D helper library beside the engine, and OpenAL from the system.
   for (const char* name : {"d3dx9_43.dll", "openal32.dll"})
   {
      DLibraryRef library = Platform::loadLibrary(name);
      ASSERT_FALSE(library.isNull()) << name;
   }
   DLibraryRef openal = Platform::loadLibrary("openal32.dll");
   EXPECT_NE(openal->bind("alcOpenDevice"), nullptr);
}
