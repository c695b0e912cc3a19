// Scripts that delete an object while native code is still using it: the object being created, a set
// being walked, sorted, emptied or saved, a group being removed. Each case runs through the launcher, where a
// use of the freed object is a sanitizer report (and a non-zero exit), and must end with the output given.
#include "support/launcherScript.h"

#include <gtest/gtest.h>

using launchertest::ScriptCase;

// The object under construction goes away in three ways: in its own onAdd, through a field value
// of a repeated declaration, and together with the group that a child's onAdd deletes. A plain
// declaration then yields 0 and an error, while onRemove can still read the name. The expected
// line numbers are one above the position in the raw string: Lone stands on its third line and is
// reported as 4, Gone on its fifth and is reported as 6.
TEST(DeletedByScript, TheObjectBeingCreated)
{
   // A case is a title, a script and the exact output. In the second one b = 3 is still to be
   // assigned when the value of a has deleted the target, and no error line is expected. In the
   // third, Parent is gone before Second has its turn, so Second lands in RootGroup.
   const ScriptCase cases[] = {
      {"onAdd deletes the object",
       R"(function Selfish::onAdd(%this) { echo("onAdd " @ %this.getName()); %this.delete(); }
function Selfish::onRemove(%this) { echo("onRemove " @ %this.getName()); }
%o = new ScriptObject(Lone) { class = Selfish; };
echo("new gave " @ %o @ ", Lone exists " @ isObject(Lone));
new SimGroup(Holder) { new ScriptObject(Gone) { class = Selfish; }; new ScriptObject(Kept); };
echo("Holder holds " @ Holder.getCount() @ ": " @ Holder.getObject(0).getName());)",
       "onAdd Lone\n"
       "onRemove Lone\n"
       "4: Object Lone of class ScriptObject was deleted while it was being created.\n"
       "new gave 0, Lone exists 0\n"
       "onAdd Gone\n"
       "onRemove Gone\n"
       "6: Object Gone of class ScriptObject was deleted while it was being created.\n"
       "Holder holds 1: Kept\n"},
      {"a field value deletes the datablock or singleton being declared again",
       R"(datablock SimDataBlock(Block) { a = 1; };
function dropBlock() { Block.delete(); return 2; }
datablock SimDataBlock(Block) { a = dropBlock(); b = 3; };
echo("Block exists " @ isObject(Block));
singleton ScriptObject(Single) { a = 1; };
function Dropper::onAdd(%this) { Single.delete(); }
singleton ScriptObject(Single) { a = new ScriptObject() { class = Dropper; }; b = 3; };
echo("Single exists " @ isObject(Single));)",
       "Block exists 0\n"
       "Single exists 0\n"},
      {"a child's onAdd deletes the enclosing group",
       R"(function Orphaner::onAdd(%this) { echo("dropping Parent"); Parent.delete(); }
new SimGroup(Parent) { new ScriptObject(First) { class = Orphaner; }; new ScriptObject(Second); };
echo("Parent exists " @ isObject(Parent) @ ", Second in RootGroup " @ RootGroup.isMember(Second));)",
       "dropping Parent\n"
       "Parent exists 0, Second in RootGroup 1\n"},
   };
   for (const ScriptCase& c : cases)
      launchertest::expectOutput(c);
}

