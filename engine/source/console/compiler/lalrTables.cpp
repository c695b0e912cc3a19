// LALR(1) table construction: the LR(0) automaton, lookaheads by spontaneous generation and propagation
// (each kernel item's closure computed once with a placeholder lookahead), then the action rows with
// conflicts settled and default reductions chosen.
#include "console/compiler/lalrTables.h"

#include <algorithm>
#include <map>
#include <vector>

namespace Lalr
{
   namespace
   {
      /// A set of terminals (and the closure placeholder), at most 128.
      struct TermSet
      {
         U64 bits[2] = {0, 0};

         // Terminal t sits in word t / 64 at bit t % 64: terminal 70 is bit 6 of the second word.
         // Indices must stay below 128, as there is no range check.
         bool has(U32 t) const { return (bits[t >> 6] >> (t & 63)) & 1; }
         void add(U32 t) { bits[t >> 6] |= U64(1) << (t & 63); }
         void remove(U32 t) { bits[t >> 6] &= ~(U64(1) << (t & 63)); }
         // Returns whether this set grew. The fixed-point loops for FIRST sets, closures and
         // propagation rely on that result to know when to stop or what to queue again.
         bool merge(const TermSet& other)
         {
            const U64 a = bits[0] | other.bits[0];
            const U64 b = bits[1] | other.bits[1];
            const bool changed = a != bits[0] || b != bits[1];
            bits[0] = a;
            bits[1] = b;
            return changed;
         }
         bool empty() const { return !bits[0] && !bits[1]; }
      };

      // One LR(0) state, identified by its kernel alone. The closure and transitions are derived
      // from the kernel in buildStates.
      struct State
      {
         // Must stay sorted: byKernel compares whole vectors to recognise an existing state, and
         // kernelIndex searches by halving.
         std::vector<U32> kernel; // sorted item ids
         std::vector<U32> closure;
         std::map<U32, U32> transitions; // symbol -> state
      };

      // Holds the grammar in numbered form and the automaton built from it. Call setUp, then
      // computeFirst, then buildStates; lookaheadClosure needs the results of the first two. It
      // keeps a reference to the grammar, which must outlive it.
      struct Builder
      {
         const Grammar& grammar;
         U32 terminals = 0;
         U32 symbols = 0; // with the augmented start symbol
         // A bit just past the real terminals, standing for "whatever lookahead the kernel item
         // turns out to have". It is stripped from a set before the set is stored as real
         // lookaheads.
         U32 placeholder = 0;
         U32 augmentedRule = 0;

         std::vector<U32> lhs;
         std::vector<std::vector<U32>> rhs;
         std::vector<U8> rulePrecedence;
         std::vector<std::vector<U32>> rulesOf; // per symbol (nonterminals only)
         // An item is a rule with a dot position. The items of one rule are numbered
         // consecutively, so item + 1 is the same rule with the dot one symbol further on.
         std::vector<U32> itemStart;
         std::vector<U32> itemRule;
         std::vector<U32> itemDot;

         std::vector<bool> nullable;
         std::vector<TermSet> first;
         std::vector<TermSet> firstAfter; // per item: FIRST of what follows the symbol after the dot
         std::vector<bool> nullableAfter;

         std::vector<State> states;

         explicit Builder(const Grammar& g) : grammar(g) {}

         bool isTerminal(U32 symbol) const { return symbol < terminals; }

         // The symbol after the dot, or -1 when the dot is at the end and the rule is ready to be
         // reduced. An empty rule's only item gives -1 at once.
         S32 nextSymbol(U32 item) const
         {
            const std::vector<U32>& r = rhs[itemRule[item]];
            const U32 dot = itemDot[item];
            return dot < r.size() ? S32(r[dot]) : -1;
         }

