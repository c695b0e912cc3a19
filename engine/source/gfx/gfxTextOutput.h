// GFXTextOutput: where the device's listings go, line by line: a file when a path is given and it can be
// written, else the console.
#pragma once

#include "platform/types.h"

class FileStream;

class GFXTextOutput
{
public:
   explicit GFXTextOutput(const char* filePath);
   ~GFXTextOutput();
   GFXTextOutput(const GFXTextOutput&) = delete;
   GFXTextOutput& operator=(const GFXTextOutput&) = delete;

   void line(const char* text);

private:
   FileStream* mFile = nullptr;
};
