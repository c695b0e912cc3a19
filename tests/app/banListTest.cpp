// The ban list: bans by id with the port dropped from the address, expiry, and the exported script that a
// fresh engine runs back into the same bans.
#include "app/banList.h"
#include "console/scriptDirFixture.h"
#include "console/consoleCapture.h"
#include "core/fsTestSupport.h"
#include "platform/platformTime.h"
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
   // Drives the process-wide ban list through console script and direct calls, then checks what it
   // stored. The list is a singleton, so both fixtures empty it before and after each test, which
   // keeps one test's bans out of the next. The last test uses no fixture: it runs scripts in the
   // launcher, and its bans pass from the first run to the second through the exported file.
   class BanListTest : public ::testing::Test
   {
   protected:
      void SetUp() override { BanList::get().clear(); }
      void TearDown() override { BanList::get().clear(); }

      // Walks the list for the id and returns null when there is none. The pointer refers to the
      // list's own entry, so use it before the list changes.
      static const BanList::BanInfo* find(S32 id)
      {
         for (const BanList::BanInfo& ban : BanList::get().getBans())
            if (ban.uniqueId == id)
               return &ban;
         return nullptr;
      }
   };

   TEST_F(BanListTest, ConsoleCases)
   {
      // Read once, so the script texts and the expected times below share one base; the check
      // allows 2 seconds for the clock moving on.
      const S32 now = S32(Platform::getTime());
      struct Case
      {
         std::string script;
         S32 id;
         const char* address;   ///< null: no ban stored
         S32 untilFromNow;      ///< -1: permanent (stored as 0)
      };
      // In the second case the id is already banned: the first address stays and only the expiry
      // changes, from 60 seconds to permanent.
      const Case cases[] = {
         {"BanList::add(5, \"IP:10.0.0.3:28000\", 60);", 5, "IP:10.0.0.3:*", 60},
         {"BanList::add(5, \"IP:10.0.0.3:28000\", 60); BanList::add(5, \"IP:10.9.9.9:1\", -1);", 5,
          "IP:10.0.0.3:*", -1},
         {"BanList::add(6, \"ip:1.2.3.4:5\", 60);", 6, "ip:1.2.3.4:*", 60},
         {"BanList::add(7, \"local:client\", 60);", 7, "local:client", 60},   // only IP addresses drop a port
         {"BanList::add(8, \"IP:1.2.3.4\", 60);", 8, "IP:1.2.3.4", 60},
         {"BanList::addAbsolute(9, \"IP:1.2.3.4:5\", " + std::to_string(now - 10) + ");", 9, nullptr, 0},
         {"BanList::addAbsolute(9, \"IP:1.2.3.4:5\", " + std::to_string(now + 100) + ");", 9, "IP:1.2.3.4:*",
          100},
         {"BanList::add(10, \"IP:1.2.3.4:5\", 60); BanList::removeBan(10, \"whatever\");", 10, nullptr, 0},
      };
      for (const Case& c : cases)
      {
         // Ids 5 and 9 occur in more than one case, so a ban left over would change the next
         // result and the count of one.
         BanList::get().clear();
         Con::evaluate(c.script.c_str());
         const BanList::BanInfo* ban = find(c.id);
         if (!c.address)
         {
            // Two ways to get here: the expiry was already 10 seconds past when added, or
            // removeBan matched the id despite a different address.
            EXPECT_EQ(ban, nullptr) << c.script;
            continue;
         }
         ASSERT_NE(ban, nullptr) << c.script;
         EXPECT_STREQ(ban->transportAddress, c.address) << c.script;
         // Permanent needs its own branch, because now - 1 would never be near the stored 0.
         if (c.untilFromNow == -1)
            EXPECT_EQ(ban->bannedUntil, 0) << c.script;
         else
            EXPECT_NEAR(ban->bannedUntil, now + c.untilFromNow, 2) << c.script;
         // Adding the same id twice must update the entry, not append a second one.
         EXPECT_EQ(BanList::get().getBans().size(), 1u) << c.script;
      }
   }

   TEST_F(BanListTest, IsBannedMatchesByIdAndPrunesExpiredBans)
   {
      const S32 now = S32(Platform::getTime());
      Con::evaluate("BanList::add(5, \"IP:10.0.0.3:28000\", 60);");
      // The id alone decides: id 5 is banned from a different address, while id 77 is not, even at
      // the banned address.
      EXPECT_STREQ(Con::evaluate("return BanList::isBanned(5, \"IP:99.9.9.9:1\");"), "1");
      EXPECT_STREQ(Con::evaluate("return BanList::isBanned(77, \"IP:10.0.0.3:28000\");"), "0");
      EXPECT_STREQ(Con::evaluate("return BanList::isBanned(\"\", \"\");"), "0");

      // A ban that ran out while stored (added back when it was still due) goes at the next scan.
      BanList::get().addBan(6, "IP:1.1.1.1:1", now + 1000);
      // Adding a ban with a past expiry stores nothing, so the stale entry is made by adding a
      // valid one and moving its time back.
      const_cast<BanList::BanInfo&>(*find(6)).bannedUntil = now - 5;
      // Two entries before the query and one after it show that isBanned itself removes the stale
      // one.
      ASSERT_EQ(BanList::get().getBans().size(), 2u);
      EXPECT_FALSE(BanList::get().isBanned(6));
      EXPECT_EQ(BanList::get().getBans().size(), 1u);
      EXPECT_TRUE(BanList::get().isBanned(5));
   }

   class BanListExportTest : public ScriptDirTest
   {
   protected:
      void SetUp() override
      {
         ScriptDirTest::SetUp();
         BanList::get().clear();
      }
      // Reverse order of SetUp: the list is emptied before the base fixture is taken down.
      void TearDown() override
      {
         BanList::get().clear();
         ScriptDirTest::TearDown();
      }
   };

   TEST_F(BanListExportTest, WritesCrlfLinesWithEscapedAddresses)
   {
      BanList::get().addBan(5, "IP:10.0.0.3:28000", 0);
      // Written unescaped, this address would close the string in the exported script and run
      // quit() when loaded. It has no second colon, so no port is replaced by an asterisk.
      BanList::get().addBan(6, "IP:1.2.3.4\"); quit(); (\"", 2000000000);
      Con::evaluate("BanList::export(\"bans.cs\");");
      EXPECT_EQ(read("bans.cs"), "BanList::addAbsolute(5, \"IP:10.0.0.3:*\", 0);\r\n"
                             "BanList::addAbsolute(6, \"IP:1.2.3.4\\\"); quit(); (\\\"\", 2000000000);\r\n");

      // A file that cannot be written is an error line, and nothing else changes.
      write("blocked", "");
      // Capture starts after the good export, so the single error counted belongs to the failing
      // one. A plain file named blocked stands where the path needs a directory.
      ConsoleCapture capture;
      Con::evaluate("BanList::export(\"blocked/bans.cs\");");
      EXPECT_EQ(capture.errors().size(), 1u);
      EXPECT_EQ(BanList::get().getBans().size(), 2u);
   }

   TEST(BanListRun, AFreshEngineRestoresTheExportedBans)
   {
      fstest::TempDir dir;
      const std::string file = dir / "bans.cs";
      const std::string again = dir / "again.cs";
      const launchertest::ScriptRun first = launchertest::runScript(
         "BanList::add(5, \"IP:10.0.0.3:28000\", -1);\n"
         "BanList::add(6, \"IP:1.2.3.4\\\"); echo(\\\"injected\\\"); (\\\"\", 3600);\n"
         "BanList::addAbsolute(7, \"IP:8.8.8.8:1\", 2000000000);\n"
         "BanList::export(\"" + file + "\");\n");
      ASSERT_EQ(first.exitCode, 0) << first.output;

      // The first echo shows that the new run starts without these bans, so the later 1 1 1 can
      // only come from the executed file.
      const launchertest::ScriptRun second = launchertest::runScript(
         "echo(BanList::isBanned(6, \"\") SPC BanList::isBanned(5, \"\") SPC BanList::isBanned(7, \"\"));\n"
         "exec(\"" + file + "\");\n"
         "echo(BanList::isBanned(6, \"\") SPC BanList::isBanned(5, \"\") SPC BanList::isBanned(7, \"\"));\n"
         "BanList::export(\"" + again + "\");\n");
      ASSERT_EQ(second.exitCode, 0) << second.output;
      // The word would be printed if the address of ban 6 broke out of its string while the file
      // ran.
      EXPECT_EQ(second.output.find("injected"), std::string::npos) << second.output;
      EXPECT_NE(second.output.find("0 0 0\n"), std::string::npos) << second.output;
      EXPECT_NE(second.output.find("1 1 1\n"), std::string::npos) << second.output;

      const std::string exported = fstest::readHostFile(file);
      // Expiries are exported as absolute times, so the 3600-second ban reads the same after a
      // reload; remaining seconds would shrink between the runs.
      EXPECT_EQ(fstest::readHostFile(again), exported);
      // The match stops before the expiry, which depends on when the first run added the ban.
      EXPECT_NE(exported.find("BanList::addAbsolute(6, \"IP:1.2.3.4\\\"); echo(\\\"injected\\\"); (\\\"\", "),
                std::string::npos)
         << exported;
   }
}
