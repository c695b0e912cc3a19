// Script file functions on a game kept outside the program's directory: a start-up script run by the
// stand-alone program from the user's own directory names its files by full path and relative to itself,
// and every function finds the same host file either way.
#include "app/launcherRun.h"

#include <filesystem>
#include <string>
#include <vector>

namespace
{
   // Every row prints "name | answer for the full path | answer for the name relative to the script".
   // Paths in answers show the script's directory as <dir>.
   const char* const TableScript = R"(enableWinConsole(true);
$dir = filePath($Game::argv1);
function shown(%value) { return strreplace(%value, $dir, "<dir>"); }
function row(%name, %full, %relative) { echo("| " @ %name @ " | " @ shown(%full) @ " | " @ shown(%relative)); }

function execRun(%name) { $ran = ""; %ok = exec(%name); return %ok SPC $ran; }
function compileRun(%name)
{
   %made = compile(%name, true);
   %beside = isFile(%name @ ".dso");
   // Without its source, exec can only run the compiled file.
   fileDelete(%name);
   $ran = "";
   %ok = exec(%name);
   return %made SPC %beside SPC %ok SPC $ran;
}
function fileObjectRun(%name)
{
   %file = new FileObject();
   %wrote = %file.openForWrite(%name);
   %file.writeLine("written line");
   %file.close();
   %read = %file.openForRead(%name);
   %line = %file.readLine();
   %file.delete();
   return %wrote SPC %read SPC %line;
}
function streamRun(%name)
{
   %stream = new FileStreamObject();
   %ok = %stream.open(%name, "Read");
   %line = %stream.readLine();
   %stream.close();
   %stream.delete();
   return %ok SPC %line;
}
function zipRun(%name)
{
   %zip = new ZipObject();
   %ok = %zip.openArchive(%name);
   %entry = %zip.openFileForRead("inner.txt");
   %line = isObject(%entry) ? %entry.readLine() : "";
   if (isObject(%entry))
      %zip.closeFile(%entry);
   %zip.closeArchive();
   %zip.delete();
   return %ok SPC %line;
}
function saveRun(%name, %objectName)
{
   %object = new ScriptObject(%objectName) { size = 3; };
   %manager = new PersistenceManager();
   %manager.setDirty(%object, %name);
   %manager.saveDirty();
   %manager.delete();
   %object.delete();
   return isFile(%name);
}
function exportRun(%name)
{
   $Exported::value = 42;
   export("$Exported::*", %name);
   return isFile(%name);
}
function timeRun(%name)
{
   %modified = fileModifiedTime(%name) !$= "";
   %created = fileCreatedTime(%name) !$= "";
   return %modified SPC %created;
}

%f = $dir @ "/";
%r = "./";
row("isFile", isFile(%f @ "data/a.txt"), isFile(%r @ "data/a.txt"));
row("fileSize", fileSize(%f @ "data/a.txt"), fileSize(%r @ "data/a.txt"));
row("getFileCRC", getFileCRC(%f @ "data/a.txt"), getFileCRC(%r @ "data/a.txt"));
row("IsDirectory", IsDirectory(%f @ "data/sub"), IsDirectory(%r @ "data/sub"));
row("isWriteableFileName", isWriteableFileName(%f @ "data/a.txt"), isWriteableFileName(%r @ "data/a.txt"));
row("fileModifiedTime", timeRun(%f @ "data/a.txt"), timeRun(%r @ "data/a.txt"));
row("same time", fileModifiedTime(%f @ "data/a.txt") $= fileModifiedTime(%r @ "data/a.txt"), "");
row("getFileCount", getFileCount(%f @ "data/*.txt"), getFileCount(%r @ "data/*.txt"));
%foundFull = findFirstFile(%f @ "data/sub/*.txt");
%foundRelative = findFirstFile(%r @ "data/sub/*.txt");
row("findFirstFile", %foundFull, %foundRelative);
row("findNextFile", findNextFile(), "");
row("fileSize of found", fileSize(%foundFull), fileSize(%foundRelative));
row("expandFilename", expandFilename(%f @ "data/a.txt"), expandFilename(%r @ "data/a.txt"));
row("makeFullPath", makeFullPath(expandFilename(%f @ "data/a.txt")), makeFullPath(expandFilename(%r @ "data/a.txt")));
row("getDirectoryList", getDirectoryList(%f @ "data"), getDirectoryList("host:" @ %f @ "data"));
row("exec", execRun(%f @ "data/s.cs"), execRun(%r @ "data/s.cs"));
row("compile", compileRun(%f @ "data/c-full.cs"), compileRun(%r @ "data/c-relative.cs"));
// Outside the script's directory and the program's, compiled files are not used, whichever way it is named.
%outside = $Game::argv2 @ "/";
row("compile outside", compileRun(%outside @ "o-full.cs"), compileRun("host:" @ %outside @ "o-host.cs"));
row("FileObject", fileObjectRun(%f @ "out/w-full.txt"), fileObjectRun(%r @ "out/w-relative.txt"));
row("FileStreamObject", streamRun(%f @ "data/a.txt"), streamRun(%r @ "data/a.txt"));
row("ZipObject", zipRun(%f @ "data/z.zip"), zipRun(%r @ "data/z.zip"));
row("PersistenceManager", saveRun(%f @ "out/saved-full.cs", SavedFull), saveRun(%r @ "out/saved-relative.cs", SavedRelative));
row("export", exportRun(%f @ "out/export-full.cs"), exportRun(%r @ "out/export-relative.cs"));
row("fileDelete", fileDelete(%f @ "data/del-full.txt"), fileDelete(%r @ "data/del-relative.txt"));
row("deleted", isFile(%f @ "data/del-full.txt"), isFile(%r @ "data/del-relative.txt"));
// A name with no "./" counts from "game:/", the program's own directory, for every function alike.
row("plain isFile", isFile("data/a.txt"), isFile("main.cs"));
row("plain fileSize", fileSize("data/a.txt"), fileSize("main.cs"));
quit();
)";

   using Lines = std::vector<std::string>;

   /// The engine's file checksum as scripts show it (a signed 32-bit number), from Python's zlib: the
   /// CRC-32 register without its final inversion.
   std::string pythonCrc(const std::string& path)
   {
      // zlib returns the CRC with the final inversion applied, and the XOR takes it off again.
      // Values from 2^31 up are then printed as negative numbers, for example 4294967295 as -1.
      const ToolResult crc = runTool({"/usr/bin/python3", "-c",
                                      "import sys, zlib\n"
                                      "v = zlib.crc32(open(sys.argv[1], 'rb').read()) ^ 0xFFFFFFFF\n"
                                      "print(v - (1 << 32) if v >= 1 << 31 else v)",
                                      path});
      // Cuts the line feed of print. If Python printed nothing, "?" makes the checksum row fail,
      // as no number equals it.
      return crc.output.empty() ? "?" : crc.output.substr(0, crc.output.size() - 1);
   }
}

