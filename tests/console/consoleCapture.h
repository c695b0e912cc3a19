// Test helper: records every console line (with its level) printed while it exists.
#pragma once

#include "console/console.h"

#include <string>
#include <vector>

class ConsoleCapture
{
public:
   struct Line
   {
      U32 level;
      std::string text;
   };

   ConsoleCapture()
   {
      lines().clear();
      Con::addConsumer(&record);
   }
   ~ConsoleCapture() { Con::removeConsumer(&record); }
   ConsoleCapture(const ConsoleCapture&) = delete;
   ConsoleCapture& operator=(const ConsoleCapture&) = delete;

   const std::vector<Line>& all() const { return lines(); }
   std::vector<std::string> texts() const
   {
      std::vector<std::string> out;
      for (const Line& line : lines())
         out.push_back(line.text);
      return out;
   }
   /// The texts of the error lines, in order.
   std::vector<std::string> errors() const
   {
      std::vector<std::string> out;
      for (const Line& line : lines())
         if (line.level == U32(ConsoleLogEntry::Error))
            out.push_back(line.text);
      return out;
   }
   /// The texts of the warning lines, in order.
   std::vector<std::string> warnings() const
   {
      std::vector<std::string> out;
      for (const Line& line : lines())
         if (line.level == U32(ConsoleLogEntry::Warning))
            out.push_back(line.text);
      return out;
   }
   /// True when a whole line equals text.
   bool contains(const std::string& text) const
   {
      for (const Line& line : lines())
         if (line.text == text)
            return true;
      return false;
   }
   /// True when any line holds part.
   bool mentions(const std::string& part) const { return text().find(part) != std::string::npos; }
   void clear() { lines().clear(); }
   /// Every line so far, each ended by a line break.
   std::string text() const
   {
      std::string joined;
      for (const Line& line : lines())
         joined += line.text + "\n";
      return joined;
   }

private:
   static std::vector<Line>& lines()
   {
      static std::vector<Line> recorded;
      return recorded;
   }
   static void record(U32 level, const char* text) { lines().push_back({level, text}); }
};
