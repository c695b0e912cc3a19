// Script loggers: creation arguments, levels, append, attach and detach, and what reaches their files.
#include "console/consoleCapture.h"
#include "console/scriptLibrary/consoleLogger.h"
#include "console/scriptDirFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
   // Gives each test a logger built in the same steps as a script's new. The tests end their
   // loggers with deleteObject, so that none goes on receiving console lines.
   class ConsoleLoggers : public ScriptDirTest
   {
   protected:
      /// A logger made the way a script's "new ConsoleLogger(name, file [, append])" makes one.
      ConsoleLogger* create(std::vector<const char*> arguments)
      {
         ConsoleLogger* logger = new ConsoleLogger;
         // Arguments come before registration so that the file name is known when the logger
         // registers; afterwards it is already attached. An object that fails either step is freed
         // directly. A file that cannot be opened is no such failure: the logger is returned, only
         // detached.
         if (!logger->processArguments(S32(arguments.size()), arguments.data()) || !logger->registerObject())
         {
            delete logger;
            return nullptr;
         }
         return logger;
      }
      std::string file(const char* name) const { return root() + ":/" + name; }
   };
}

// Lines end in a carriage return and a newline. The file is read while the logger is still
// attached, so each line must have reached it without waiting for a close.
TEST_F(ConsoleLoggers, EveryLineOfItsLevelGoesToItsFile)
{
   const std::string name = file("all.log");
   ConsoleLogger* logger = create({name.c_str()});
   ASSERT_NE(logger, nullptr);
   EXPECT_TRUE(logger->isAttached());

   Con::printf("normal line");
   Con::warnf("warning line");
   Con::errorf("error line");
   EXPECT_EQ(read("all.log"), "normal line\r\nwarning line\r\nerror line\r\n");
   logger->deleteObject();

   // Once deleted, nothing more is written.
   Con::printf("after");
   EXPECT_EQ(read("all.log"), "normal line\r\nwarning line\r\nerror line\r\n");
}

// Levels rise from normal through warning to error, and a logger takes its own level and those
// above it.
TEST_F(ConsoleLoggers, TheLevelFieldFiltersLines)
{
   const std::string name = file("warnings.log");
   ConsoleLogger* logger = create({name.c_str()});
   ASSERT_NE(logger, nullptr);
   // The field takes the level's name, which is stored as the number 1 and read back as the name.
   // It works on a logger that is already attached.
   logger->setDataField(StringTable::insert("level"), nullptr, "warning");
   EXPECT_EQ(logger->getLevel(), 1);
   EXPECT_STREQ(logger->getDataField(StringTable::insert("level"), nullptr), "warning");

   Con::printf("normal line");
   Con::warnf("warning line");
   Con::errorf("error line");
   EXPECT_EQ(read("warnings.log"), "warning line\r\nerror line\r\n");
   logger->deleteObject();
}

// Both loggers are attached at once, so a single printf reaches both files and only the append
// argument makes them differ.
TEST_F(ConsoleLoggers, AppendKeepsWhatTheFileHeld)
{
   write("kept.log", "old\r\n");
   write("emptied.log", "old\r\n");
   const std::string kept = file("kept.log");
   const std::string emptied = file("emptied.log");
   ConsoleLogger* appending = create({kept.c_str(), "true"});
   ConsoleLogger* writing = create({emptied.c_str(), "false"});
   ASSERT_NE(appending, nullptr);
   ASSERT_NE(writing, nullptr);
   Con::printf("new");
   EXPECT_EQ(read("kept.log"), "old\r\nnew\r\n");
   EXPECT_EQ(read("emptied.log"), "new\r\n");
   appending->deleteObject();
   writing->deleteObject();
}

// attach and detach return 1 when they change the state and 0 when there was nothing to do.
TEST_F(ConsoleLoggers, AttachAndDetach)
{
   const std::string name = file("toggle.log");
   ConsoleLogger* logger = create({name.c_str()});
   ASSERT_NE(logger, nullptr);
   EXPECT_EQ(callMethod(logger, {"attach"}), "0"); // already attached
   Con::printf("one");
   EXPECT_EQ(callMethod(logger, {"detach"}), "1");
   EXPECT_EQ(callMethod(logger, {"detach"}), "0");
   Con::printf("not logged");
   // Attaching again without append starts the file afresh.
   EXPECT_EQ(callMethod(logger, {"attach"}), "1");
   Con::printf("two");
   // "one" was lost when attaching emptied the file, and the line printed while detached was never
   // written.
   EXPECT_EQ(read("toggle.log"), "two\r\n");
   logger->deleteObject();
}

TEST_F(ConsoleLoggers, CreationNeedsAFileName)
{
   // Never registered, so it is freed with a plain delete.
   ConsoleLogger* none = new ConsoleLogger;
   EXPECT_FALSE(none->processArguments(0, nullptr));
   delete none;

   ConsoleCapture capture;
   // Registering works without a file name; it is attach that fails and says why.
   ConsoleLogger* unnamed = new ConsoleLogger;
   ASSERT_TRUE(unnamed->registerObject());
   EXPECT_FALSE(unnamed->attach());
   EXPECT_TRUE(capture.contains("ConsoleLogger failed to attach: no filename supplied."));
   unnamed->deleteObject();

   // A file that cannot be opened leaves the logger detached.
   std::filesystem::create_directories(host("adirectory.log"));
   // A directory has taken the file's name, so it cannot be opened for writing.
   const std::string blocked = file("adirectory.log");
   ConsoleLogger* logger = create({blocked.c_str()});
   ASSERT_NE(logger, nullptr);
   EXPECT_FALSE(logger->isAttached());
   logger->deleteObject();
}