         // Checks the symbol ranges and numbers rules and items. It returns false for a grammar it
         // cannot represent, and build then leaves the tables untouched.
         bool setUp()
         {
            terminals = grammar.terminalCount;
            // The placeholder needs a bit of its own, so a TermSet has room for at most 127 real
            // terminals.
            if (terminals == 0 || terminals + 1 > 128 || grammar.symbolCount <= terminals ||
                grammar.startSymbol < terminals || grammar.startSymbol >= grammar.symbolCount)
               return false;
            // The extra symbol is the augmented start symbol. Its number equals
            // grammar.symbolCount, so no rule of the grammar can name it.
            symbols = grammar.symbolCount + 1;
            placeholder = terminals;

            for (const Rule& rule : grammar.rules)
            {
               if (rule.lhs < terminals || rule.lhs >= grammar.symbolCount)
                  return false;
               lhs.push_back(rule.lhs);
               std::vector<U32> symbolsOfRule;
               for (U32 s : rule.rhs)
               {
                  if (s >= grammar.symbolCount)
                     return false;
                  symbolsOfRule.push_back(s);
               }
               rhs.push_back(symbolsOfRule);
               U8 precedence = rule.precedence;
               // A rule without its own precedence takes that of the last terminal on its right
               // side that has one, because later matches overwrite earlier ones. Zero means no
               // precedence. The grammar's precedence array is indexed by terminal and must cover
               // them all.
               if (!precedence)
                  for (U32 s : symbolsOfRule)
                     if (s < terminals && grammar.precedence[s])
                        precedence = grammar.precedence[s];
               rulePrecedence.push_back(precedence);
            }
            // The added rule "augmented start -> start symbol" comes last, so the grammar's own
            // rule numbers are unchanged. Completing it means the whole input was accepted.
            augmentedRule = U32(lhs.size());
            lhs.push_back(symbols - 1);
            rhs.push_back({grammar.startSymbol});
            rulePrecedence.push_back(0);

            rulesOf.assign(symbols, {});
            for (U32 r = 0; r < lhs.size(); ++r)
            {
               rulesOf[lhs[r]].push_back(r);
               itemStart.push_back(U32(itemRule.size()));
               // The bound is inclusive because a rule of n symbols has n + 1 dot positions. With
               // right sides of 2 and 0 symbols, rule 0 owns items 0 to 2 and rule 1 owns item 3.
               for (U32 dot = 0; dot <= rhs[r].size(); ++dot)
               {
                  itemRule.push_back(r);
                  itemDot.push_back(dot);
               }
            }
            return true;
         }

         // Finds the nullable symbols and FIRST sets by repeating over all rules until a pass
         // changes nothing, since rules may refer to each other in cycles. It then works out for
         // each item what can follow the symbol after its dot.
         void computeFirst()
         {
            nullable.assign(symbols, false);
            first.assign(symbols, TermSet());
            for (U32 t = 0; t < terminals; ++t)
               first[t].add(t);
            bool changed = true;
            while (changed)
            {
               changed = false;
               for (U32 r = 0; r < lhs.size(); ++r)
               {
                  bool allNullable = true;
                  for (U32 s : rhs[r])
                  {
                     // A symbol adds its FIRST set only while everything before it can be empty;
                     // the loop stops at the first symbol that cannot.
                     if (first[lhs[r]].merge(first[s]))
                        changed = true;
                     if (!nullable[s])
                     {
                        allNullable = false;
                        break;
                     }
                  }
                  // An empty right side never enters the loop above, so its left side becomes
                  // nullable here. That starts the spread of nullability to other rules.
                  if (allNullable && !nullable[lhs[r]])
                  {
                     nullable[lhs[r]] = true;
                     changed = true;
                  }
               }
            }

            firstAfter.assign(itemRule.size(), TermSet());
            // Starts as true because nothing following counts as empty. It turns false once a
            // symbol that cannot be empty follows.
            nullableAfter.assign(itemRule.size(), true);
            for (U32 item = 0; item < itemRule.size(); ++item)
            {
               const std::vector<U32>& r = rhs[itemRule[item]];
               // Starts one past the symbol after the dot. For A -> B C D with the dot before B,
               // this collects FIRST(C), and also FIRST(D) if C can be empty.
               for (U32 i = itemDot[item] + 1; i < r.size(); ++i)
               {
                  firstAfter[item].merge(first[r[i]]);
                  if (!nullable[r[i]])
                  {
                     nullableAfter[item] = false;
                     break;
                  }
               }
            }
         }

