/*
 * Checks shader macros, the reloading of shaders, and constant buffers with their layouts. Global
 * macros are shared by the whole process, so the console test compares with a snapshot and removes
 * what it added. Reloading runs against a temporary directory mounted as a file system, whose
 * notifier reports changes while process events are handled. The buffer tests write through
 * parameter descriptions taken from a layout and then read the dirty range, while the layout
 * reader is fed byte streams produced by a script.
 */
#include "../core/fsTestSupport.h"
#include "console/consoleCapture.h"
#include "core/stream/memStream.h"
#include "core/util/journal/process.h"
#include "gfx/genericConstBuffer.h"
#include "gfx/gfxShader.h"
#include "loggingDevice.h"
#include "shaderGen/conditionerIncludes.h"
#include "platform/platformVolume.h"
#include "referenceCases.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace gfxtest;

namespace
{
   /// The global macros as "name=value" texts, in order.
   std::vector<std::string> macroTexts()
   {
      std::vector<std::string> out;
      for (const GFXShaderMacro& m : GFXShader::getGlobalMacros())
         out.push_back(std::string(m.name.utf8()) + "=" + m.value.utf8());
      return out;
   }
}

TEST(GFXShaderMacros, ConsoleAddsReplacesInPlaceAndRemoves)
{
   // Devices made by earlier tests may already have added macros, so the expected list is built on
   // what is there now.
   const std::vector<std::string> before = macroTexts();
   Con::evaluate("addGlobalShaderMacro(\"TEST_A\", \"1\");");
   Con::evaluate("addGlobalShaderMacro(\"TEST_B\");");
   Con::evaluate("addGlobalShaderMacro(\"TEST_A\", \"2\");");
   std::vector<std::string> expected = before;
   expected.push_back("TEST_A=2");
   expected.push_back("TEST_B=");
   EXPECT_EQ(macroTexts(), expected);

   Con::evaluate("removeGlobalShaderMacro(\"TEST_NONE\");");
   Con::evaluate("removeGlobalShaderMacro(\"test_a\");"); // names keep their case
   EXPECT_EQ(macroTexts(), expected);
   // The native call reports whether a macro was found, which the console commands above leave to
   // the list comparison.
   EXPECT_FALSE(GFXShader::removeGlobalMacro("TEST_NONE"));
   EXPECT_TRUE(GFXShader::removeGlobalMacro("TEST_A"));
   Con::evaluate("removeGlobalShaderMacro(\"TEST_B\");");
   EXPECT_EQ(macroTexts(), before);
}

TEST(GFXShaderMacros, DevicesAddTheEngineMacrosAndMacrosStringize)
{
   // Each device becomes the current one; GFXDevice::destroy deletes it.
   new LoggingDevice;
   const std::vector<std::string> macros = macroTexts();
   EXPECT_NE(std::find(macros.begin(), macros.end(), "VARNOK=1"), macros.end());
   EXPECT_NE(std::find(macros.begin(), macros.end(), "VARNOK_VERSION=1010"), macros.end());
   GFXDevice::destroy();
   // A second device does not add them twice.
   new LoggingDevice;
   // The list outlives the device that filled it. Comparing it whole, rather than searching for
   // the two names, is what would reveal a duplicate.
   EXPECT_EQ(macroTexts(), macros);
   GFXDevice::destroy();

   Vector<GFXShaderMacro> list;
   list.push_back(GFXShaderMacro("A", "1"));
   list.push_back(GFXShaderMacro("B", ""));
   String text;
   GFXShaderMacro::stringize(list, &text);
   // A macro without a value loses its equals sign too, so B becomes "B;" and not "B=;".
   EXPECT_STREQ(text.utf8(), "A=1;B;");
}

namespace
{
   struct Listener
   {
      U32 heard = 0;
      void reloaded() { ++heard; }
   };

   class ShaderFileTest : public ::testing::Test
   {
   protected:
      void SetUp() override
      {
         // Both files get a fixed modification time before anything watches them, so that the
         // later times set by touch stand out as changes.
         fstest::writeHostFile(temp / "vs.hlsl", "vertex");
         fstest::writeHostFile(temp / "ps.hlsl", "pixel");
         for (const char* name : {"vs.hlsl", "ps.hlsl"})
            fstest::setHostModifiedTime(temp / name, 1000000000L);
         fs = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("shaders", fs);
         fs->getChangeNotifier()->startNotifier();
      }
      void TearDown() override
      {
         // Watching stops before the file system is unmounted, the reverse of the order in SetUp.
         fs->getChangeNotifier()->stopNotifier();
         Varnok::FS::Unmount(fs);
      }
      void touch(const char* name)
      {
         fstest::writeHostFile(temp / name, "changed");
         // The time moves on with every touch, to 1000000001, then 1000000002, so a file touched
         // twice still differs although its content is the same text again.
         fstest::setHostModifiedTime(temp / name, 1000000000L + ++ticks);
         // Handles the events that carry the change to the shader, so that callers can check the
         // outcome as soon as touch returns.
         for (int i = 0; i < 3; ++i)
            Process::processEvents();
      }

