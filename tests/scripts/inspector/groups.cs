// Which groups an object gets, in which order, and which rows each holds.
new GuiInspector(Insp) { extent = "300 400"; };
new InspectPlain(PlainOne);
new InspectGrouped(GroupedOne);

echo("-- a class without groups of its own");
Insp.inspect(PlainOne);
dumpInspector(Insp);
echo("getInspectObject is the target: " @ (Insp.getInspectObject() == PlainOne.getId()));

echo("-- a class with every kind of group");
Insp.inspect(GroupedOne);
dumpInspector(Insp);

function groupNames(%inspector)
{
   %names = "";
   for (%i = 0; %i < %inspector.getCount(); %i++)
      %names = %names @ "[" @ %inspector.getObject(%i).caption @ "]";
   return %names;
}

function filtered(%filter)
{
   Insp.groupFilters = %filter;
   Insp.inspect(PlainOne);
   Insp.inspect(GroupedOne);
   echo("\"" @ %filter @ "\": " @ groupNames(Insp));
}

echo("-- filters");
filtered("+Rendering");
filtered("-Dynamic Fields");
filtered("-Rendering -General");
filtered("+Render");
filtered("");
