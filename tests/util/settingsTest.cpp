/*
 * Exercises Settings mostly through its console methods and checks what is left in the object's
 * dynamic fields or in the XML file it writes. The fixture mounts a temporary directory as
 * settingstest and points the object's file field at prefs.xml there, so one file can be reached
 * both through the engine's volume and through its host path. A setting is a dynamic field whose
 * name joins the open groups and its own name with slashes, which is why the tests compare whole
 * field maps. xmllint reads the written file independently of the engine's own reader.
 */
#include "console/objects/simFieldDictionary.h"
#include "platform/platformVolume.h"
#include "support/runTool.h"
#include "util/settings.h"
#include "../console/simTestSupport.h"
#include "../core/fsTestSupport.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

using namespace simtest;

namespace
{
   const char* const Xmllint = "/usr/bin/xmllint";

   class SettingsTest : public SimTest
   {
   protected:
      void SetUp() override
      {
         SimTest::SetUp();
         disk = Platform::FS::createNativeFS(temp.path().c_str());
         // Mounted before anything can read or write settingstest:/prefs.xml, the path the object
         // is given below.
         Varnok::FS::Mount("settingstest", disk);
         prefs = make<Settings>("PrefsUnderTest");
         prefs->setDataField(ste("file"), nullptr, "settingstest:/prefs.xml");
      }
      void TearDown() override
      {
         // The volume goes while temp still exists: the members are destroyed with the fixture,
         // after TearDown.
         Varnok::FS::Unmount(disk);
         SimTest::TearDown();
      }

      std::string run(std::vector<const char*> args) { return call(prefs, std::move(args)); }

      /// Every dynamic field of an object, by name.
      static std::map<std::string, std::string> fields(SimObject* object)
      {
         std::map<std::string, std::string> out;
         // An object without a dictionary gives an empty map. A field without a value gives an
         // empty string, as a std::string cannot be built from null.
         if (SimFieldDictionary* dictionary = object->getFieldDictionary())
            for (SimFieldDictionaryIterator it(dictionary); *it; ++it)
               out[(*it)->slotName] = (*it)->value ? (*it)->value : "";
         return out;
      }

      std::string xpath(const std::string& expression)
      {
         ToolResult result = runTool({Xmllint, "--xpath", expression, temp / "prefs.xml"});
         EXPECT_EQ(result.exitCode, 0) << expression;
         // xmllint ends its result with a line break; one is taken off so that results compare
         // with plain text.
         if (!result.output.empty() && result.output.back() == '\n')
            result.output.pop_back();
         return result.output;
      }

      fstest::TempDir temp;
      Varnok::FS::FileSystemRef disk;
      Settings* prefs = nullptr;
   };
}

TEST_F(SettingsTest, GroupsNameTheSettings)
{
   run({"beginGroup", "A"});
   run({"beginGroup", "B"});
   run({"setValue", "x", "1"});
   EXPECT_EQ(run({"getCurrentGroups"}), "A/B");
   run({"endGroup"});
   EXPECT_EQ(run({"getCurrentGroups"}), "A");
   run({"setValue", "y", "2"});
   // The third argument replaces the open groups instead of nesting in them: the path becomes C,
   // not A/C.
   run({"beginGroup", "C", "true"});
   EXPECT_EQ(run({"getCurrentGroups"}), "C");
   run({"clearGroups"});
   // Closing a group when none is open does nothing, so z is then stored without a prefix.
   run({"endGroup"});
   EXPECT_EQ(run({"getCurrentGroups"}), "");
   run({"setValue", "z", "3"});
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"A/B/x", "1"}, {"A/y", "2"}, {"z", "3"}}));

   // A setting named like the persistent field is a setting; the field keeps the path.
   run({"setValue", "file", "a setting"});
   EXPECT_EQ(run({"value", "file"}), "a setting");
   EXPECT_EQ(prefs->getFile(), String("settingstest:/prefs.xml"));
   run({"setValue", "file"});
   EXPECT_EQ(run({"value", "file"}), "");
}

TEST_F(SettingsTest, ValuesFallBackToTheirDefaults)
{
   run({"setDefaultValue", "volume", "0.8"});
   // The stored default 0.8 beats the caller's fallback 0.5, and a set value of 0.3 beats both.
   // The fallback counts only when neither is stored.
   EXPECT_EQ(run({"value", "volume", "0.5"}), "0.8");
   run({"setValue", "volume", "0.3"});
   EXPECT_EQ(run({"value", "volume", "0.5"}), "0.3");
   EXPECT_EQ(run({"value", "missing", "fallback"}), "fallback");
   EXPECT_EQ(run({"value", "missing"}), "");
   prefs->setDataField(ste("volume_type"), nullptr, "TypeF32");
   // Setting a default again drops the volume_type field put there just before.
   run({"setDefaultValue", "volume", "0.9"});
   EXPECT_EQ(fields(prefs).count("volume_type"), 0u);
}

TEST_F(SettingsTest, RemoveTakesTheSettingItsDefaultAndItsGroupOnly)
{
   for (const char* name : {"x", "x_default", "x_type", "x/inner", "x/deep/er", "xy", "xy_default", "y"})
      prefs->setDataField(ste(name), nullptr, "v");
   // Of the eight fields five go: x, x_default, x_type and the two below x/. xy and xy_default
   // start with x too, but stay.
   run({"remove", "x"});
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"xy", "v"}, {"xy_default", "v"}, {"y", "v"}}));

   run({"beginGroup", "xy"});
   prefs->setDataField(ste("xy/a"), nullptr, "v");
   // An empty name means the open group: xy/a goes, while the setting xy and its default lie
   // outside the group and stay. With no group open, the same call empties the object.
   run({"remove", ""});
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"xy", "v"}, {"xy_default", "v"}, {"y", "v"}}));
   run({"clearGroups"});
   run({"remove", ""});
   EXPECT_TRUE(fields(prefs).empty());
}

