// LALR(1) parse tables built from a grammar description, for the script parser.
//
// The tables follow the conventions of the classic table-driven parser generators, which the parser's
// behaviour depends on: shift/reduce conflicts are settled by operator precedence and associativity and,
// where a rule or token has none, in favour of shifting; reduce/reduce conflicts go to the earlier rule;
// every state that can reduce has a default reduction taken on any token without an action of its own; and a
// state whose only action is its default reduction reduces without reading a token.
#pragma once

#include "core/util/tVector.h"

namespace Lalr
{
   enum Assoc : U8
   {
      NoAssoc = 0,
      Left,
      Right,
      NonAssoc,
   };

   struct Rule
   {
      U32 lhs = 0;      ///< a nonterminal symbol
      Vector<U32> rhs;  ///< symbols
      U8 precedence = 0; ///< 0: that of the last terminal of rhs that has one
   };

   /// Symbols 0 .. terminalCount-1 are terminals (0 is the end of input); the rest up to symbolCount-1 are
   /// nonterminals.
   struct Grammar
   {
      U32 terminalCount = 0;
      U32 symbolCount = 0;
      U32 startSymbol = 0;
      Vector<Rule> rules;
      Vector<U8> precedence; ///< per terminal, 0 for none; higher binds tighter
      Vector<U8> assoc;      ///< per terminal
   };

   constexpr S32 AcceptAction = S32_MIN;

   struct Tables
   {
      U32 stateCount = 0;
      U32 terminalCount = 0;
      U32 nonterminalCount = 0;
      /// stateCount x terminalCount: 0 none, > 0 shift to state (value - 1), < 0 reduce by rule (-value - 1),
      /// AcceptAction.
      Vector<S32> actions;
      /// stateCount x nonterminalCount: the state after the nonterminal, or -1.
      Vector<S32> gotos;
      Vector<S32> defaultRule; ///< per state, -1 for none
      Vector<U8> consistent;   ///< per state: reduce by the default rule without reading a token

      U32 precedenceResolved = 0;   ///< shift/reduce conflicts settled by precedence
      U32 shiftReduceConflicts = 0; ///< settled in favour of the shift
      U32 reduceReduceConflicts = 0;

      /// A conflict settled without precedence: the token, and the rule that lost it (the shift won, or the
      /// earlier rule winner did).
      struct Conflict
      {
         U32 state;
         U32 token;
         U32 rule;
         U32 winner; ///< the rule that kept the token, or U32_MAX for a shift
      };
      Vector<Conflict> conflicts;

      S32 action(U32 state, U32 terminal) const { return actions[state * terminalCount + terminal]; }
      S32 gotoState(U32 state, U32 nonterminal) const
      {
         return gotos[state * nonterminalCount + (nonterminal - terminalCount)];
      }
   };

   /// Builds the tables; false when the grammar is malformed (then nothing can be parsed with it).
   bool build(const Grammar& grammar, Tables* tables);

   /// A hash of everything about the grammar that the tables depend on: its symbols, rules and precedence.
   U64 fingerprint(const Grammar& grammar);
}