      // Declared ahead of fs and therefore destroyed after it, so the directory outlives the file
      // system built on it.
      fstest::TempDir temp;
      Varnok::FS::FileSystemRef fs;
      long ticks = 0;
   };
}

TEST_F(ShaderFileTest, AShaderReloadsWhenOneOfItsFilesChangesAndTellsItsListeners)
{
   // Stands outside the inner block so that it outlives the shader whose signal points to it, and
   // can still be read once that shader is gone.
   Listener listener;
   {
      GFXShaderRef shader = new LoggingShader("watched");
      LoggingShader* logged = static_cast<LoggingShader*>(shader.getPointer());
      shader->getReloadSignal().notify(&listener, &Listener::reloaded);
      ConditionerIncludes::markOutOfDate();
      ASSERT_TRUE(shader->init("shaders:/vs.hlsl", "shaders:/ps.hlsl", 3.0f, Vector<GFXShaderMacro>()));
      EXPECT_FALSE(ConditionerIncludes::isOutOfDate()) << "the includes are brought up to date before compiling";
      EXPECT_EQ(logged->initCount, 1u);
      EXPECT_EQ(shader->getReloadKey(), 0u);

      touch("ps.hlsl");
      EXPECT_EQ(logged->initCount, 2u);
      // The first compile is no reload: after one change there have been two inits, but the key is
      // 1 and the listener has heard one signal.
      EXPECT_EQ(shader->getReloadKey(), 1u);
      EXPECT_EQ(listener.heard, 1u);

      // A reload that fails still counts and still tells the listeners.
      logged->initResult = false;
      EXPECT_FALSE(shader->reload());
      EXPECT_EQ(shader->getReloadKey(), 2u);
      EXPECT_EQ(listener.heard, 2u);
   }
   // A destroyed shader no longer watches its files.
   touch("vs.hlsl");
   EXPECT_EQ(listener.heard, 2u);

   // A shader that fails to compile is not watched either.
   GFXShaderRef failing = new LoggingShader("failing");
   // Has to be set before init, since init is what compiles.
   static_cast<LoggingShader*>(failing.getPointer())->initResult = false;
   EXPECT_FALSE(failing->init("shaders:/vs.hlsl", "shaders:/ps.hlsl", 2.0f, Vector<GFXShaderMacro>()));
   touch("vs.hlsl");
   // A reload that was tried and failed would have raised the key as well, so 0 means that none
   // was tried.
   EXPECT_EQ(failing->getReloadKey(), 0u);
}

namespace
{
   // $a covers bytes 0 to 15 and $b bytes 64 to 79, which makes the buffer 80 bytes long with a
   // gap of 48 that belongs to no parameter. The gap lets the tests tell a range around one
   // parameter from a range that spans both.
   GenericConstBufferLayout twoParameters()
   {
      GenericConstBufferLayout layout;
      layout.addParameter("$a", GFXSCT_Float4, 0, 16, 1, 16);
      layout.addParameter("$b", GFXSCT_Float4, 64, 16, 1, 16);
      return layout;
   }

   // Uses EXPECT because gtest's ASSERT returns without a value and so works only in void
   // functions. With a bad index the test fails but goes on with a description that was not filled
   // in.
   GenericConstBufferLayout::ParamDesc param(const GenericConstBufferLayout& layout, U32 index)
   {
      GenericConstBufferLayout::ParamDesc desc;
      EXPECT_TRUE(layout.getDesc(index, desc));
      return desc;
   }
}

TEST(GenericConstBuffer, AFreshBufferMakesEveryWriteAChangeAndEqualWritesMarkOnce)
{
   GenericConstBufferLayout layout = twoParameters();
   EXPECT_EQ(layout.getBufferSize(), 80u);
   GenericConstBuffer buffer(&layout);
   // Four bytes of 0xFF read as a float are a NaN, so no ordinary number equals a fresh parameter
   // by chance and the first write always counts as a change.
   for (U32 i = 0; i < buffer.getBufferSize(); ++i)
      ASSERT_EQ(buffer.getBuffer()[i], 0xFF);

   const F32 zeros[4] = {0, 0, 0, 0};
   buffer.set(param(layout, 0), GFXSCT_Float4, 16, zeros);
   EXPECT_TRUE(buffer.isDirty()) << "zeros differ from the fresh 0xFF bytes";
   buffer.setDirty(false);
   buffer.set(param(layout, 0), GFXSCT_Float4, 16, zeros);
   EXPECT_FALSE(buffer.isDirty()) << "the same bytes again are no change";
   // Starting from 99 proves that the call itself writes the zeros, even when it returns null.
   U32 start = 99, size = 99;
   EXPECT_EQ(buffer.getDirtyBuffer(&start, &size), nullptr);
   EXPECT_EQ(start, 0u);
   EXPECT_EQ(size, 0u);
}

