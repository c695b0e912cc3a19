// Object methods that run script: dynamic calls, signal over code held in a field, spawning from text,
// unique names and the field listing.
new ScriptObject(MethodsThing) {
   greeting = "echo(\"signalled \" @ %this.getName());";
   adder = "echo(\"sum \" @ (%arg0 + %arg1));";
};
MethodsThing.signal("greeting");
MethodsThing.signal("adder", "2, 3");
MethodsThing.signal("nothingHere");

// Code longer than any fixed buffer runs whole.
%pad = "";
for (%i = 0; %i < 70; %i++)
   %pad = %pad @ "0123456789";
MethodsThing.longCode = "%pad = \"" @ %pad @ "\"; echo(\"long code ran with \" @ %arg0 @ \" and \" @ %pad);";
MethodsThing.signal("longCode", "\"the argument\"");

function MethodsThing::twice(%this, %value)
{
   return %value * 2;
}
echo("call " @ MethodsThing.call("twice", 21));
echo("isMethod " @ MethodsThing.isMethod("twice") SPC MethodsThing.isMethod("thrice"));

%spawned = spawnObject("ScriptObject", "", "MethodsSpawned", "colour = \"blue\";", "echo(\"spawn script ran\");");
echo("spawned " @ (%spawned == MethodsSpawned.getId()) SPC MethodsSpawned.colour);
// A datablock text of none is left out of the declaration.
spawnObject("ScriptObject", "NONE", "MethodsNoData");
echo("no datablock field [" @ MethodsNoData.getFieldValue("datablock") @ "]");
echo("unique " @ getUniqueName("MethodsSpawned") SPC getUniqueName("MethodsFree"));

for (%i = 0; %i < MethodsThing.getFieldCount(); %i++)
   %fields = %fields SPC MethodsThing.getField(%i);
echo("fields" @ %fields);
echo("types " @ MethodsThing.getFieldType("name") SPC MethodsThing.getFieldType("greeting"));
echo("dynamic " @ MethodsThing.getDynamicFieldCount());
