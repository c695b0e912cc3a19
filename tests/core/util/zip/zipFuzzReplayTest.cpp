// Replays every saved corpus and crash input of the zip fuzz target.
#include "../../../../fuzz/zipTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ZipArchiveInputs)
{
   Con::setBoolVariable("$Pref::Zip::Verbose", true);
   fuzzReplay::replay("zip", fuzzZipTarget, 7);
   Con::setBoolVariable("$Pref::Zip::Verbose", false);
   Zip::setPassword("");
}