// A set only refers to its members while a group deletes them, and the expected output rests on
// that. With Targets deleted at T2, T3 is not called. Deleting Inner at I0 ends the nested walk
// before I1, yet Outer goes on: it starts with Inner, O1 and O2, loses two and reports 1. Sorting
// 30 members takes many comparisons, so a count of 1 shows that the callback is not called again
// once the set is gone.
TEST(DeletedByScript, TheSetOrGroupAtWork)
{
   // Removal works from the last member back, so M2, C2 and Leaf2 come first. When M2 deletes the
   // SimSet, M0 and M1 live on and the script deletes them itself; when C2 deletes the SimGroup,
   // C1 and C0 go with it and C2 is not removed twice. saveObject answers 0 when buildFilterList
   // deletes what is being saved, and the untouched set Sound shows the 1 of a normal save.
   const ScriptCase cases[] = {
      {"callOnChildren: a member's method deletes the set",
       R"(new SimSet(Targets);
for (%i = 0; %i < 4; %i++) Targets.add(new ScriptObject("T" @ %i) { class = Target; });
function Target::hit(%this) { echo("hit " @ %this.getName()); if (%this.getName() $= "T2") Targets.delete(); }
Targets.callOnChildren(hit);
echo("Targets exists " @ isObject(Targets));)",
       "hit T0\n"
       "hit T1\n"
       "hit T2\n"
       "Targets exists 0\n"},
      // Deleting a member moves the later ones up; the walk must still reach each of them once.
      {"callOnChildren: methods delete a nested set and a member",
       R"(new SimSet(Outer) {
   new SimSet(Inner) { new ScriptObject(I0) { class = Target; }; new ScriptObject(I1) { class = Target; }; };
   new ScriptObject(O1) { class = Target; };
   new ScriptObject(O2) { class = Target; };
};
function Target::hit(%this) {
   echo("hit " @ %this.getName());
   if (%this.getName() $= "I0") Inner.delete();
   if (%this.getName() $= "O1") O1.delete();
}
Outer.callOnChildren(hit);
echo("Outer holds " @ Outer.getCount());)",
       "hit I0\n"
       "hit O1\n"
       "hit O2\n"
       "Outer holds 1\n"},
      {"sort: the callback deletes the set",
       R"(new SimSet(Sorted);
for (%i = 0; %i < 30; %i++) Sorted.add(new ScriptObject());
function dropWhileComparing(%a, %b) { $compares++; if (isObject(Sorted)) Sorted.delete(); return %a - %b; }
Sorted.sort(dropWhileComparing);
echo("Sorted exists " @ isObject(Sorted) @ " after " @ $compares @ " comparison");)",
       "Sorted exists 0 after 1 comparison\n"},
      {"deleteAllObjects: a member's onRemove deletes the set, which keeps no member alive",
       R"(new SimSet(Doomed);
for (%i = 0; %i < 3; %i++) Doomed.add(new ScriptObject("M" @ %i) { class = Member; });
function Member::onRemove(%this) { echo("removing " @ %this.getName()); if (isObject(Doomed)) Doomed.delete(); }
Doomed.deleteAllObjects();
echo("Doomed exists " @ isObject(Doomed) @ ", M0 exists " @ isObject(M0));
M0.delete();
M1.delete();)",
       "removing M2\n"
       "Doomed exists 0, M0 exists 1\n"
       "removing M0\n"
       "removing M1\n"},
      {"clear: a child's onRemove deletes the group, which takes the others along",
       R"(new SimGroup(Doomed);
for (%i = 0; %i < 3; %i++) Doomed.add(new ScriptObject("C" @ %i) { class = Child; });
function Child::onRemove(%this) { echo("removing " @ %this.getName()); if (isObject(Doomed)) Doomed.delete(); }
Doomed.clear();
echo("Doomed exists " @ isObject(Doomed) @ ", C0 exists " @ isObject(C0));)",
       "removing C2\n"
       "removing C1\n"
       "removing C0\n"
       "Doomed exists 0, C0 exists 0\n"},
      {"deleting a tree: a leaf's onRemove deletes the group being removed above it",
       R"(new SimGroup(Top) {
   new SimGroup(Middle) { new ScriptObject(Leaf1) { class = Leaf; }; new ScriptObject(Leaf2) { class = Leaf; }; };
};
function Leaf::onRemove(%this) { echo("removing " @ %this.getName()); if (isObject(Middle)) Middle.delete(); }
Top.delete();
echo("Top exists " @ isObject(Top) @ ", Middle exists " @ isObject(Middle));)",
       "removing Leaf2\n"
       "removing Leaf1\n"
       "Top exists 0, Middle exists 0\n"},
      {"saveObject: buildFilterList deletes the object, or a member and the set",
       R"(function Fragile::buildFilterList(%this) { echo("filtering " @ %this.getName()); %this.delete(); }
function Wrecker::buildFilterList(%this) { echo("filtering " @ %this.getName()); Victim.delete(); Box.delete(); }
new ScriptObject(Lone) { class = Fragile; };
echo("saved " @ saveObject(Lone, $Test::dir @ "/lone.bin") @ ", file " @ isFile($Test::dir @ "/lone.bin"));
new SimSet(Box) { new ScriptObject(Wreck) { class = Wrecker; }; new ScriptObject(Victim); };
echo("saved " @ saveObject(Box, $Test::dir @ "/box.bin") @ ", Box exists " @ isObject(Box));
new SimSet(Sound) { new ScriptObject(); };
echo("saved " @ saveObject(Sound, $Test::dir @ "/sound.bin") @ ", file " @ isFile($Test::dir @ "/sound.bin"));)",
       "filtering Lone\n"
       "saved 0, file 0\n"
       "filtering Wreck\n"
       "saved 0, Box exists 0\n"
       "saved 1, file 1\n"},
   };
   // Names such as Doomed and Target::hit return in several cases with other contents, so a new
   // case should define what it uses and not count on an earlier one.
   for (const ScriptCase& c : cases)
      launchertest::expectOutput(c);
}

// The value 1 2 3 gives .y a component to find, so a wrongly remembered object could show in the
// output; Missing names no object, and empty brackets are the right answer. In the third case
// drop() deletes Doomed before the 7 is stored, so the write has to be dropped and the later read
// gives an empty text.
TEST(DeletedByScript, TheObjectOfAFieldAccess)
{
   // The interpreter remembers the last object whose field a statement reached (for a component like
   // .x of a field that holds a vector); a later access must not reach that object once it is gone.
   const ScriptCase cases[] = {
      {"an object deleted after a field write, then a field of a missing object",
       R"(new ScriptObject(Doomed);
Doomed.f = "1 2 3";
Doomed.delete();
echo("[" @ Missing.count @ "] [" @ Missing.y @ "]");
Missing.y = 5;
echo("Doomed exists " @ isObject(Doomed));)",
       "[] []\n"
       "Doomed exists 0\n"},
      {"a declaration that fails, then a field of a missing object",
       R"(function Selfish::onAdd(%this) { %this.delete(); }
new ScriptObject(Lone) { class = Selfish; f = "1 2 3"; };
echo("[" @ Missing.count @ "] [" @ Missing.y @ "]");)",
       "3: Object Lone of class ScriptObject was deleted while it was being created.\n"
       "[] []\n"},
      {"the object is deleted while its field's index is computed",
       R"(new ScriptObject(Doomed) { f = "1 2 3"; };
function drop() { Doomed.delete(); return 0; }
Doomed.f[drop()] = 7;
echo("[" @ Doomed.f @ "] Doomed exists " @ isObject(Doomed));)",
       "[] Doomed exists 0\n"},
   };
   for (const ScriptCase& c : cases)
      launchertest::expectOutput(c);
}
