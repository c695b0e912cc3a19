/*
 * Checks how language files are read and how a table picks the string for an id, through script
 * calls as well as native ones. Each test gets its own temporary directory, mounted as
 * "langtest:", and a fresh table named LangUnderTest. A lookup tries the current language first
 * and then the default one, and a language read from a file stays loaded only while it holds one
 * of these two roles. The last tests cover the ways to reach a table: a console variable named
 * after a module, and the single core table.
 */
#include "core/stream/memStream.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "util/langTable.h"
#include "../console/consoleCapture.h"
#include "../console/simTestSupport.h"
#include "../core/fsTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace simtest;

namespace
{
   const char* const Python = "/usr/bin/python3";

   class LangTableTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         // The base set-up comes first because the table made below is a simulation object.
         SimTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         Varnok::FS::Mount("langtest", disk);
         table = make<LangTable>("LangUnderTest");
      }
      void TearDown() override
      {
         // The mount is removed while the directory behind it still exists; `temp` is destroyed
         // only with the fixture, after the tear-down.
         Varnok::FS::Unmount(disk);
         SimTest::TearDown();
      }

      /// A language file written by an independent writer: one length byte, then the bytes, per record;
      /// tail is appended raw (a record cut short).
      std::string writeLanguage(const std::string& name, const std::vector<std::string>& strings,
                                const std::string& tail = "")
      {
         // The format "<B" packs one unsigned byte, so a string over 255 bytes makes the script
         // fail and the exit code check catches it. Latin-1 turns each character into exactly one
         // byte.
         std::string script = "import struct, sys\n"
                              "records = [s.encode('latin-1') for s in sys.argv[2:]]\n"
                              "data = b''.join(struct.pack('<B', len(r)) + r for r in records)\n"
                              "data += sys.stdin.buffer.read()\n"
                              "open(sys.argv[1], 'wb').write(data)\n";
         std::vector<std::string> argv = {Python, "-c", script, temp / name};
         argv.insert(argv.end(), strings.begin(), strings.end());
         // The tail goes through standard input because a command line argument cannot hold a zero
         // byte.
         EXPECT_EQ(runTool(argv, tail).exitCode, 0);
         // The file was written under its host path; the tests open it by its path on the mount.
         return "langtest:/" + name;
      }

      // Arguments start with the method name. Results come back as text, so numbers are compared
      // as strings.
      std::string run(std::vector<const char*> args) { return call(table, std::move(args)); }

      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
      LangTable* table = nullptr;
   };
}

TEST_F(LangTableTest, RecordsAreStringsNumberedFromZero)
{
   ASSERT_TRUE(toolAvailable(Python));
   // The tail announces five bytes but holds two. The literal is split because "\x05ab" would be
   // read as a single hex escape.
   const std::string file = writeLanguage("a.lang", {"abc", "", "hi"}, std::string("\x05" "ab", 3));
   // The three whole records take 4 + 1 + 3 = 8 bytes. The length is passed explicitly because the
   // zero byte would otherwise end the string.
   EXPECT_EQ(fstest::readHostFile(temp / "a.lang").substr(0, 8), std::string("\x03" "abc" "\x00" "\x02" "hi", 8));

   LangFile lang;
   ASSERT_TRUE(lang.load(file.c_str()));
   // The record cut short is dropped without failing the load, so only the three whole ones count.
   EXPECT_EQ(lang.getStringCount(), 3u);
   EXPECT_STREQ(lang.getString(0), "abc");
   EXPECT_STREQ(lang.getString(1), "");
   EXPECT_STREQ(lang.getString(2), "hi");
   EXPECT_EQ(lang.getString(3), nullptr);
   EXPECT_FALSE(lang.load("langtest:/missing.lang"));

   // A record of 255 bytes is the longest; an empty stream holds nothing.
   const std::string longest(255, 'L');
   writeLanguage("long.lang", {longest});
   ASSERT_TRUE(lang.load("langtest:/long.lang"));
   EXPECT_EQ(std::string(lang.getString(0)), longest);
   MemStream empty(U32(0), nullptr);
   // Loading replaces what the object held: the string from long.lang is gone, and an empty stream
   // still counts as success.
   EXPECT_TRUE(lang.load(&empty));
   EXPECT_EQ(lang.getStringCount(), 0u);
}

