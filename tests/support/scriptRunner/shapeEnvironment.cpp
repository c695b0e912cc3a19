// The environment of the shape script tests: a null device, and console functions that reach the outside
// shape writer and reader (tests/ts/shapeFiles.py), hold shape resources loaded, show a file's bytes line by
// line and run a script in a fresh engine.
//
//    tsTestWriteShape(fixture, file [, tweaks])     a built-in shape of shapeFiles.py, as a file
//    tsTestWriteSequenceFile(fixture, version, file [, tweaks]) a built-in sequence file
//    tsTestCheckShape(file)                         "ok", or the reader's complaints joined by " / "
//    tsTestCompareShapes(a, b [, "nodes"])          "same", or the differences joined by " / "
//    tsTestShapeField(file, path)                   one field of the file as the reader sees it, as JSON
//    tsTestLoadShape(file), tsTestUnloadShape(file) take and drop a shape resource handle
//    tsTestKnowShape(file)                          makes the resource manager know the file, without
//                                                   loading it (a handle of no type is held)
//    tsTestPrintFile(file [, text])                 prints each line (that holds the text), a line end's
//                                                   CR shown as "\r"
// Printed lines show the run's temporary directory as "<temp>".
//    tsTestRunFreshEngine(script)                   runs the script text in a new engine process (this
//                                                   runner, on a directory of its own); prints what it
//                                                   printed, each line after "fresh: ", and returns its
//                                                   exit code
#include "scriptEnvironment.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/resourceManager.h"
#include "core/volume.h"
#include "gfx/Null/gfxNullDevice.h"
#include "support/runTool.h"
#include "ts/tsShape.h"
#include "ts/tsShapeResource.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <unistd.h>

namespace
{
   GFXNullDevice* sDevice = nullptr;
   std::map<std::string, Resource<TSShape>> sLoaded;
   std::map<std::string, ResourceBase> sKnown;

   bool readFile(const char* path, std::string* bytes)
   {
      void* data = nullptr;
      U32 size = 0;
      if (!Varnok::FS::ReadFile(Varnok::Path(path), data, size))
         return false;
      bytes->assign(static_cast<const char*>(data), size);
      dFree(data);
      return true;
   }

   /// shapeFiles.py's output for the arguments and input; the error text when it fails.
   std::string shapeFiles(const std::vector<std::string>& args, const std::string& input = std::string())
   {
      std::vector<std::string> argv = {"/usr/bin/python3", std::string(SKELMORE_TEST_SOURCE_DIR) + "/ts/shapeFiles.py"};
      argv.insert(argv.end(), args.begin(), args.end());
      ToolOptions options;
      options.captureErrors = true;
      const ToolResult result = runTool(argv, input, options);
      return result.exitCode == 0 ? result.output : "shapeFiles.py failed: " + result.errors;
   }

   /// Lines joined by " / ", without the last line end.
   std::string joined(const std::string& text)
   {
      std::string out;
      std::istringstream lines(text);
      for (std::string line; std::getline(lines, line);)
         out += (out.empty() ? "" : " / ") + line;
      return out;
   }

   bool writeOutput(const char* path, const std::string& bytes)
   {
      return Varnok::FS::ReplaceFile(String(path), bytes.data(), U32(bytes.size()));
   }

   /// A line as the test prints it: the run's temporary directory (of a fresh engine's parent too) as
   /// "<temp>".
   void printLine(std::string line)
   {
      const std::string temp = Con::getVariable("$Test::tempDir");
      for (size_t at; !temp.empty() && (at = line.find(temp)) != std::string::npos;)
         line.replace(at, temp.size(), "<temp>");
      Con::printf("%s", line.c_str());
   }

   std::string twoFiles(const std::string& a, const std::string& b)
   {
      std::string input(4, '\0');
      const U32 size = U32(a.size());
      std::memcpy(input.data(), &size, 4);
      return input + a + b;
   }
}

ConsoleFunction(tsTestWriteShape, bool, 3, 4, "(fixture, file [, tweaks]) - writes a built-in test shape")
{
   std::vector<std::string> args = {"fixture-shape", argv[1], "26"};
   if (argc > 3)
      args.push_back(argv[3]);
   return writeOutput(argv[2], shapeFiles(args));
}

