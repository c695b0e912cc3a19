// How shape constructors meet their shapes: declared by the script beside the shape file (bound once the
// shape exists), registered while the shape is loaded (bound at once), one per shape file, the sequences of
// the sequence field and the old numbered fields, and onUnload when the shape goes.
tsTestWriteShape("edit", "temp:/bind/a.dts");
new FileObject(Writer);
Writer.openForWrite("temp:/bind/a.cs");
Writer.writeLine("singleton TSShapeConstructor(ACon) { baseShape = \"./a.dts\"; };");
Writer.writeLine("function ACon::onLoad(%this) { echo(\"ACon onLoad: \" @ %this.getNodeCount() @ \" nodes\"); %this.addNode(\"extra\", \"root\"); }");
Writer.writeLine("function ACon::onUnload(%this) { echo(\"ACon onUnload\"); }");
Writer.writeLine("echo(\"companion script ran; ACon's base shape: \" @ ACon.baseShape);");
Writer.writeLine("echo(\"not bound yet: \" @ ACon.getNodeCount());");
Writer.close();
Writer.delete();

echo("--- declared beside the shape");
echo("loaded: " @ tsTestLoadShape("temp:/bind/a.dts"));
echo("bound: " @ ACon.getNodeCount() @ " nodes, extra at " @ ACon.getNodeIndex("extra"));
echo("in the group: " @ ACon.getGroup().getName());
echo("loaded again: " @ tsTestLoadShape("temp:/bind/a.dts") @ ", " @ ACon.getNodeCount() @ " nodes");

echo("--- registered while the shape is loaded");
tsTestWriteShape("edit", "temp:/bind/b.dts");
tsTestLoadShape("temp:/bind/b.dts");
function BCon::onLoad(%this) { echo("BCon onLoad: " @ %this.getNodeCount() @ " nodes"); %this.addNode("extra", "root"); }
function BCon::onUnload(%this) { echo("BCon onUnload: " @ %this.getNodeCount() @ " nodes"); }
new TSShapeConstructor(BCon) { baseShape = "temp:/bind/b.dts"; };
echo("bound: " @ BCon.getNodeCount() @ " nodes");

echo("--- one constructor per shape file, whatever the letter case");
new TSShapeConstructor(BCon2) { baseShape = "TEMP:/Bind/B.DTS"; };
echo("BCon2 exists: " @ isObject(BCon2));

echo("--- a shape the resources know but have not loaded is loaded by the registration, bound once");
tsTestWriteShape("edit", "temp:/bind/c.dts");
tsTestKnowShape("temp:/bind/c.dts");
function CCon::onLoad(%this) { echo("CCon onLoad"); %this.addNode("extra", "root"); }
new TSShapeConstructor(CCon) { baseShape = "temp:/bind/c.dts"; };
echo("bound: " @ CCon.getNodeCount() @ " nodes");

echo("--- numbered sequence fields, up to the first empty one");
for (%i = 0; %i < 6; %i++)
   tsTestWriteSequenceFile("arm", 26, "temp:/bind/s" @ %i @ ".dsq",
                           "{\"sequences.0.name\": \"a" @ %i @ "\", \"sequences.1.name\": \"s" @ %i @ "\"}");
tsTestWriteShape("edit", "temp:/bind/d.dts");
new TSShapeConstructor(DCon)
{
   baseShape = "temp:/bind/d.dts";
   sequence0 = "temp:/bind/s0.dsq";
   sequence1 = "temp:/bind/s1.dsq";
   sequence2 = "temp:/bind/s2.dsq";
   sequence3 = "temp:/bind/s3.dsq renamed3";
   sequence4 = "";
   sequence5 = "temp:/bind/s5.dsq";
};
tsTestLoadShape("temp:/bind/d.dts");
for (%i = 0; %i < DCon.getSequenceCount(); %i++)
   echo(DCon.getSequenceName(%i) @ ": " @ DCon.getSequenceSource(DCon.getSequenceName(%i)));

echo("--- a sequence field entry is cut to 255 characters");
tsTestWriteShape("edit", "temp:/bind/e.dts");
%long = "";
for (%i = 0; %i < 290; %i++)
   %long = %long @ "n";
new TSShapeConstructor(ECon)
{
   baseShape = "temp:/bind/e.dts";
   sequence = "temp:/bind/s0.dsq " @ %long;
   sequence = "temp:/bind/missing.dsq";
   sequence = "temp:/bind/s1.dsq \t  spaced";
};
tsTestLoadShape("temp:/bind/e.dts");
echo("sequences " @ ECon.getSequenceCount() @ "; the named one's name has " @ strlen(ECon.getSequenceName(3)) @
     " characters; then " @ ECon.getSequenceName(5));

echo("--- unloaded");
tsTestUnloadShape("temp:/bind/b.dts");
echo("after unloading: " @ BCon.getNodeCount());
echo("loaded once more: " @ tsTestLoadShape("temp:/bind/b.dts") @ ", " @ BCon.getNodeCount() @ " nodes");
echo("done");
