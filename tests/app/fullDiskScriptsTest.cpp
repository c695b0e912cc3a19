// Scripts that save to a full disk, run by the stand-alone program: each writes onto a small tmpfs that
// is already full (FileObject, export, compile, ZipObject), and must say so, answer false, and leave the
// files that were there as they were.
#include "../core/util/zip/zipTestSupport.h"
#include "support/runTool.h"
#include "support/smallDisk.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace
{
   // Runs the launcher, found beside the shared library, on one generated script per case while a
   // small disk is full. Each case mounts its own disk, writes the starting files and archives,
   // records the files that must survive, and only then fills the disk. The console output is then
   // compared as a whole with the expected lines, and the recorded files with their earlier
   // contents. The order matters: once the disk is full, the test can no longer prepare anything
   // on it.
   std::string launcher()
   {
      return (std::filesystem::path(SKELMORE_LIBRARY_PATH).parent_path() / "skelmore").string();
   }

   // The search resumes behind the inserted text, so a replacement that contains the searched text
   // is not replaced again. The searched text must not be empty, since an empty one matches at
   // every position.
   std::string replaceAll(std::string text, const std::string& from, const std::string& to)
   {
      for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
         text.replace(at, from.size(), to);
      return text;
   }

   // The compiler's report of a syntax error, from its first line to the blank line after it, as one line.
   std::string withoutErrorReports(const std::string& output)
   {
      // Reduces each report to one fixed line, so the expected text need not repeat the compiler's
      // wording or its excerpt of the source.
      std::string out;
      bool inReport = false;
      size_t start = 0;
      while (start < output.size())
      {
         size_t end = output.find('\n', start);
         // Each line keeps its newline, which is why a blank line compares equal to "\n" below. A
         // last line without a newline ends at the end of the text.
         end = end == std::string::npos ? output.size() : end + 1;
         const std::string line = output.substr(start, end - start);
         start = end;
         // The file name is what stands before this marker: "a/bad.cs Line: 1 - parse error"
         // becomes "<syntax error in a/bad.cs>".
         const size_t marker = line.find(" Line: ");
         if (!inReport && marker != std::string::npos && line.find(" - parse error") != std::string::npos)
         {
            out += "<syntax error in " + line.substr(0, marker) + ">\n";
            // Lines are now dropped up to and including the next blank one; without a blank line,
            // the rest of the output goes too.
            inReport = true;
         }
         else if (inReport)
            inReport = line != "\n";
         else
            out += line;
      }
      return out;
   }

   std::string readFile(const std::string& path)
   {
      // A missing file gets a text of its own, so a file that vanishes or appears during the run
      // shows up as a change instead of stopping the test.
      return fstest::hostExists(path) ? fstest::readHostFile(path) : "<missing>";
   }

   // The table fills these fields by position. The last one has a default, so only the case that
   // needs it names it.
   struct Case
   {
      const char* name;
      // A name starting with disk/ lands on the disk that gets filled; other names lie beside it
      // and still have room.
      std::map<std::string, std::string> before; ///< files (below the test directory) made before the disk fills
      const char* script;                        ///< @DIR@ stands for the test directory
      const char* expected;                      ///< the console lines, @DIR@ as above
      std::vector<std::string> unchanged;        ///< files that must still hold what they held before
      bool tempOnDisk = false;                   ///< the engine's temporary files go to the full disk too
   };
}

