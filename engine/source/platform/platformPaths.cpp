// The portable path helpers of the platform layer.
#include "platform/platformPaths.h"

// Tests the text from the path's last '.', wherever that lies, against each listed extension and
// cuts there on a match; "a.b/c" tests ".b/c".
String Platform::stripKnownExtension(const String& path, const Vector<String>& extensions)
{
   const S32 dot = path.find('.', 0, String::Right);
   if (dot < 0)
      return path;
   const String extension = path.substr(U32(dot));
   for (const String& known : extensions)
      if (extension.equal(known, String::NoCase))
         return path.substr(0, U32(dot));
   return path;
}