         std::vector<U32> closureOf(const std::vector<U32>& kernel) const
         {
            std::vector<U32> items = kernel;
            // Each nonterminal is expanded once, which keeps left-recursive rules from adding
            // their items forever.
            std::vector<bool> added(symbols, false);
            // The list grows while it is walked, so newly added items are expanded too. Indexing
            // is needed because push_back may move the elements.
            for (U32 i = 0; i < items.size(); ++i)
            {
               const S32 next = nextSymbol(items[i]);
               if (next < 0 || isTerminal(U32(next)) || added[U32(next)])
                  continue;
               added[U32(next)] = true;
               for (U32 r : rulesOf[U32(next)])
                  items.push_back(itemStart[r]);
            }
            return items;
         }

         // Builds the automaton from state 0, whose kernel is the augmented rule with the dot at
         // its start. Two paths that reach the same kernel share one state, whatever their
         // lookaheads; the lookaheads are merged later in build.
         void buildStates()
         {
            std::map<std::vector<U32>, U32> byKernel;
            states.push_back(State());
            states[0].kernel = {itemStart[augmentedRule]};
            byKernel[states[0].kernel] = 0;
            // New states are appended during the loop and handled in turn. The code indexes
            // states[s] afresh after each push_back, since a reference held across it could
            // dangle.
            for (U32 s = 0; s < states.size(); ++s)
            {
               states[s].closure = closureOf(states[s].kernel);
               // Groups the closure by the symbol after the dot, each item moved past it. The
               // ordered map visits symbols in ascending order, so the same grammar always gets
               // the same state numbers.
               std::map<U32, std::vector<U32>> advanced;
               for (U32 item : states[s].closure)
               {
                  const S32 next = nextSymbol(item);
                  if (next >= 0)
                     advanced[U32(next)].push_back(item + 1);
               }
               for (auto& [symbol, kernel] : advanced)
               {
                  // Puts the kernel in its canonical order, so that the same set of items gives
                  // the same key whatever order the closure produced them in.
                  std::sort(kernel.begin(), kernel.end());
                  kernel.erase(std::unique(kernel.begin(), kernel.end()), kernel.end());
                  auto found = byKernel.find(kernel);
                  U32 target;
                  if (found == byKernel.end())
                  {
                     target = U32(states.size());
                     byKernel[kernel] = target;
                     states.push_back(State());
                     states.back().kernel = kernel;
                  }
                  else
                     target = found->second;
                  states[s].transitions[symbol] = target;
               }
            }
         }

         /// The LR(1) closure of one item with the placeholder lookahead: (item, lookaheads) pairs.
         std::vector<std::pair<U32, TermSet>> lookaheadClosure(U32 kernelItem) const
         {
            std::vector<std::pair<U32, TermSet>> items;
            std::map<U32, U32> index;
            // Seeding with the placeholder separates two kinds of lookahead: terminals that arise
            // within the closure itself, and, where the placeholder survives, a link that passes
            // on the kernel item's own lookaheads.
            TermSet start;
            start.add(placeholder);
            items.push_back({kernelItem, start});
            index[kernelItem] = 0;
            std::vector<U32> work = {0};
            while (!work.empty())
            {
               const U32 at = work.back();
               work.pop_back();
               const U32 item = items[at].first;
               const S32 next = nextSymbol(item);
               if (next < 0 || isTerminal(U32(next)))
                  continue;
               // Items added for the next nonterminal may be followed by FIRST of the rest of this
               // rule. If that rest can be empty, this item's own lookaheads follow them as well.
               TermSet follow = firstAfter[item];
               if (nullableAfter[item])
                  follow.merge(items[at].second);
               for (U32 r : rulesOf[U32(next)])
               {
                  const U32 child = itemStart[r];
                  auto found = index.find(child);
                  if (found == index.end())
                  {
                     index[child] = U32(items.size());
                     items.push_back({child, follow});
                     // An item is queued when first found and again whenever its set grows, as its
                     // children may inherit the new terminals. Sets only grow, so the loop ends.
                     work.push_back(U32(items.size() - 1));
                  }
                  else if (items[found->second].second.merge(follow))
                     work.push_back(found->second);
               }
            }
            return items;
         }
      };