TEST_F(SettingsTest, WrittenSettingsReadBackWithoutTheirDefaults)
{
   ASSERT_TRUE(toolAvailable(Xmllint));
   // With no settings there is nothing to write: the result is 0 and no file appears.
   EXPECT_EQ(run({"write"}), "0");
   EXPECT_FALSE(fstest::hostExists(temp / "prefs.xml"));

   run({"setValue", "top", "T & <t>"});
   run({"beginGroup", "Video"});
   run({"setValue", "width", "1024"});
   run({"setDefaultValue", "width", "800"});
   run({"beginGroup", "Display Mode"});
   run({"setValue", "fullscreen", "1"});
   run({"clearGroups"});
   run({"beginGroup", "Audio"});
   run({"setValue", "volume", "0.5"});
   // Written with Audio still open: the whole object is saved, not just the open group.
   EXPECT_EQ(run({"write"}), "1");

   EXPECT_EQ(runTool({Xmllint, "--noout", temp / "prefs.xml"}).exitCode, 0);
   // rfind with position 0 can match only at the start, so this tests the file's first bytes.
   EXPECT_EQ(fstest::readHostFile(temp / "prefs.xml").rfind("<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\" ?>", 0),
             0u);
   EXPECT_EQ(xpath("string(/PrefsUnderTest/Setting[@name='top'])"), "T & <t>");
   EXPECT_EQ(xpath("string(/PrefsUnderTest/Group[@name='Video']/Setting[@name='width'])"), "1024");
   EXPECT_EQ(xpath("string(/PrefsUnderTest/Group[@name='Video']/Group[@name='Display Mode']/Setting/@name)"),
             "fullscreen");
   // top, width, fullscreen and volume make four; the default 800 stored for width would be a
   // fifth.
   EXPECT_EQ(xpath("count(//Setting)"), "4");
   EXPECT_EQ(xpath("count(/PrefsUnderTest/Group)"), "2");
   // Settings come before the groups at every level.
   EXPECT_EQ(xpath("name(/PrefsUnderTest/*[1])"), "Setting");

   // The root element carries the name of the object that wrote it, so PrefsUnderTest2 does not
   // match the file of PrefsUnderTest.
   Settings* copy = make<Settings>("PrefsUnderTest2");
   copy->setDataField(ste("file"), nullptr, "settingstest:/prefs.xml");
   copy->setDataField(ste("stale"), nullptr, "gone after a read");
   // Another object's file is refused, and nothing is lost.
   EXPECT_EQ(call(copy, {"read"}), "0");
   EXPECT_EQ(fields(copy), (std::map<std::string, std::string>{{"stale", "gone after a read"}}));

   // Emptied first, so that the fields compared below can come only from the file.
   prefs->clearAllFields();
   EXPECT_EQ(run({"read"}), "1");
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"top", "T & <t>"},
                                                                {"Video/width", "1024"},
                                                                {"Video/Display Mode/fullscreen", "1"},
                                                                {"Audio/volume", "0.5"}}));
   // Neither clearing the fields nor reading touches the open groups, and the names read got no
   // Audio/ in front.
   EXPECT_EQ(run({"getCurrentGroups"}), "Audio");
}

TEST_F(SettingsTest, ReadFailsOnAMissingOrMalformedFile)
{
   prefs->setDataField(ste("kept"), nullptr, "1");
   EXPECT_EQ(run({"read"}), "0");
   fstest::writeHostFile(temp / "prefs.xml", "<PrefsUnderTest><Setting name=\"a\">1</Setting>");
   // The root element is never closed. As with the absent file before, the read fails, kept
   // survives and a is not added.
   EXPECT_EQ(run({"read"}), "0");
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"kept", "1"}}));

   // Unknown elements are skipped; the text of a setting is its value.
   fstest::writeHostFile(temp / "prefs.xml", "<PrefsUnderTest><Other name=\"o\">x</Other>"
                                             "<Group name=\"G\"><Setting name=\"s\">v</Setting></Group></PrefsUnderTest>");
   // A read that succeeds replaces the fields: kept is gone, and Other leaves nothing behind.
   EXPECT_EQ(run({"read"}), "1");
   EXPECT_EQ(fields(prefs), (std::map<std::string, std::string>{{"G/s", "v"}}));
}

TEST_F(SettingsTest, AnUnnamedObjectUsesTheClassNameAsItsRoot)
{
   Settings* unnamed = make<Settings>();
   unnamed->setDataField(ste("file"), nullptr, "settingstest:/prefs.xml");
   // Field names are interned without regard to case, so a name no other test uses keeps its spelling.
   unnamed->setValue("unnamedRootValue", "1");
   ASSERT_TRUE(unnamed->write());
   EXPECT_EQ(xpath("string(/Settings/Setting[@name='unnamedRootValue'])"), "1");
   unnamed->clearAllFields();
   ASSERT_TRUE(unnamed->read());
   EXPECT_STREQ(unnamed->value("unnamedRootValue", ""), "1");
}