TEST(GenericConstBuffer, TheDirtyRangeRunsFromTheFirstToTheLastChangedParameter)
{
   GenericConstBufferLayout layout = twoParameters();
   GenericConstBuffer buffer(&layout);
   const F32 value[4] = {1, 2, 3, 4};
   buffer.set(param(layout, 1), GFXSCT_Float4, 16, value);
   U32 start = 0, size = 0;
   EXPECT_EQ(buffer.getDirtyBuffer(&start, &size), buffer.getBuffer() + 64);
   EXPECT_EQ(start, 64u);
   EXPECT_EQ(size, 16u);

   // $b is still part of the range, so asking for the range did not reset it. Writing $a moves the
   // start down to 0, and the range now runs to the end of $b, 64 + 16 = 80, with the gap
   // included.
   buffer.set(param(layout, 0), GFXSCT_Float4, 16, value);
   EXPECT_EQ(buffer.getDirtyBuffer(&start, &size), buffer.getBuffer());
   EXPECT_EQ(start, 0u);
   EXPECT_EQ(size, 80u);

   // Marked dirty but never written, a parameter has nothing to upload.
   GenericConstBuffer fresh(&layout);
   fresh.set(param(layout, 1), GFXSCT_Float4, 16, value);
   fresh.setDirty(true);
   fresh.getDirtyBuffer(&start, &size);
   EXPECT_EQ(start, 64u);
   EXPECT_EQ(size, 16u);

   EXPECT_FALSE(buffer.isEqual(&fresh));
   fresh.set(param(layout, 0), GFXSCT_Float4, 16, value);
   // Equality goes by content: it does not matter that only one of the two was marked dirty by
   // hand.
   EXPECT_TRUE(buffer.isEqual(&fresh));

   // Without a layout there is no storage to write to, so the write has to be ignored.
   GenericConstBuffer none(nullptr);
   none.set(param(layout, 0), GFXSCT_Float4, 16, value);
   EXPECT_FALSE(none.isDirty());
}

TEST(GenericConstBufferLayout, ClearingStartsAgainAndCountsTheTimeStamp)
{
   GenericConstBufferLayout layout = twoParameters();
   const U32 stamp = layout.getTimeStamp();
   layout.clear();
   EXPECT_EQ(layout.getTimeStamp(), stamp + 1);
   EXPECT_EQ(layout.getParameterCount(), 0u);
   EXPECT_EQ(layout.getBufferSize(), 0u);
   layout.addParameter("$c", GFXSCT_Float, 4, 4, 1, 16);
   // Numbering begins at 0 again whatever the offset, here 4. Index 1 is then past the end, which
   // getDesc reports by returning false.
   EXPECT_EQ(param(layout, 0).index, 0u);
   GenericConstBufferLayout::ParamDesc unused;
   EXPECT_FALSE(layout.getDesc(1, unused));
}

TEST(GenericConstBufferLayout, ReadsStreamsOfTheSerializedFormAndRefusesBadOnes)
{
   const auto cases = runReferenceScript("layoutStreams.py");
   ASSERT_EQ(cases.count("layout"), 1u);
   const auto& layouts = cases.at("layout");
   ASSERT_EQ(layouts.size(), 12u);
   for (const ReferenceCase& c : layouts)
   {
      // The outputs of a case are the bytes of one stream. Its first input is the case number, and
      // the second tells whether the layout has to be accepted.
      std::vector<U8> bytes(c.out.begin(), c.out.end());
      MemStream stream(U32(bytes.size()), bytes.data());
      GenericConstBufferLayout layout;
      // Shows whether reading replaces the old content: a refused stream must leave this one
      // parameter, while case 0 must end with three and not four.
      layout.addParameter("$old", GFXSCT_Float, 0, 4, 1, 16);
      const bool accepted = c.in[1] != 0.0;
      EXPECT_EQ(layout.read(&stream), accepted) << "case " << c.in[0];
      if (!accepted)
      {
         EXPECT_EQ(layout.getParameterCount(), accepted ? 3u : 1u) << "a refused layout changes nothing";
         continue;
      }
      // Only case 0 has its contents spelled out; any other accepted stream is checked for
      // acceptance alone.
      if (c.in[0] == 0)
      {
         ASSERT_EQ(layout.getParameterCount(), 3u);
         EXPECT_STREQ(param(layout, 0).name.utf8(), "$worldViewProj");
         EXPECT_EQ(param(layout, 0).constType, U32(GFXSCT_Float4x4));
         EXPECT_EQ(param(layout, 1).offset, 64u);
         // A length above 255 does not fit into one byte, so this name shows that longer lengths
         // are read in full.
         EXPECT_EQ(param(layout, 2).name.length(), 301u);
         EXPECT_EQ(layout.getBufferSize(), 96u);
         // Parameters added later take the next index.
         layout.addParameter("$extra", GFXSCT_Float, 96, 4, 1, 16);
         EXPECT_EQ(param(layout, 3).index, 3u);
      }
   }

   // A record size other than 28 is refused before any record is read.
   const auto& bad = layouts[2];
   std::vector<U8> bytes(bad.out.begin(), bad.out.end());
   MemStream stream(U32(bytes.size()), bytes.data());
   GenericConstBufferLayout layout;
   EXPECT_FALSE(layout.read(&stream));
   // Only the first four bytes have been consumed when the reader gives up.
   EXPECT_EQ(stream.getPosition(), 4u);
}