TEST(FullDiskScripts, SavesToAFullDiskFailAloudAndKeepWhatWasThere)
{
   ASSERT_TRUE(toolAvailable(launcher())) << launcher();
   const std::string prefs = "$old = 1;\r\n";
   // 100000 bytes exceed the whole disk of 65536, so this file has to lie beside it.
   const std::string big = fstest::pattern(100000);
   // Failures surface at different steps. Opening a FileObject still answers 1, and 400 writes
   // give one error line plus one from close. For zipSave, addFile succeeds and closeArchive
   // fails; with temporary files on the full disk, addFile itself fails. The damaged archive in
   // zipExtract fails on its checksum, not on space, and must keep the old target too.
   const std::vector<Case> cases = {
      {"fileObject",
       {},
       "%f = new FileObject();\n"
       "echo(%f.openForWrite(\"./disk/out.txt\"));\n"
       "for (%i = 0; %i < 400; %i++)\n"
       "   %f.writeLine(\"line \" @ %i @ \" of a file that will not fit on the disk\");\n"
       "%f.close();\n",
       "1\n"
       "FileObject::writeLine - could not write to @DIR@/disk/out.txt.\n"
       "FileObject::close - @DIR@/disk/out.txt was not written whole.\n",
       {}},
      {"export",
       {{"disk/prefs.cs", prefs}},
       "for (%i = 0; %i < 4; %i++)\n"
       "   $pref::long[%i] = \"a value long enough that four of them take more than a page of the disk, \" @\n"
       "      \"which a tmpfs hands out in pieces of four kilobytes: \" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\" @\n"
       "      \"0123456789012345678901234567890123456789012345678901234567890123456789012345678901234567890123\";\n"
       "export(\"$pref::long*\", \"./disk/prefs.cs\", true);\n",
       "Unable to open file '@DIR@/disk/prefs.cs for writing.\n",
       {"disk/prefs.cs"}},
      {"compile",
       {{"disk/s.cs", "echo(1);\n"}, {"disk/s.cs.dso", "old compiled file"}, {"bad.cs", "echo(1;\n"}},
       "echo(compile(\"./disk/s.cs\", true));\n"
       "echo(compile(\"./bad.cs\", true));\n",
       "compile: could not write the compiled file @DIR@/disk/s.cs.dso.\n"
       "0\n"
       "<syntax error in @DIR@/bad.cs>\n"
       "0\n",
       {"disk/s.cs.dso"}},
      {"zipExtract",
       {{"disk/big.bin", "old"}, {"kept.txt", "old"}},
       "%z = new ZipObject();\n"
       "echo(%z.openArchive(\"./pack.zip\"));\n"
       "echo(%z.extractFile(\"big.bin\", \"@DIR@/disk/big.bin\"));\n"
       "%z.closeArchive();\n"
       "echo(%z.openArchive(\"./damaged.zip\"));\n"
       "echo(%z.extractFile(\"stored.txt\", \"@DIR@/kept.txt\"));\n"
       "%s = %z.openFileForRead(\"stored.txt\");\n"
       "for (%n = 0; %n < 100 && !%s.isEOS(); %n++)\n"
       "   %s.readLine();\n"
       "echo(%s.getStatus());\n"
       "%z.closeArchive();\n",
       "1\n0\n1\n0\n"
       "ZipArchive::readFile - @DIR@/damaged.zip: CRC failure reading file stored.txt\n"
       "IOError\n",
       {"disk/big.bin", "kept.txt"}},
      {"zipSave",
       {{"src.bin", big}},
       "%z = new ZipObject();\n"
       "echo(%z.openArchive(\"./disk/a.zip\", \"readwrite\"));\n"
       "echo(%z.addFile(\"@DIR@/src.bin\", \"src.bin\"));\n"
       "%z.closeArchive();\n",
       "1\n1\n"
       "ZipArchive::closeArchive - @DIR@/disk/a.zip: the archive could not be written; the old file is kept.\n",
       {"disk/a.zip"}},
      {"zipTemporaryFile",
       {{"src.bin", big}},
       "%z = new ZipObject();\n"
       "echo(%z.openArchive(\"./b.zip\", \"readwrite\"));\n"
       "echo(%z.addFile(\"@DIR@/src.bin\", \"src.bin\"));\n"
       "%z.closeArchive();\n",
       "1\n"
       "ZipArchive::addFile - @DIR@/b.zip: could not copy @DIR@/src.bin into the archive as src.bin.\n"
       "0\n",
       {},
       true},
   };

   for (const Case& c : cases)
   {
      // A new disk of 65536 bytes for each case, so nothing one script leaves there affects the
      // next.
      SmallDisk disk(64 * 1024);
      // A host that cannot mount the disk skips the whole test, not just this case.
      if (!disk.mounted())
         GTEST_SKIP() << disk.reason();
      const std::string dir = disk.path();
      for (const auto& [name, contents] : c.before)
         fstest::writeHostFile(dir + "/" + name, contents);
      // The archives: made by python, beside the disk or on it.
      ASSERT_EQ(runTool({ziptest::Python, "-c",
                         "import sys, zipfile\n"
                         "with zipfile.ZipFile(sys.argv[1] + '/pack.zip', 'w', zipfile.ZIP_STORED) as z:\n"
                         "    z.writestr('big.bin', bytes(range(256)) * 400)\n"
                         "with zipfile.ZipFile(sys.argv[1] + '/disk/a.zip', 'w') as z:\n"
                         "    z.writestr('x.txt', 'x' * 10)\n",
                         dir})
                   .exitCode,
                0);
      ziptest::writeDamagedZip(dir + "/damaged.zip");
      // Taken after the archives are made, because disk/a.zip is not among the case's own starting
      // files.
      std::map<std::string, std::string> kept;
      for (const std::string& name : c.unchanged)
         kept[name] = readFile(dir + "/" + name);
      // Must come after every write to the disk above; from here on only the launcher tries to
      // save there.
      disk.fill();

      // Scripts and console lines carry the host: prefix, while the test's own file calls use the
      // plain path. The same text goes into script and expected output, so the two agree.
      const std::string hostDir = "host:" + dir;
      // The script lies beside the disk, where there is room, and its "./" paths start from there.
      // The closing quit() ends the program, which runTool waits for.
      fstest::writeHostFile(dir + "/" + c.name + ".cs", "enableWinConsole(true);\n" +
                                                           replaceAll(c.script, "@DIR@", hostDir) + "quit();\n");
      // Going through env lets a TMPDIR setting stand before the program name, so it applies to
      // this launcher run and not to the test process.
      std::vector<std::string> argv = {"/usr/bin/env"};
      if (c.tempOnDisk)
         argv.push_back("TMPDIR=" + disk.disk());
      argv.push_back(launcher());
      argv.push_back(dir + "/" + c.name + ".cs");
      const ToolResult run = runTool(argv);
      // A failed save is reported on the console and does not end the script, so the exit status
      // stays 0 in every case.
      EXPECT_EQ(run.exitCode, 0) << c.name;
      EXPECT_EQ(withoutErrorReports(run.output), replaceAll(c.expected, "@DIR@", hostDir)) << c.name;
      for (const auto& [name, contents] : kept)
      {
         const std::string now = readFile(dir + "/" + name);
         // Compared inside EXPECT_TRUE so that a failure prints the two sizes instead of the
         // contents of binary files.
         EXPECT_TRUE(now == contents) << c.name << ": " << name << " changed from " << contents.size() << " to "
                                      << now.size() << " bytes";
      }
      // A failed export must not leave a half-written prefs.cs.new next to the file it was to
      // replace.
      EXPECT_FALSE(fstest::hostExists(dir + "/disk/prefs.cs.new")) << c.name;
   }
}
