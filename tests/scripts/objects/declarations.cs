// Object declarations: creating objects with fields, naming, methods, groups, internal names and parents.

new ScriptObject(Crate)
{
   weight = 12;
   label = "wooden";
};
echo("fields: " @ Crate.weight SPC Crate.label);
Crate.weight = 20;
Crate.weight += 5;
Crate.extra[2] = "indexed";
echo("assigned: " @ Crate.weight SPC Crate.extra2);

%id = new ScriptObject()
{
   kind = "anonymous";
};
echo("the value of new is the id: " @ isObject(%id) SPC (%id == %id.getId()) SPC %id.kind);

// Methods receive the object as %this.
function Crate::describe(%this, %prefix)
{
   return %prefix @ %this.label @ " (" @ %this.getName() @ ")";
}
echo(Crate.describe("crate: "));
echo(%id.getClassName());

// Script classes: the class namespace lies between the object's name and its native class.
function Animal::speak(%this)
{
   return "a sound";
}
function Dog::speak(%this)
{
   return "woof, then " @ Parent::speak(%this);
}
new ScriptObject(Dog)
{
   class = "Animal";
};
echo("Dog: " @ Dog.speak());

// Children go into the group that declares them; the expression's value is the outer object's id.
%yard = new SimGroup(Yard)
{
   new ScriptObject(Ball)
   {
      color = "red";
   };
   new ScriptObject([stick])
   {
      length = 3;
   };
};
echo("group: " @ (%yard == Yard.getId()) SPC Yard.getCount() SPC (Ball.getGroup() == %yard));
echo("internal name: " @ Yard->stick.length SPC Yard->stick.getInternalName());
echo("missing internal name: [" @ Yard->nothing @ "]");

// A parent's fields are copied into the new object.
new ScriptObject(Heavy : Crate)
{
   weight = 100;
};
echo("from the parent: " @ Heavy.label SPC Heavy.weight SPC Crate.weight);
new ScriptObject(Orphan : NoSuchParent);

// Fields reach into components of a vector-like text.
Crate.position = "1 2 3";
echo("components: " @ Crate.position.x SPC Crate.position.y SPC Crate.position.z SPC "[" @ Crate.position.w @ "]");
Crate.position.y = 7;
echo("one component set: " @ Crate.position);
%color = "0.1 0.2 0.3 0.4";
echo("rgba: " @ %color.r SPC %color.g SPC %color.b SPC %color.a);
%color.a = 1;
echo("alpha set: " @ %color);
echo("unknown component: [" @ %color.q @ "]");

// Failures.
new NoSuchClass(Broken);
echo("no object for an unknown class: " @ isObject(Broken));
echo("-> on an object that is not a set: [" @ Crate->child @ "]");

// A child that fails leaves its group and the other children; an outer declaration that fails creates
// none of its children and gives 0.
%partly = new SimGroup(Partly)
{
   new NoSuchClass(Bad);
   new ScriptObject(Good);
};
echo("failed child: " @ Partly.getCount() SPC isObject(Good) SPC (Good.getGroup() == %partly));
%outer = new NoSuchClass(Outer)
{
   new ScriptObject(Inner);
};
echo("failed outer: [" @ %outer @ "] " @ isObject(Inner));
echo("done");