class ScriptFilePaths : public LauncherRun
{
};

// One run of the program prints the whole table, which is compared with the answers prepared here.
// The script changes files as it goes, so the order of its rows matters: the text files are
// counted before the fileDelete row removes two of them.
TEST_F(ScriptFilePaths, FullAndRelativeNamesReachTheSameHostFiles)
{
   // Python builds the archive and computes the checksum, so the engine's answers are held against
   // an independent source.
   ASSERT_TRUE(toolAvailable("/usr/bin/python3"));
   write("main.cs", TableScript);
   // Two lines of 12 bytes, line feeds included: the 24 of the fileSize row.
   write("data/a.txt", "hello there\nsecond line\n");
   write("data/b.txt", "b");
   // The one match under data/sub, so findNextFile has nothing more to give; its two bytes are the
   // answer of the "fileSize of found" row.
   write("data/sub/x.txt", "xx");
   // Run from its full name, a script still finds its neighbours by "./".
   write("data/s.cs", "$ran = \"source\";\nexec(\"./t.cs\");\n");
   // Appends to what s.cs has set, so "source beside" shows that both ran, in that order.
   write("data/t.cs", "$ran = $ran SPC \"beside\";\n");
   // A directory apart from the script's and the program's, handed to the script as its second
   // argument.
   fstest::TempDir elsewhere;
   // compileRun deletes the source after compiling it. Here exec then fails and $ran stays empty,
   // while in data/ the compiled file runs: "1 1 0 " against "1 1 1 compiled".
   fstest::writeHostFile(elsewhere / "o-full.cs", "$ran = \"compiled\";\n");
   fstest::writeHostFile(elsewhere / "o-host.cs", "$ran = \"compiled\";\n");
   // One file for the full name and one for the relative name, since compileRun removes the source
   // it was given.
   write("data/c-full.cs", "$ran = \"compiled\";\n");
   write("data/c-relative.cs", "$ran = \"compiled\";\n");
   // A file can be deleted once, so each form of the name needs its own to answer 1.
   write("data/del-full.txt", "d");
   write("data/del-relative.txt", "d");
   // Starts empty, so a file found here later was written by this run.
   std::filesystem::create_directories(*this / "out");
   // Twenty equal lines give deflate something to compress; the ZipObject row reads back the
   // first.
   const ToolResult zip = runTool({"/usr/bin/python3", "-c",
                                   "import sys, zipfile\n"
                                   "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
                                   "    z.writestr('inner.txt', 'zipped line\\n' * 20)",
                                   *this / "data/z.zip"});
   ASSERT_EQ(zip.exitCode, 0);

   // "game:/" stands for this directory. Its main.cs is another file than the one written above,
   // so its size is read from the disk for the "plain fileSize" row.
   const std::string programDir = std::filesystem::path(launcher()).parent_path().string();
   const std::string gameMainSize = std::to_string(std::filesystem::file_size(programDir + "/main.cs"));
   const std::string crc = pythonCrc(*this / "data/a.txt");

   // These become $Game::argv1, from which the script derives $dir, and $Game::argv2.
   const ToolResult result = run({"main.cs", elsewhere.path()});
   EXPECT_EQ(result.exitCode, 0) << result.errors;
   // Some columns differ on purpose: a name given with "./" is expanded to a "host:" path, and
   // makeFullPath drops that prefix again. Blanks count: "1 1 0 " ends in the space that SPC puts
   // before an empty $ran.
   const Lines expected = {
      "| isFile | 1 | 1",
      "| fileSize | 24 | 24",
      "| getFileCRC | " + crc + " | " + crc,
      "| IsDirectory | 1 | 1",
      "| isWriteableFileName | 1 | 1",
      "| fileModifiedTime | 1 1 | 1 1",
      "| same time | 1 | ",
      "| getFileCount | 5 | 5",
      "| findFirstFile | <dir>/data/sub/x.txt | host:<dir>/data/sub/x.txt",
      "| findNextFile |  | ",
      "| fileSize of found | 2 | 2",
      "| expandFilename | <dir>/data/a.txt | host:<dir>/data/a.txt",
      "| makeFullPath | <dir>/data/a.txt | <dir>/data/a.txt",
      "| getDirectoryList | sub | sub",
      "| exec | 1 source beside | 1 source beside",
      "| compile | 1 1 1 compiled | 1 1 1 compiled",
      "| compile outside | 1 1 0  | 1 1 0 ",
      "| FileObject | 1 1 written line | 1 1 written line",
      "| FileStreamObject | 1 hello there | 1 hello there",
      "| ZipObject | 1 zipped line | 1 zipped line",
      "| PersistenceManager | 1 | 1",
      "| export | 1 | 1",
      "| fileDelete | 1 | 1",
      "| deleted | 0 | 0",
      "| plain isFile | 0 | 1",
      "| plain fileSize | -1 | " + gameMainSize,
   };
   // The prefix filters out other console output; comparing the whole list also catches a missing,
   // extra or misplaced row.
   EXPECT_EQ(linesStartingWith(result.output, "| "), expected) << result.output << result.errors;

   // What was written is where the names say, beside the sources, and nothing went below the program.
   for (const char* compiled : {"data/c-full.cs.dso", "data/c-relative.cs.dso"})
      EXPECT_TRUE(fstest::hostExists(*this / compiled)) << compiled;
   // writeLine ends the line with a carriage return and a line feed, which readLine took off again
   // in the FileObject row.
   EXPECT_EQ(fstest::readHostFile(*this / "out/w-full.txt"), "written line\r\n");
   EXPECT_EQ(fstest::readHostFile(*this / "out/w-relative.txt"), "written line\r\n");
   // The table's row proves merely that a file exists; its text shows that the right object went
   // into it.
   EXPECT_NE(fstest::readHostFile(*this / "out/saved-full.cs").find("new ScriptObject(SavedFull)"), std::string::npos);
   EXPECT_NE(fstest::readHostFile(*this / "out/saved-relative.cs").find("new ScriptObject(SavedRelative)"),
             std::string::npos);
   EXPECT_NE(fstest::readHostFile(*this / "out/export-full.cs").find("$Exported::value = 42;"), std::string::npos);
   // Asked of the host itself, where the "deleted" row relied on the engine's isFile.
   EXPECT_FALSE(fstest::hostExists(*this / "data/del-full.txt"));
   // dir() is a full path, so the sum lies inside the program's directory: "/prog" and "/tmp/x"
   // give "/prog/tmp/x", where files would land if a full name were taken as relative to "game:/".
   EXPECT_FALSE(fstest::hostExists(programDir + dir())) << "files were written below the program's directory";
}
