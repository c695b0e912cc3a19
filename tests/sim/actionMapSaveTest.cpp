// Input map files: a map saved by one run of the launcher and executed by a fresh one answers every query
// as the original did, whatever its commands hold and however long its lines grow.
#include "core/fsTestSupport.h"
#include "support/launcherScript.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

namespace
{
   // What both runs print: every query of every binding, long texts in pieces.
   const char* const QueryScript = R"(
      function say(%label, %text)
      {
         echo(%label @ " length " @ strlen(%text));
         for (%i = 0; %i < strlen(%text); %i += 200)
            echo(%label @ ": " @ getSubStr(%text, %i, 200));
      }
      function longCommand()
      {
         %long = "$Test::long = \"";
         for (%i = 0; %i < 300; %i++)
            %long = %long @ "0123456789";
         return %long @ "\";";
      }
      function dumpQueries()
      {
         %devices = "keyboard keyboard keyboard keyboard keyboard joystick0 joystick1 gamepad0 mouse0 mouse0 joystick0 keyboard keyboard";
         %events = "a q w l e xaxis yaxis btn_a button0 zaxis upov u tab";
         for (%i = 0; %i < getWordCount(%events); %i++)
         {
            %d = getWord(%devices, %i);
            %e = getWord(%events, %i);
            say(%d SPC %e SPC "command", SaveMap.getCommand(%d, %e));
            echo(%d SPC %e SPC "inverted " @ SaveMap.isInverted(%d, %e) @ " scale " @ SaveMap.getScale(%d, %e) @
                 " deadzone " @ SaveMap.getDeadZone(%d, %e));
         }
         say("shift-ctrl a", SaveMap.getCommand(keyboard, "shift-ctrl a"));
         say("binding onMove", SaveMap.getBinding(onMove));
         say("binding manyFn", SaveMap.getBinding(manyFn));
         echo("long command intact " @ (SaveMap.getCommand(keyboard, l) $= (longCommand() @ "\t")));
      }
   )";

   // A raw string, so the backslashes reach the script parser as typed. It calls longCommand, so
   // it must follow QueryScript in the same program. That command is 15 characters of opening, 300
   // times 10 digits and 2 of closing, 3017 in all. The loops at the end bind manyFn 8 times 26,
   // or 208 times, which makes the answer of getBinding(manyFn) long as well.
   const char* const BindScript = R"(
      new ActionMap(SaveMap);
      SaveMap.bind(keyboard, a, onMove);
      SaveMap.bind(keyboard, "shift-ctrl a", onMove);
      SaveMap.bindCmd(keyboard, q, "echo(\"say \\\"hi\\\"; done\");", "$x = \"back\\\\slash\\n\";");
      SaveMap.bindCmd(keyboard, w, "\"); echo(\"INJECTED\"); //", "%a = 1; // \\\" ; echo(\"INJECTED\");");
      SaveMap.bindCmd(keyboard, l, longCommand(), "");
      SaveMap.bindCmd(keyboard, e, "", "echo(\"only a break\");");
      SaveMap.bindCmd(keyboard, tab, "echo(\"tab\t\"\"\");", "");
      SaveMap.bind(joystick0, xaxis, DSIN, "-0.125 0.25", 2.5, onMove);
      SaveMap.bind(joystick1, yaxis, I, onMove);
      SaveMap.bind(gamepad0, btn_a, onMove);
      SaveMap.bind(mouse0, zaxis, S, 0.5, onMove);
      SaveMap.bindCmd(mouse0, button0, "echo(\"click\");", "echo(\"unclick\");");
      SaveMap.bind(joystick0, upov, onMove);
      new ScriptObject(Target);
      SaveMap.bindObj(keyboard, u, onMove, Target);
      // One function bound to every letter with eight sets of modifiers: its binding list runs long.
      %letters = "a b c d e f g h i j k l m n o p q r s t u v w x y z";
      %mods = "ctrl alt shift-alt ctrl-alt shift-ctrl-alt opt cmd-opt shift-opt";
      for (%m = 0; %m < getWordCount(%mods); %m++)
         for (%k = 0; %k < getWordCount(%letters); %k++)
            SaveMap.bind(keyboard, getWord(%mods, %m) SPC getWord(%letters, %k), manyFn);
   )";
}