      // Position of an item within a state's kernel. The item must be present: lower_bound would
      // otherwise give the position of another item or the end.
      U32 kernelIndex(const State& state, U32 item)
      {
         return U32(std::lower_bound(state.kernel.begin(), state.kernel.end(), item) - state.kernel.begin());
      }
   }

   // Fills the tables for a grammar and returns false if setUp rejects it. Conflicts do not make
   // it fail; they are settled, counted and, where precedence did not decide, listed in the
   // tables.
   bool build(const Grammar& grammar, Tables* tables)
   {
      Builder b(grammar);
      if (!b.setUp())
         return false;
      b.computeFirst();
      b.buildStates();

      const U32 stateCount = U32(b.states.size());
      std::vector<std::vector<TermSet>> kernelLookahead(stateCount);
      for (U32 s = 0; s < stateCount; ++s)
         kernelLookahead[s].assign(b.states[s].kernel.size(), TermSet());
      // Terminal 0 is therefore reserved for the end of input.
      kernelLookahead[0][0].add(0); // the end of input follows the start symbol

      struct Target
      {
         U32 state, kernel;
      };
      // For each state and kernel item, the kernel items in successor states that must receive all
      // its lookaheads.
      std::vector<std::vector<std::vector<Target>>> propagate(stateCount);
      // Reductions by empty rules found in closures: their own lookaheads and the kernel items feeding them.
      struct EmptyReduction
      {
         U32 rule;
         TermSet lookahead;
         std::vector<U32> fromKernel;
      };
      std::vector<std::vector<EmptyReduction>> emptyReductions(stateCount);

      // The closure depends only on the kernel item and not on the state, so an item that occurs
      // in several states is computed once.
      std::map<U32, std::vector<std::pair<U32, TermSet>>> closureMemo;
      for (U32 s = 0; s < stateCount; ++s)
      {
         const State& state = b.states[s];
         propagate[s].assign(state.kernel.size(), {});
         for (U32 k = 0; k < state.kernel.size(); ++k)
         {
            const U32 kernelItem = state.kernel[k];
            auto memo = closureMemo.find(kernelItem);
            if (memo == closureMemo.end())
               memo = closureMemo.emplace(kernelItem, b.lookaheadClosure(kernelItem)).first;
            for (const auto& [item, lookahead] : memo->second)
            {
               const S32 next = b.nextSymbol(item);
               if (next >= 0)
               {
                  const U32 target = state.transitions.at(U32(next));
                  // The item is sure to be found: the closure of one kernel item is part of the
                  // state's closure, from which buildStates made the target's kernel.
                  const U32 targetKernel = kernelIndex(b.states[target], item + 1);
                  TermSet spontaneous = lookahead;
                  spontaneous.remove(b.placeholder);
                  kernelLookahead[target][targetKernel].merge(spontaneous);
                  if (lookahead.has(b.placeholder))
                     propagate[s][k].push_back({target, targetKernel});
               }
               else if (item != kernelItem)
               {
                  const U32 rule = b.itemRule[item];
                  EmptyReduction* reduction = nullptr;
                  // Several kernel items may lead to the same empty rule. One shared record keeps
                  // the rule from being listed twice, which would count as a reduce/reduce
                  // conflict with itself.
                  for (EmptyReduction& e : emptyReductions[s])
                     if (e.rule == rule)
                        reduction = &e;
                  if (!reduction)
                  {
                     emptyReductions[s].push_back({rule, TermSet(), {}});
                     reduction = &emptyReductions[s].back();
                  }
                  TermSet spontaneous = lookahead;
                  spontaneous.remove(b.placeholder);
                  reduction->lookahead.merge(spontaneous);
                  if (lookahead.has(b.placeholder))
                     reduction->fromKernel.push_back(k);
               }
            }
         }
      }

      // Propagate until nothing changes.
      std::vector<Target> work;
      // Each kernel item is queued once so that its spontaneous lookaheads move on; after that
      // only items whose set grew return to the queue. The order of work does not affect the final
      // sets.
      for (U32 s = 0; s < stateCount; ++s)
         for (U32 k = 0; k < b.states[s].kernel.size(); ++k)
            work.push_back({s, k});
      while (!work.empty())
      {
         const Target from = work.back();
         work.pop_back();
         for (const Target& to : propagate[from.state][from.kernel])
            if (kernelLookahead[to.state][to.kernel].merge(kernelLookahead[from.state][from.kernel]))
               work.push_back(to);
      }

      const U32 terminals = b.terminals;
      const U32 nonterminals = grammar.symbolCount - terminals;
      tables->stateCount = stateCount;
      tables->terminalCount = terminals;
      tables->nonterminalCount = nonterminals;
      // Both tables are flat, one row per state. With 10 terminals, the actions of state 2 are
      // entries 20 to 29.
      tables->actions.setSize(stateCount * terminals);
      tables->gotos.setSize(stateCount * nonterminals);
      tables->defaultRule.setSize(stateCount);
      tables->consistent.setSize(stateCount);
      tables->precedenceResolved = tables->shiftReduceConflicts = tables->reduceReduceConflicts = 0;
      tables->conflicts.clear();
      // Marks a token that NonAssoc forbids while a row is being settled, so that a later
      // reduction cannot claim it. It is turned back into 0 before the row is finished.
      const S32 ExplicitError = S32_MIN + 1;

      for (U32 s = 0; s < stateCount; ++s)
      {
         const State& state = b.states[s];
         S32* row = &tables->actions[s * terminals];
         for (U32 t = 0; t < terminals; ++t)
            row[t] = 0;
         for (U32 n = 0; n < nonterminals; ++n)
            tables->gotos[s * nonterminals + n] = -1;
         bool hasShift = false;
         for (const auto& [symbol, target] : state.transitions)
         {
            if (symbol < terminals)
            {
               // Action codes: 0 is no action, a positive value shifts to state value - 1, and a
               // negative one reduces by rule -value - 1. Shifting to state 7 is 8; reducing by
               // rule 4 is -5. The offset keeps rule 0 distinct from "no action".
               row[symbol] = S32(target) + 1;
               hasShift = true;
            }
            else if (symbol < grammar.symbolCount)
               tables->gotos[s * nonterminals + (symbol - terminals)] = S32(target);
         }

         // Reductions of this state in rule order.
         std::vector<std::pair<U32, TermSet>> reductions;
         for (U32 k = 0; k < state.kernel.size(); ++k)
            if (b.nextSymbol(state.kernel[k]) < 0)
               reductions.push_back({b.itemRule[state.kernel[k]], kernelLookahead[s][k]});
         // Needs the finished propagation: the kernel items that feed an empty rule must already
         // hold their full lookaheads.
         for (const EmptyReduction& e : emptyReductions[s])
         {
            TermSet lookahead = e.lookahead;
            for (U32 k : e.fromKernel)
               lookahead.merge(kernelLookahead[s][k]);
            reductions.push_back({e.rule, lookahead});
         }
         // Rule order decides reduce/reduce conflicts in favour of the lower number, and ties for
         // the default reduction below.
         std::sort(reductions.begin(), reductions.end(),
                   [](const auto& x, const auto& y) { return x.first < y.first; });

         bool accepts = false;
         for (const auto& [rule, lookahead] : reductions)
         {
            for (U32 t = 0; t < terminals; ++t)
            {
               if (!lookahead.has(t))
                  continue;
               if (rule == b.augmentedRule)
               {
                  row[t] = AcceptAction;
                  accepts = true;
                  continue;
               }
               const S32 reduce = -S32(rule) - 1;
               S32& entry = row[t];
               if (entry == 0)
                  entry = reduce;
               else if (entry > 0)
               {
                  const U8 rulePrec = b.rulePrecedence[rule];
                  const U8 tokenPrec = grammar.precedence[t];
                  if (rulePrec && tokenPrec)
                  {
                     ++tables->precedenceResolved;
                     // A stronger rule replaces the shift, and a weaker one leaves it. At equal
                     // precedence associativity decides: with a left-associative minus, "a - b"
                     // followed by "-" is reduced, giving (a - b) - c. A right-associative
                     // operator keeps the shift.
                     if (rulePrec > tokenPrec)
                        entry = reduce;
                     else if (rulePrec == tokenPrec)
                     {
                        if (grammar.assoc[t] == Left)
                           entry = reduce;
                        else if (grammar.assoc[t] == NonAssoc)
                           entry = ExplicitError;
                     }
                  }
                  else
                  {
                     ++tables->shiftReduceConflicts;
                     // With no precedence on one side the shift stays. U32_MAX in the last field
                     // says the rival was a shift and not another rule.
                     tables->conflicts.push_back({s, t, rule, U32_MAX});
                  }
               }
               else if (entry != AcceptAction && entry != ExplicitError)
               {
                  ++tables->reduceReduceConflicts; // the earlier rule keeps the token
                  tables->conflicts.push_back({s, t, rule, U32(-entry - 1)});
               }
            }
         }

         // The default reduction: the only reduction of a state without shifts, else the most common one.
         S32 defaultRule = -1;
         // A default reduction would swallow the tokens that NonAssoc turned into errors, as their
         // entries become 0 like any other empty one. A state with such a token therefore gets no
         // default.
         bool hasError = false;
         for (U32 t = 0; t < terminals; ++t)
            if (row[t] == ExplicitError)
            {
               hasError = true;
               row[t] = 0;
            }
         if (!hasError)
         {
            if (!hasShift && !accepts && reductions.size() == 1)
               defaultRule = S32(reductions[0].first);
            else
            {
               U32 best = 0;
               for (const auto& reduction : reductions)
               {
                  const S32 reduce = -S32(reduction.first) - 1;
                  // Counts the tokens on which this rule actually won. A rule that lost them all,
                  // or the augmented rule, whose entries are accepts, counts 0 and cannot become
                  // the default.
                  U32 count = 0;
                  for (U32 t = 0; t < terminals; ++t)
                     if (row[t] == reduce)
                        ++count;
                  if (count > best)
                  {
                     best = count;
                     defaultRule = S32(reduction.first);
                  }
               }
            }
         }
         tables->defaultRule[s] = defaultRule;

         // A state is consistent when its row holds nothing but the default reduction or empty
         // entries, so its action does not depend on the next token. A single shift, accept or
         // other reduction rules that out.
         bool onlyDefault = defaultRule >= 0;
         for (U32 t = 0; t < terminals && onlyDefault; ++t)
            if (row[t] != 0 && row[t] != -defaultRule - 1)
               onlyDefault = false;
         tables->consistent[s] = onlyDefault ? 1 : 0;
      }
      return true;
   }

