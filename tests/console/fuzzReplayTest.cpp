// Replays every saved fuzz corpus and crash input of the compiler's fuzz targets.
#include "../../fuzz/dsoTarget.h"
#include "../../fuzz/scriptTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ScriptCompilerInputs)
{
   fuzzReplay::replay("script", fuzzScriptTarget);
}

TEST(FuzzReplay, CompiledFileInputs)
{
   fuzzReplay::replay("dso", fuzzDsoTarget);
}
