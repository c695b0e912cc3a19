// The script parser's tables as the build generates them from grammar.cpp (tools/parseTables): the parser
// takes them when their fingerprint is that of the grammar it was compiled with, and builds its own otherwise.
#pragma once

#include "platform/types.h"

namespace ParseTables
{
   extern const U64 grammarFingerprint; ///< Lalr::fingerprint of the grammar they were built from
   extern const U32 stateCount;
   extern const U32 terminalCount;
   extern const U32 nonterminalCount;
   extern const S32 actions[];     ///< stateCount x terminalCount, as Lalr::Tables::actions
   extern const S32 gotos[];       ///< stateCount x nonterminalCount
   extern const S32 defaultRule[]; ///< per state
   extern const U8 consistent[];   ///< per state
}