TEST_F(LangTableTest, TheFirstLanguageIsDefaultAndCurrent)
{
   const std::string english = writeLanguage("en.lang", {"Hello", "Bye", "Only in English"});
   // One string shorter than the English file, so id 2 has to come from the default language.
   const std::string german = writeLanguage("de.lang", {"Hallo", "Tschuess"});

   ConsoleCapture capture;
   EXPECT_EQ(run({"addLanguage", english.c_str(), "English"}), "0");
   EXPECT_TRUE(capture.contains("Language English [" + english + "] activated."));
   EXPECT_EQ(run({"addLanguage", german.c_str(), "German"}), "1");
   // A file that cannot be loaded gets no id, and the count below stays at 2.
   EXPECT_EQ(run({"addLanguage", "langtest:/missing.lang", "Missing"}), "-1");
   EXPECT_EQ(run({"getNumLang"}), "2");
   EXPECT_EQ(run({"getLangName", "1"}), "German");
   EXPECT_EQ(run({"getLangName", "7"}), "");
   EXPECT_EQ(run({"getCurrentLanguage"}), "0");
   EXPECT_EQ(table->getDefaultLanguage(), 0);
   // The second language is not loaded until it is selected.
   EXPECT_FALSE(table->getLanguage(1)->isLoaded());

   capture.clear();
   run({"setCurrentLanguage", "1"});
   // Exactly one message: English is no longer current but stays loaded as the default, so no
   // deactivation is reported.
   EXPECT_EQ(capture.texts(), std::vector<std::string>{"Language German [" + german + "] activated."});
   EXPECT_EQ(run({"getString", "0"}), "Hallo");
   EXPECT_EQ(run({"getString", "2"}), "Only in English");
   // Id 3 is past the end of both languages, so the fallback finds nothing and the answer is
   // empty.
   EXPECT_EQ(run({"getString", "3"}), "");
   EXPECT_EQ(run({"getString", "-1"}), "");

   // Selecting the languages already selected changes nothing and unloads nothing.
   capture.clear();
   run({"setCurrentLanguage", "1"});
   run({"setDefaultLanguage", "0"});
   EXPECT_TRUE(capture.all().empty());
   EXPECT_EQ(run({"getString", "0"}), "Hallo");
   EXPECT_EQ(run({"getString", "2"}), "Only in English");

   // Back to English: German is unloaded again, English (the default) stays.
   run({"setCurrentLanguage", "0"});
   EXPECT_TRUE(capture.contains("Language German [" + german + "] deactivated."));
   EXPECT_FALSE(table->getLanguage(1)->isLoaded());
   EXPECT_EQ(run({"getString", "0"}), "Hello");

   // Out of range ids are ignored.
   run({"setCurrentLanguage", "5"});
   run({"setDefaultLanguage", "-1"});
   EXPECT_EQ(run({"getCurrentLanguage"}), "0");
}

TEST_F(LangTableTest, ANewDefaultLeavesTheCurrentLanguageLoaded)
{
   const std::string english = writeLanguage("en.lang", {"Hello"});
   const std::string german = writeLanguage("de.lang", {"Hallo", "Nur Deutsch"});
   table->addLanguageFile(english.c_str(), "English");
   table->addLanguageFile(german.c_str(), "German");

   // German is loaded for its new role while English stays current. Id 1 is past the single
   // English string, so it is answered from German.
   table->setDefaultLanguage(1);
   EXPECT_EQ(table->getDefaultLanguage(), 1);
   EXPECT_EQ(table->getCurrentLanguage(), 0);
   EXPECT_STREQ(table->getString(0), "Hello");
   EXPECT_STREQ(table->getString(1), "Nur Deutsch");

   // A language whose file has gone cannot be selected; nothing changes.
   table->setCurrentLanguage(1);
   table->setCurrentLanguage(0);
   std::remove((temp / "de.lang").c_str());
   // With the default back on English, German holds neither role and is unloaded. Selecting it
   // again then needs the file, which has just been removed; before this call its strings would
   // still have been in memory.
   table->setDefaultLanguage(0);
   table->setCurrentLanguage(1);
   EXPECT_EQ(table->getDefaultLanguage(), 0);
   EXPECT_EQ(table->getCurrentLanguage(), 0);
}