ConsoleFunction(tsTestWriteSequenceFile, bool, 4, 5, "(fixture, version, file [, tweaks]) - writes a built-in sequence file")
{
   std::vector<std::string> args = {"fixture-dsq", argv[1], argv[2]};
   if (argc > 4)
      args.insert(args.end(), {"-", argv[4]});
   return writeOutput(argv[3], shapeFiles(args));
}

ConsoleFunction(tsTestCheckShape, const char*, 2, 2, "(file) - the outside reader's consistency check")
{
   std::string bytes;
   if (!readFile(argv[1], &bytes))
      return "no such file";
   return Con::getReturnBuffer(joined(shapeFiles({"check-shape"}, bytes)).c_str());
}

ConsoleFunction(tsTestCompareShapes, const char*, 3, 4, "(a, b [, \"nodes\"]) - compares two shape files")
{
   std::string a, b;
   if (!readFile(argv[1], &a) || !readFile(argv[2], &b))
      return "no such file";
   std::vector<std::string> args = {"compare-two"};
   if (argc > 3)
      args.push_back(argv[3]);
   return Con::getReturnBuffer(joined(shapeFiles(args, twoFiles(a, b))).c_str());
}

ConsoleFunction(tsTestShapeField, const char*, 3, 3, "(file, path) - a field of a shape file as JSON")
{
   std::string bytes;
   if (!readFile(argv[1], &bytes))
      return "no such file";
   return Con::getReturnBuffer(joined(shapeFiles({"shape-fields", argv[2]}, bytes)).c_str());
}

ConsoleFunction(tsTestLoadShape, bool, 2, 2, "(file) - loads a shape resource and holds it")
{
   Resource<TSShape> shape = ResourceManager::get().load(Varnok::Path(argv[1]));
   if (!shape.isValid())
      return false;
   sLoaded[argv[1]] = shape;
   return true;
}

ConsoleFunction(tsTestUnloadShape, void, 2, 2, "(file) - lets go of a shape resource held by tsTestLoadShape")
{
   sLoaded.erase(argv[1]);
   sKnown.erase(argv[1]);
}

ConsoleFunction(tsTestKnowShape, void, 2, 2, "(file) - makes the resource manager know a file it has not loaded")
{
   sKnown[argv[1]] = ResourceManager::get().load(Varnok::Path(argv[1]));
}

ConsoleFunction(tsTestPrintFile, void, 2, 3, "(file [, text]) - prints a text file (its lines with the text) line by line")
{
   std::string bytes;
   if (!readFile(argv[1], &bytes))
   {
      Con::printf("no such file");
      return;
   }
   std::istringstream lines(bytes);
   for (std::string line; std::getline(lines, line);)
   {
      if (argc > 2 && line.find(argv[2]) == std::string::npos)
         continue;
      if (!line.empty() && line.back() == '\r')
         line = line.substr(0, line.size() - 1) + "\\r";
      printLine(line);
   }
}

ConsoleFunction(tsTestRunFreshEngine, S32, 2, 2, "(script) - runs a script in a new engine process")
{
   const std::filesystem::path dir = std::filesystem::path(Con::getVariable("$Test::tempDir")) / "fresh";
   std::filesystem::create_directories(dir);
   std::ofstream(dir / "fresh.cs", std::ios::binary) << argv[1];
   // Nothing is expected: every line the run prints is a difference the runner shows.
   std::ofstream(dir / "fresh.out", std::ios::binary);
   char self[4096] = {};
   const ssize_t length = readlink("/proc/self/exe", self, sizeof(self) - 1);
   if (length <= 0)
      return -1;
   const ToolResult result =
      runTool({"/usr/bin/env", "-u", "SKELMORE_UPDATE_SCRIPT_OUTPUT", self, dir.string(), "fresh.cs"});
   std::istringstream lines(result.output);
   for (std::string line; std::getline(lines, line);)
      printLine("fresh: " + line);
   return result.exitCode;
}

void ScriptEnvironment::setUp()
{
   sDevice = new GFXNullDevice;
}

void ScriptEnvironment::tearDown()
{
   sLoaded.clear();
   sKnown.clear();
   if (sDevice)
      GFXDevice::destroy();
   sDevice = nullptr;
}