// Two separate launcher runs share nothing but the saved file. The first builds the map, prints
// the queries and saves; the second executes the file and prints the same queries, so comparing
// the two outputs compares the maps.
TEST(InputMapFiles, AFreshEngineReadsBackEveryBinding)
{
   fstest::TempDir dir;
   // The space in the name takes the path through save and exec as one quoted argument.
   const std::string file = dir / "input map.cs";

   // The queries are printed before the save, so this output describes the map as it was bound,
   // not as it was written.
   const launchertest::ScriptRun first = launchertest::runScript(
      std::string(QueryScript) + BindScript + "dumpQueries();\nSaveMap.save(\"" + file + "\");\n");
   ASSERT_EQ(first.exitCode, 0) << first.output;
   // The word alone on a line would mean that the text bound to w had been run. The bare word
   // cannot be searched for, because dumpQueries prints the commands themselves, behind a label on
   // the same line.
   EXPECT_EQ(first.output.find("\nINJECTED\n"), std::string::npos);

   std::ifstream in(file);
   ASSERT_TRUE(in) << file;
   std::stringstream saved;
   saved << in.rdbuf();
   const std::string text = saved.str();
   // Searching backwards from position 0 can match only at position 0, so this asks whether the
   // file starts with the header. The delete line before the new map lets the file run where a
   // SaveMap already exists.
   EXPECT_EQ(text.rfind("// Varnok Input Map File\nif (isObject(SaveMap)) SaveMap.delete();\nnew ActionMap(SaveMap);\n",
                        0),
             0u)
      << text;
   // The object of a method binding and the non-linear flag are not written.
   EXPECT_NE(text.find("SaveMap.bind(keyboard, \"u\", onMove);"), std::string::npos) << text;
   // The flags were typed as DSIN and come back as SDI, while the arguments keep their order: the
   // dead zone first, then the scale.
   EXPECT_NE(text.find("SaveMap.bind(joystick0, \"xaxis\", SDI, \"-0.125 0.25\", 2.5, onMove);"), std::string::npos)
      << text;
   // An empty make command still takes its place as an empty string, otherwise the break command
   // would be read back as the make. The quotes inside the command are escaped.
   EXPECT_NE(text.find("SaveMap.bindCmd(keyboard, \"e\", \"\", \"echo(\\\"only a break\\\");\");"), std::string::npos)
      << text;

   // BindScript is left out here, so the SaveMap being queried can only come from the file.
   const launchertest::ScriptRun second =
      launchertest::runScript(std::string(QueryScript) + "exec(\"" + file + "\");\ndumpQueries();\n");
   ASSERT_EQ(second.exitCode, 0) << second.output;
   // Nothing in the file ran what the commands hold.
   EXPECT_EQ(second.output.find("\nINJECTED\n"), std::string::npos) << second.output;
   // The script compares the command with a freshly built copy plus a tab, since getCommand joins
   // make and break with a tab and this break is empty.
   EXPECT_NE(second.output.find("long command intact 1"), std::string::npos) << second.output;
   EXPECT_NE(second.output.find("binding manyFn length"), std::string::npos);
   // Everything the first run answered, the second answers alike (the exec line aside).
   std::string reloaded = second.output;
   // The line that exec prints has no counterpart in the first run. It is cut with its newline:
   // starting at 10 with the newline at 40, 40 + 1 - 10 = 31 characters go.
   const size_t execLine = reloaded.find("Loading compiled script");
   if (execLine != std::string::npos)
      reloaded.erase(execLine, reloaded.find('\n', execLine) + 1 - execLine);
   // The lost object of u and the lost non-linear flag do not show here, because dumpQueries asks
   // only for commands, inversion, scale, dead zones and bound functions.
   EXPECT_EQ(reloaded, first.output);
}

// The order of the saves matters: the first creates the file with its header, and the later ones
// are judged by what they add to it.
TEST(InputMapFiles, AppendingAddsTheMapWithoutTheHeaderAndUnwritablePathsSaySo)
{
   fstest::TempDir dir;
   const std::string file = dir / "maps.cs";
   // The append argument is given once as true and once as the string "TRUE", and both must
   // append. The last two saves must leave the file alone, one because it cannot open its path,
   // the other because it has no file name.
   const launchertest::ScriptRun run = launchertest::runScript(
      "new ActionMap(One); One.bind(keyboard, a, first);\n"
      "new ActionMap(Two); Two.bind(keyboard, b, second);\n"
      "One.save(\"" + file + "\");\n"
      "Two.save(\"" + file + "\", true);\n"
      "Two.save(\"" + file + "\", \"TRUE\");\n"
      "One.save(\"" + file + "/x.cs\");\n"  // under a plain file: no such directory can be made

      "One.save();\n");
   // A save that cannot open its file is reported on the console but does not end the script.
   ASSERT_EQ(run.exitCode, 0) << run.output;
   std::ifstream in(file);
   std::stringstream saved;
   saved << in.rdbuf();
   // Two was appended twice, so this block is expected twice. Its first line deletes an earlier
   // Two, so running the file still leaves a single map of that name.
   const std::string block = "if (isObject(Two)) Two.delete();\nnew ActionMap(Two);\nTwo.bind(keyboard, \"b\", second);\n";
   // The comparison covers the whole file, so a second header or a stray line from the failed or
   // the nameless save would show.
   EXPECT_EQ(saved.str(), "// Varnok Input Map File\nif (isObject(One)) One.delete();\nnew ActionMap(One);\n"
                          "One.bind(keyboard, \"a\", first);\n" +
                             block + block);
   EXPECT_NE(run.output.find("Unable to open file '"), std::string::npos) << run.output;
   // Without a file name the lines go to the console.
   EXPECT_NE(("\n" + run.output).find("\nOne.bind(keyboard, \"a\", first);\n"), std::string::npos) << run.output;
}
