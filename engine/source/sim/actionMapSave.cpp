// The text forms of a whole map: the input map script that save writes (and prints), and the list of a
// function's bindings. Lines and results have no length limit; every text that goes inside quotes is
// escaped as a console string, and names that are no plain identifiers are written as quoted strings, so
// that executing the file reproduces each binding exactly and runs nothing else.
#include "sim/actionMap.h"

#include "console/console.h"
#include "core/replaceFile.h"
#include "core/stream/fileStream.h"

namespace
{
   bool isPlainIdentifier(const char* text)
   {
      if (!text || !(dIsalpha(text[0]) || text[0] == '_'))
         return false;
      for (const char* c = text; *c; ++c)
         if (!(dIsalnum(*c) || *c == '_'))
            return false;
      return true;
   }

   /// A name as script text: itself when it is a plain identifier, else a quoted string.
   String scriptName(const char* name)
   {
      if (isPlainIdentifier(name))
         return String(name);
      return String("\"") + Con::escapedText(name) + "\"";
   }

   String quoted(const String& text)
   {
      return String("\"") + Con::escapedText(text.utf8()) + "\"";
   }
}

String ActionMap::formatBindingLine(const DeviceMap& map, const Node& node, const String& mapName) const
{
   String device, key;
   if (!getDeviceName(map.deviceType, map.deviceInst, device) || !getKeyString(node.action, key))
      return String();
   const bool command = (node.flags & BindCmd) != 0;
   String line = mapName + "." + (command ? "bindCmd" : "bind") + "(" + device + ", " +
                 quoted(String(getModifierString(node.modifiers)) + key);
   if (!command && (node.flags & (Ranged | HasScale | HasDeadZone | Inverted)))
   {
      line += ", ";
      if (node.flags & HasScale)
         line += "S";
      if (node.flags & Ranged)
         line += "R";
      if (node.flags & HasDeadZone)
         line += "D";
      if (node.flags & Inverted)
         line += "I";
   }
   if (!command && (node.flags & HasDeadZone))
      line += String::ToString(", \"%g %g\"", F64(node.deadZoneBegin), F64(node.deadZoneEnd));
   if (!command && (node.flags & HasScale))
      line += String::ToString(", %g", F64(node.scaleFactor));
   if (command)
      line += String(", ") + quoted(node.makeConsoleCommand) + ", " + quoted(node.breakConsoleCommand);
   else
      line += String(", ") + scriptName(node.consoleFunction ? node.consoleFunction : "");
   line += ");";
   return line;
}

void ActionMap::dumpActionMap(const char* fileName, bool append)
{
   // An unnamed map is written as the empty name: executing the file then binds nothing, rather than
   // reaching whatever object holds the same id in another run.
   const String mapName = scriptName(getName() ? getName() : "");
   Vector<String> lines;
   for (const DeviceMap& map : mDeviceMaps)
      for (const Node& node : map.nodeMap)
      {
         String line = formatBindingLine(map, node, mapName);
         if (!line.isEmpty())
            lines.push_back(line);
      }

   if (!fileName || !fileName[0])
   {
      for (const String& line : lines)
         Con::printf("%s", line.utf8());
      return;
   }

   char path[1024];
   if (!Con::expandScriptFilename(path, sizeof(path), fileName))
   {
      Con::errorf("Unable to open file '%s' for writing.", fileName);
      return;
   }
   String text;
   if (!append)
      text += "// Varnok Input Map File\n";
   text += String("if (isObject(") + mapName + ")) " + mapName + ".delete();\nnew ActionMap(" + mapName + ");\n";
   for (const String& line : lines)
      text += line + "\n";

   if (!append)
   {
      // Written beside the old file and renamed over it: a failed save leaves the old map intact.
      if (!Varnok::FS::ReplaceFile(String(path), text.utf8(), text.length()))
         Con::errorf("Unable to open file '%s' for writing.", path);
      return;
   }
   FileStream stream;
   if (!stream.open(String(path), FileStream::ReadWrite))
   {
      Con::errorf("Unable to open file '%s' for writing.", path);
      return;
   }
   stream.setPosition(stream.getStreamSize());
   if (!stream.writeBytes(text.length(), text.utf8()))
      Con::errorf("Unable to open file '%s' for writing.", path);
   stream.close();
}

String ActionMap::getBinding(const char* command)
{
   String result;
   if (!command)
      return result;
   for (const DeviceMap& map : mDeviceMaps)
      for (const Node& node : map.nodeMap)
      {
         if ((node.flags & BindCmd) || !node.consoleFunction || dStricmp(node.consoleFunction, command) != 0)
            continue;
         String device, key;
         if (!getDeviceName(map.deviceType, map.deviceInst, device) || !getKeyString(node.action, key))
            continue;
         if (!result.isEmpty())
            result += "\t";
         result += device + "\t" + getModifierString(node.modifiers) + key;
      }
   return result;
}
