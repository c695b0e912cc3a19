// Listing output to a file or the console.
#include "gfx/gfxTextOutput.h"

#include "console/console.h"
#include "core/stream/fileStream.h"
#include "core/util/str.h"

// The destination is settled once: line() only tests mFile, which stays null for a null or empty
// path, and the destructor deletes it.
GFXTextOutput::GFXTextOutput(const char* filePath)
{
   if (filePath && filePath[0])
      mFile = FileStream::createAndOpen(String(filePath), FileStream::Write);
}

GFXTextOutput::~GFXTextOutput()
{
   delete mFile;
}

void GFXTextOutput::line(const char* text)
{
   if (mFile)
      mFile->writeLine(text);
   else
      Con::printf("%s", text);
}
