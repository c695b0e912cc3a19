// Replays every saved fuzz corpus and crash input of the console's fuzz targets: the compiler, compiled
// files, object streams, the persistence manager, and the line readers of the telnet console and the
// script debugger.
#include "../../fuzz/debuggerTarget.h"
#include "../../fuzz/dsoTarget.h"
#include "../../fuzz/objectStreamTarget.h"
#include "../../fuzz/persistenceTarget.h"
#include "../../fuzz/scriptTarget.h"
#include "../../fuzz/telnetTarget.h"
#include "support/fuzzReplay.h"

TEST(FuzzReplay, ScriptCompilerInputs)
{
   fuzzReplay::replay("script", fuzzScriptTarget);
}

TEST(FuzzReplay, CompiledFileInputs)
{
   fuzzReplay::replay("dso", fuzzDsoTarget);
}

TEST(FuzzReplay, ObjectStreamInputs)
{
   fuzzReplay::replay("objectstream", fuzzObjectStreamTarget);
}

TEST(FuzzReplay, PersistenceManagerInputs)
{
   fuzzReplay::replay("persistence", fuzzPersistenceTarget);
}

TEST(FuzzReplay, TelnetConsoleInputs)
{
   fuzzReplay::replay("telnet", fuzzTelnetTarget);
}

TEST(FuzzReplay, DebuggerInputs)
{
   fuzzReplay::replay("debugger", fuzzDebuggerTarget);
}
