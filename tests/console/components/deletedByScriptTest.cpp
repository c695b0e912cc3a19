// Scripts that delete a component owner while its component list is being worked through. Each case runs
// through the launcher, where a use of the freed owner is a sanitizer report (and a non-zero exit).
#include "support/launcherScript.h"

#include <gtest/gtest.h>

using launchertest::ScriptCase;

TEST(ComponentsDeletedByScript, TheOwnerWhileItsComponentsAreCalled)
{
   const ScriptCase cases[] = {
      {"addComponents: onComponentAdd deletes the owner",
       R"(new SimComponent(Owner);
new SimComponent(Part1) { class = Part; };
new SimComponent(Part2) { class = Part; };
function Part::onComponentAdd(%this, %owner) { echo("adding " @ %this.getName()); if (isObject(Owner)) Owner.delete(); }
Owner.addComponents(Part1, Part2);
echo("Owner exists " @ isObject(Owner) @ ", Part2 exists " @ isObject(Part2));)",
       "adding Part1\n"
       "Owner exists 0, Part2 exists 1\n"},
      {"removeComponents: onComponentRemove deletes the owner",
       R"(new SimComponent(Owner);
new SimComponent(Part1) { class = Part; };
Owner.addComponents(Part1);
new SimComponent(Stray);
function Part::onComponentRemove(%this, %owner) { echo("removing " @ %this.getName()); Owner.delete(); }
Owner.removeComponents(Part1, Stray);
echo("Owner exists " @ isObject(Owner));)",
       "removing Part1\n"
       "Owner exists 0\n"},
      {"callMethod: a component's method deletes the owner",
       R"(new DynamicConsoleMethodComponent(Part1) { class = Part; };
new DynamicConsoleMethodComponent(Part2) { class = Part; };
new DynamicConsoleMethodComponent(Owner, Part1, Part2);
function Part::poke(%this) { echo("poke " @ %this.getName()); if (isObject(Owner)) Owner.delete(); }
Owner.callMethod(poke);
echo("Owner exists " @ isObject(Owner));)",
       "poke Part2\n"
       "Owner exists 0\n"},
   };
   for (const ScriptCase& c : cases)
      launchertest::expectOutput(c);
}
