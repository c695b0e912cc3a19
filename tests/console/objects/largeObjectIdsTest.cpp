// Object ids above a million that a script counts to keep their value through every text they pass:
// arguments, fields, file lines and evaluated texts.
#include "console/consoleCapture.h"
#include "console/objects/scriptObject.h"
#include "console/scriptDirFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using LargeObjectIds = ScriptDirTest;

// The ids 999999, 1000000 and 1000001 lie on both sides of the point where printing with six
// significant digits turns a number into 1e+06, a text that names none of these objects.
TEST_F(LargeObjectIds, IdsCountedPastAMillionFindTheirObjects)
{
   std::vector<SimObject*> objects;
   for (U32 i = 0; i < 3; ++i)
   {
      SimObject* object = new ScriptObject;
      object->assignName(("FarObject" + std::to_string(i)).c_str());
      // The id is chosen here and not handed out, and the test stops at once if it is refused.
      ASSERT_TRUE(object->registerObjectId(999999 + i));
      objects.push_back(object);
   }

   ConsoleCapture capture;
   // The first loop passes the counter through a field, a file line, an evaluated text and call
   // arguments. In the second, %back makes a number of the line just read: 1000001 becomes 1000002
   // and returns to 1000001.
   Con::evaluate("%holder = new ScriptObject();\n"
                 "%file = new FileObject();\n"
                 "%file.openForWrite(\"ids.txt\");\n"
                 "for (%id = 999999; %id < 1000002; %id++)\n"
                 "{\n"
                 "   %holder.target = %id;\n"
                 "   %file.writeLine(%id);\n"
                 "   eval(\"%named = \" @ %id @ \".getName();\");\n"
                 "   echo(%id SPC isObject(%id) SPC %holder.target.getName() SPC %named);\n"
                 "}\n"
                 "%file.close();\n"
                 "%file.openForRead(\"ids.txt\");\n"
                 "while (!%file.isEOF())\n"
                 "{\n"
                 "   %line = %file.readLine();\n"
                 "   %back = %line + 1 - 1;\n"
                 "   echo(\"line \" @ %line SPC %line.getName() SPC %back.getName());\n"
                 "}\n"
                 "%file.delete();\n"
                 "%holder.delete();\n",
                 false, nullptr);
   EXPECT_EQ(capture.texts(), (std::vector<std::string>{
                                 "999999 1 FarObject0 FarObject0",
                                 "1000000 1 FarObject1 FarObject1",
                                 "1000001 1 FarObject2 FarObject2",
                                 "line 999999 FarObject0 FarObject0",
                                 "line 1000000 FarObject1 FarObject1",
                                 "line 1000001 FarObject2 FarObject2",
                              }));
   // The file holds CR LF after each id, yet the echoed lines above show that readLine hands the
   // text back without it.
   EXPECT_EQ(read("ids.txt"), "999999\r\n1000000\r\n1000001\r\n");
   // The script deletes just its holder and file object; these three are the test's to delete.
   for (SimObject* object : objects)
      object->deleteObject();
}
