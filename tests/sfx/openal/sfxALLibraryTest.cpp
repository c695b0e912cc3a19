// Binding OpenAL by name, the provider's start-up without a usable library, the driver texts and the
// sample formats OpenAL takes. None of these opens a device.
#include "openALTestSupport.h"

#include "console/consoleCapture.h"
#include "platform/platformDebugOutput.h"
#include "sfx/openal/sfxALBuffer.h"
#include "sfx/openal/sfxALProvider.h"

#include <dlfcn.h>

namespace
{
   // Shared by the tests here and only ever appended to, so a test clears it before each stretch
   // of output it wants to compare whole.
   std::string sDebugOutput;
   void captureDebugOutput(const char* text)
   {
      sDebugOutput += text;
   }

   // Walks the linked list of registered providers and compares addresses, so a provider counts as
   // available only if this very object is in the list, not another of the same name.
   bool isAvailable(SFXProvider* provider)
   {
      for (SFXProvider* p = SFXProvider::getFirstProvider(); p; p = p->getNextProvider())
         if (p == provider)
            return true;
      return false;
   }
}

TEST(OpenALLibrary, EveryEntryPointIsBoundByItsOwnName)
{
   OpenALFnTable table;
   ASSERT_TRUE(loadOpenALLibrary(&table, openALTest::interposerPath()));
   // Opening the same path again gives the library already loaded, not a second copy, so the
   // addresses dlsym finds here can be compared with those in the table.
   void* library = dlopen(openALTest::interposerPath(), RTLD_NOW | RTLD_LOCAL);
   ASSERT_NE(library, nullptr);
   U32 bound = 0;
// Run once for each entry point in the list. A name missing on both sides would compare equal as
// null, so the non-null pointers are counted too and the total is checked afterwards.
#define SFX_AL_CHECK(name, type)                                                                                 \
   EXPECT_EQ(reinterpret_cast<void*>(table.name), dlsym(library, #name)) << #name;                                \
   bound += table.name != nullptr;
   SFX_AL_ENTRY_POINTS(SFX_AL_CHECK)
#undef SFX_AL_CHECK
   EXPECT_EQ(bound, 66u);
   // The test's own handle has to go before the last check: while open, it alone would keep the
   // library mapped, and the call through the table would prove nothing.
   dlclose(library);
   unloadOpenALLibrary();
   // The table holds its library: its entry points stay callable.
   EXPECT_EQ(table.alGetEnumValue("AL_GAIN"), AL_GAIN);
}

TEST(OpenALLibrary, AMissingEntryPointIsNamedAndFailsTheLoad)
{
   sDebugOutput.clear();
   Platform::DebugOutputCapture previous = Platform::setDebugOutputCapture(captureDebugOutput);
   OpenALFnTable table;
   EXPECT_FALSE(loadOpenALLibrary(&table, openALTest::incompleteInterposerPath()));
   EXPECT_EQ(sDebugOutput, "Failed to retrieve 'alSourceQueueBuffers' function address\n");
   EXPECT_EQ(table.alEnable, nullptr); // nothing half bound
   EXPECT_TRUE(table.library.isNull());

   // Emptied again because the message from the incomplete library is still in it; a file that
   // cannot be opened and a null table both fail without any text.
   sDebugOutput.clear();
   EXPECT_FALSE(loadOpenALLibrary(&table, "/no/such/openal.so"));
   EXPECT_FALSE(loadOpenALLibrary(nullptr, openALTest::interposerPath()));
   EXPECT_EQ(sDebugOutput, "");
   Platform::setDebugOutputCapture(previous);
}

TEST(OpenALLibrary, WithoutTheLibraryTheProviderSaysSoAndStaysUnavailable)
{
   for (const char* path : {openALTest::incompleteInterposerPath(), "/no/such/openal.so"})
   {
      // Made before the provider and anew for each path, so the exact comparison covers
      // construction and init() and allows one message per provider.
      ConsoleCapture console;
      SFXALProvider provider(path);
      provider.init();
      EXPECT_EQ(console.texts(), (std::vector<std::string>{"SFXALProvider - OpenAL not available."})) << path;
      EXPECT_FALSE(isAvailable(&provider));
      EXPECT_TRUE(provider.getDeviceInfo().empty());
      EXPECT_EQ(provider.createDevice("", false, 16), nullptr);
   }
}

TEST(OpenALLibrary, DriverTextsNameTheVersionAndTheEAXLevel)
{
   using List = SFXALDeviceList;
   // The level shown is one above the highest EAX flag: EAX2 alone gives 3.0, EAX2 with EAX3 gives
   // 4.0, and up to EAX5 gives 6.0. EAX-RAM is named only beside a level, so the third case omits
   // it. Without it the text keeps its trailing space.
   const struct
   {
      S32 major, minor;
      U32 capabilities;
      const char* driver;
   } cases[] = {
      {1, 1, List::EAX2 | List::EAX3 | List::EAXRAM, "OpenAL v1.1 [EAX 4.0] EAX-RAM"},
      {1, 1, 0, "OpenAL v1.1 "},
      {1, 1, List::EAXRAM | List::EFX | List::Offset, "OpenAL v1.1 "},
      {1, 0, List::EAX2, "OpenAL v1.0 [EAX 3.0] "},
      {1, 1, List::EAX2 | List::EAX3 | List::EAX4 | List::EAX5, "OpenAL v1.1 [EAX 6.0] "},
   };
   for (const auto& c : cases)
   {
      List::ALDeviceEntry entry;
      entry.majorVersion = c.major;
      entry.minorVersion = c.minor;
      entry.capabilities = c.capabilities;
      EXPECT_STREQ(SFXALProvider::describeDriver(entry).utf8(), c.driver) << c.capabilities;
   }
}

TEST(OpenALLibrary, OnlyEightAndSixteenBitMonoAndStereoHaveAnOpenALFormat)
{
   // The bits count a whole frame, all channels together: 2 channels at 16 bits are 8 per sample,
   // hence STEREO8, while 2 channels at 8 bits leave 4 per sample and have no format. Zero stands
   // for no format.
   const struct
   {
      U8 channels, bitsPerFrame;
      ALenum format;
   } cases[] = {
      {1, 8, AL_FORMAT_MONO8},    {1, 16, AL_FORMAT_MONO16}, {2, 16, AL_FORMAT_STEREO8},
      {2, 32, AL_FORMAT_STEREO16}, {1, 24, 0},                {2, 48, 0},
      {6, 96, 0},                  {2, 8, 0},                 {1, 32, 0},
   };
   for (const auto& c : cases)
      EXPECT_EQ(SFXALBuffer::openALFormatOf(SFXFormat(c.channels, c.bitsPerFrame, 44100)), c.format)
         << int(c.channels) << " channels, " << int(c.bitsPerFrame) << " bits";
}
