// Component trees from script: adding and removing behaviors, their callbacks, refusals, deleting the
// root, and method calls that run on the components.
function Behavior::onComponentAdd(%this, %owner) { echo(%this.getName() @ " added to " @ %owner.getName()); }
function Behavior::onComponentRemove(%this, %owner) { echo(%this.getName() @ " removed from " @ %owner.getName()); }

new SimComponent(Wheel) { class = "Behavior"; };
new SimComponent(Engine) { class = "Behavior"; };
new SimComponent(Car);
echo("add " @ Car.addComponents(Wheel, Engine, Wheel, NoSuchThing));
echo("count " @ Car.getComponentCount() @ ": " @ Car.getComponent(0).getName() SPC Car.getComponent(1).getName());
echo("bad index " @ Car.getComponent(2));

// A component cannot hold what holds it, nor belong to two components.
new SimComponent(Bolt);
Wheel.addComponents(Bolt);
Bolt.addComponents(Car);
new SimComponent(Other);
Other.addComponents(Bolt);
echo("bolt in " @ Wheel.getComponentCount() SPC Other.getComponentCount() SPC Bolt.getComponentCount());

echo("remove " @ Car.removeComponents(Engine));
echo("count " @ Car.getComponentCount());
Car.setIsTemplate(true);
echo("template " @ Car.getIsTemplate() @ " enabled " @ Car.isEnabled());
Car.setEnabled(false);
echo("enabled " @ Car.isEnabled());

// Components created with the object: the creation arguments name them.
new SimComponent(Light);
new SimComponent(Lamp, Light, Missing);
echo("lamp holds " @ Lamp.getComponent(0).getName());
// Script that a component's callback runs while the object is made leaves the later arguments alone.
function Part::onComponentAdd(%this, %owner) { echo("   " @ %this.getName() @ " fitted, owner id " @ %owner @ "."); }
new SimComponent(Bulb) { class = "Part"; };
new SimComponent(Shade) { class = "Part"; };
new SimComponent(Lantern, Bulb, "X", Shade);
echo("lantern holds " @ Lantern.getComponentCount() @ ": " @ Lantern.getComponent(0).getName() SPC
     Lantern.getComponent(1).getName());

// Deleting the root deletes its whole tree.
Car.delete();
echo("after delete " @ isObject(Wheel) SPC isObject(Bolt) SPC isObject(Engine));

// Forwarding components: a method only the behaviors have runs on each enabled one, last added first.
new DynamicConsoleMethodComponent(Legs) { class = "Mover"; };
new DynamicConsoleMethodComponent(Wings) { class = "Mover"; };
new DynamicConsoleMethodComponent(Fins) { class = "Mover"; };
Fins.setEnabled(false);
new DynamicConsoleMethodComponent(Creature) { class = "Animal"; };
Creature.addComponents(Legs, Wings, Fins);
function Mover::move(%this, %speed) { echo(%this.getName() @ " moves at " @ %speed); }
function Mover::rest(%this) { echo(%this.getName() @ " rests"); }
function Animal::rest(%this) { echo(%this.getName() @ " rests too"); }
Creature.move(3);
// The object has this one itself: it runs alone...
Creature.rest();
// ...unless the call goes round its components through callMethod.
Creature.callMethod("rest");
Creature.callMethod("move", 5);
Creature.unknownThing();
Creature.delete();
echo("creature gone " @ isObject(Legs) SPC isObject(Wings) SPC isObject(Fins));