TEST_F(LangTableTest, LanguagesBuiltInCodeAreNeverUnloaded)
{
   LangFile* built = new LangFile("Built");
   EXPECT_EQ(built->addString("zero"), 0);
   EXPECT_EQ(built->addString("one"), 1);
   EXPECT_EQ(table->addLanguage(built), 0);
   // There is no file to read these strings from again, so deactivating must leave them in place.
   built->deactivate();
   EXPECT_STREQ(table->getString(1), "one");
}

TEST_F(LangTableTest, ModuleTablesAreFoundThroughTheirVariable)
{
   struct Case
   {
      const char* module;
      U32 size;
      const char* name; // null: failure
   };
   // Each run of characters other than letters and digits becomes one underscore, so the three
   // bytes after "caf" give a single one. The prefix "I18N::" takes 6 bytes and the terminator 1:
   // a size of 10 leaves room for "abc", while 9 is refused.
   const Case cases[] = {
      {"my-gui  set", 256, "I18N::my_gui_set"},
      {"a", 256, "I18N::a"},
      {"__x__", 256, "I18N::_x_"},
      {"caf\xc3\xa9!", 256, "I18N::caf_"},
      {"abcdef", 10, "I18N::abc"},
      {"abcdef", 9, nullptr},
      {nullptr, 256, nullptr},
   };
   for (const Case& c : cases)
   {
      // Starts with text so that the failing cases show the buffer being emptied.
      char buffer[256] = "untouched";
      const char* result = makeLangTableVarName(c.module, buffer, c.size);
      if (!c.name)
      {
         EXPECT_EQ(result, nullptr);
         EXPECT_STREQ(buffer, "");
      }
      else
         EXPECT_STREQ(result, c.name) << c.module;
   }

   EXPECT_EQ(getModLangTable("my gui"), nullptr);
   // The variable holds the object id of the table. The name built above has no dollar sign; it is
   // added here.
   Con::setIntVariable("$I18N::my_gui", S32(table->getId()));
   EXPECT_EQ(getModLangTable("my gui"), table);
   // This id belongs to an existing object of another type, which must not be returned as a table.
   Con::setIntVariable("$I18N::my_gui", S32(root->getId()));
   EXPECT_EQ(getModLangTable("my gui"), nullptr);
   Con::setVariable("$I18N::my_gui", "");
}

TEST_F(LangTableTest, TheCoreTable)
{
   EXPECT_EQ(callGlobal({"getCoreLangTable"}), "0");
   callGlobal({"setCoreLangTable", "LangUnderTest"});
   EXPECT_EQ(callGlobal({"getCoreLangTable"}), std::to_string(table->getId()));

   ConsoleCapture capture;
   callGlobal({"setCoreLangTable", "SimTestRoot"});
   // An object that is not a language table is refused with a message, and the earlier core table
   // stays set.
   EXPECT_TRUE(capture.contains("setCoreLangTable - Unable to find LanTable 'SimTestRoot'"));
   EXPECT_EQ(callGlobal({"getCoreLangTable"}), std::to_string(table->getId()));

   // A deleted table is no longer the core table.
   table->deleteObject();
   // From here on `table` points to a deleted object and must not be used, in the tear-down
   // either.
   EXPECT_EQ(callGlobal({"getCoreLangTable"}), "0");
}