   // Hashes what the tables are built from: symbol counts, start symbol, rules in order,
   // precedence and associativity. Rule order counts because rule numbers are stored in the tables
   // and settle conflicts. Any new grammar property that affects build must be mixed in here too.
   U64 fingerprint(const Grammar& grammar)
   {
      U64 hash = 14695981039346656037ull; // FNV-1a over the 32-bit words below
      auto mix = [&hash](U32 word) {
         for (U32 i = 0; i < 4; ++i)
         {
            // Takes the word's bytes lowest first by shifting, so the result does not depend on
            // the host's byte order.
            hash ^= (word >> (8 * i)) & 0xFF;
            hash *= 1099511628211ull;
         }
      };
      mix(grammar.terminalCount);
      mix(grammar.symbolCount);
      mix(grammar.startSymbol);
      mix(grammar.rules.size());
      for (const Rule& rule : grammar.rules)
      {
         mix(rule.lhs);
         mix(rule.precedence);
         // The length before each right side marks where the rule ends, so symbols cannot be taken
         // for the start of the next rule.
         mix(rule.rhs.size());
         for (U32 symbol : rule.rhs)
            mix(symbol);
      }
      for (U32 t = 0; t < grammar.precedence.size(); ++t)
         mix(grammar.precedence[t]);
      for (U32 t = 0; t < grammar.assoc.size(); ++t)
         mix(grammar.assoc[t]);
      return hash;
   }
}
