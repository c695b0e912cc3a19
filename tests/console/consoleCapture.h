// Captures what the console prints while a test runs (the console prints to standard output).
#pragma once

#include <cstdio>
#include <string>
#include <unistd.h>

class ConsoleCapture
{
public:
   ConsoleCapture()
   {
      std::fflush(stdout);
      mFile = std::tmpfile();
      mSaved = dup(fileno(stdout));
      dup2(fileno(mFile), fileno(stdout));
   }
   ~ConsoleCapture() { finish(); }

   /// Everything printed so far; ends the capture.
   const std::string& text()
   {
      finish();
      return mText;
   }
   bool contains(const std::string& part) { return text().find(part) != std::string::npos; }

private:
   void finish()
   {
      if (mSaved < 0)
         return;
      std::fflush(stdout);
      dup2(mSaved, fileno(stdout));
      close(mSaved);
      mSaved = -1;
      std::rewind(mFile);
      char buffer[4096];
      size_t got;
      while ((got = std::fread(buffer, 1, sizeof(buffer), mFile)) > 0)
         mText.append(buffer, got);
      std::fclose(mFile);
   }

   FILE* mFile = nullptr;
   int mSaved = -1;
   std::string mText;
};
