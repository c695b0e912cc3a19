// The text form of video modes.
#include "gfx/gfxDisplayMode.h"

#include "platform/platformString.h"

#include <cstdlib>
#include <cstring>

// Converts a video mode to a line of text and back. toString writes six fields separated by
// spaces, and parseFromString reads them by position, keeping the present value of a field that is
// missing or not usable.
String GFXDisplayMode::toString() const
{
   return String::ToString("%d %d %s %d %d %d", width, height, fullScreen ? "true" : "false", S32(bitDepth),
                           S32(refreshRate), S32(antialiasLevel));
}

void GFXDisplayMode::parseFromString(const char* text)
{
   if (!text)
      return;
   // strtok_r works on a copy of its own.
   const dsize_t length = dStrlen(text);
   // The tokenizer writes terminators into its input, so the caller's text must not be passed to
   // it; the extra byte holds the final zero.
   char* copy = new char[length + 1];
   std::memcpy(copy, text, length + 1);
   char* state = nullptr;

   auto positive = [](const char* token) { return token && std::atoi(token) > 0; };

   // Accepting x as a separator makes "1024x768" split into 1024 and 768.
   const char* token = strtok_r(copy, " x", &state);
   if (positive(token))
      width = std::atoi(token);
   token = strtok_r(nullptr, " x", &state);
   if (positive(token))
      height = std::atoi(token);
   token = strtok_r(nullptr, " ", &state);
   // The flag can be turned on here but not off: "false" leaves fullScreen as it was.
   if (token && (dStricmp(token, "true") == 0 || std::atoi(token) != 0))
      fullScreen = true;
   token = strtok_r(nullptr, " ", &state);
   if (positive(token))
      bitDepth = U32(std::atoi(token));
   token = strtok_r(nullptr, " ", &state);
   if (positive(token))
      refreshRate = U32(std::atoi(token));
   token = strtok_r(nullptr, " ", &state);
   if (positive(token))
      antialiasLevel = U32(std::atoi(token));
   delete[] copy;
}
