// The password of encrypted entries belongs to the deployment: the program has none of its own, takes it
// from its environment, and never prints it, not even in verbose zip messages.
#include "zipTestSupport.h"

#include <filesystem>

// Runs the launcher as a separate process three times, with no password, the right one and a wrong
// one, because the setting is read from the process environment. One script serves all three runs,
// and its echoed lines tell how far each got.
TEST(ZipPassword, ComesFromTheDeploymentAndIsNeverPrinted)
{
   const std::string launcher = (std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore").string();
   ASSERT_TRUE(toolAvailable(launcher)) << launcher;

   fstest::TempDir temp;
   fstest::writeHostFile(temp / "src/secret.txt", "the hidden text\n");
   ASSERT_EQ(ziptest::runZipIn(temp / "src", {"-P", "pinwheel", "../enc.zip", "secret.txt"}).exitCode, 0);
   // The child process does not have this test's "zt" mount, so the script reaches the temporary
   // directory through "host:".
   const std::string dir = "host:" + temp.path();
   // Verbose messages are switched on so that the searches for the password cover them too. quit()
   // ends the process, which lets runTool return.
   fstest::writeHostFile(temp / "run.cs", "enableWinConsole(true);\n"
                                          "$Pref::Zip::Verbose = true;\n"
                                          "%zip = new ZipObject();\n"
                                          "%zip.openArchive(\"" + dir + "/enc.zip\");\n"
                                          "%stream = %zip.openFileForRead(\"secret.txt\");\n"
                                          "echo(\"opened \" @ (%stream != 0));\n"
                                          "if (%stream)\n"
                                          "   echo(\"read [\" @ %stream.readLine() @ \"]\");\n"
                                          "echo(\"extracted \" @ %zip.extractFile(\"secret.txt\", \"" + dir +
                                             "/out.txt\"));\n"
                                          "%zip.delete();\n"
                                          "quit();\n");

   const auto run = [&](const std::vector<std::string>& environment) {
      // env first removes a value inherited from the test's own environment, then applies the
      // assignments, then starts the launcher. The order matters, since env takes the first word
      // that is neither an option nor an assignment as the command.
      std::vector<std::string> argv = {"/usr/bin/env", "-u", "SKELMORE_ZIP_PASSWORD"};
      argv.insert(argv.end(), environment.begin(), environment.end());
      argv.push_back(launcher);
      argv.push_back(temp / "run.cs");
      const ToolResult result = runTool(argv);
      EXPECT_EQ(result.exitCode, 0);
      return result.output;
   };

   // Without the setting the entry cannot be read: there is no built-in password to fall back on.
   const std::string without = run({});
   EXPECT_NE(without.find("opened 0\n"), std::string::npos) << without;
   EXPECT_NE(without.find("extracted 0\n"), std::string::npos) << without;
   EXPECT_NE(without.find("is encrypted and no password is set"), std::string::npos) << without;

   const std::string with = run({"SKELMORE_ZIP_PASSWORD=pinwheel"});
   // The three lines must follow one another directly, so no other message may come between them.
   EXPECT_NE(with.find("opened 1\nread [the hidden text]\nextracted 1\n"), std::string::npos) << with;
   EXPECT_EQ(fstest::readHostFile(temp / "out.txt"), "the hidden text\n");
   EXPECT_EQ(with.find("pinwheel"), std::string::npos) << with;

   // Differs from the right password in the case of its last letter. Whether the entry opens is
   // left unchecked: classic zip encryption offers so small a check value that a wrong password
   // sometimes passes it.
   const std::string wrong = run({"SKELMORE_ZIP_PASSWORD=pinwheeL"});
   EXPECT_NE(wrong.find("extracted 0\n"), std::string::npos) << wrong;
   EXPECT_EQ(wrong.find("pinwheeL"), std::string::npos) << wrong;
}
