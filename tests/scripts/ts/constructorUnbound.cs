// A shape constructor whose shape is not loaded: every method but popChangeCommands says so and gives its
// failure value; calls with too few or too many arguments are refused by the console with the usage text.
new TSShapeConstructor(Unbound) { baseShape = "temp:/missing.dts"; };

function show(%name, %value)
{
   echo(%name @ " -> \"" @ %value @ "\"");
}

Unbound.popChangeCommands(1);
echo("popChangeCommands needs no shape");
Unbound.dumpShape();
Unbound.dumpShape("temp:/dump.txt");
Unbound.saveShape("temp:/saved.dts");
show("getNodeCount", Unbound.getNodeCount());
show("getNodeIndex", Unbound.getNodeIndex("root"));
show("getNodeName", Unbound.getNodeName(0));
show("getNodeParentName", Unbound.getNodeParentName("root"));
show("setNodeParent", Unbound.setNodeParent("a", "b"));
show("getNodeChildCount", Unbound.getNodeChildCount(""));
show("getNodeChildName", Unbound.getNodeChildName("", 0));
show("getNodeObjectCount", Unbound.getNodeObjectCount(""));
show("getNodeObjectName", Unbound.getNodeObjectName("", 0));
show("getNodeTransform", Unbound.getNodeTransform("root"));
show("setNodeTransform", Unbound.setNodeTransform("root"));
show("renameNode", Unbound.renameNode("a", "b"));
show("addNode", Unbound.addNode("a", ""));
show("removeNode", Unbound.removeNode("a"));
show("getObjectCount", Unbound.getObjectCount());
show("getObjectName", Unbound.getObjectName(0));
show("getObjectNode", Unbound.getObjectNode("box"));
show("setObjectNode", Unbound.setObjectNode("box", "root"));
show("renameObject", Unbound.renameObject("a", "b"));
show("removeObject", Unbound.removeObject("box"));
show("getMeshCount", Unbound.getMeshCount("box"));
show("getMeshName", Unbound.getMeshName("box", 0));
show("setMeshSize", Unbound.setMeshSize("box2", 4));
show("getMeshType", Unbound.getMeshType("box2"));
show("setMeshType", Unbound.setMeshType("box2", "normal"));
show("getMeshMaterial", Unbound.getMeshMaterial("box2"));
show("setMeshMaterial", Unbound.setMeshMaterial("box2", "wood"));
show("addMesh", Unbound.addMesh("cube", "1 1 1", "cube2"));
show("removeMesh", Unbound.removeMesh("box2"));
show("addAutoBillboard", Unbound.addAutoBillboard(1, 4, 2, 0, 64, true, 0.5));
Unbound.removeAutoBillboard(1);
show("getSequenceCount", Unbound.getSequenceCount());
show("getSequenceIndex", Unbound.getSequenceIndex("walk"));
show("getSequenceName", Unbound.getSequenceName(0));
show("getSequenceSource", Unbound.getSequenceSource("walk"));
show("getSequenceFrameCount", Unbound.getSequenceFrameCount("walk"));
show("getSequencePriority", Unbound.getSequencePriority("walk"));
show("setSequencePriority", Unbound.setSequencePriority("walk", 2));
show("getSequenceGroundSpeed", Unbound.getSequenceGroundSpeed("walk"));
show("setSequenceGroundSpeed", Unbound.setSequenceGroundSpeed("walk", "1 0 0"));
show("getSequenceCyclic", Unbound.getSequenceCyclic("walk"));
show("setSequenceCyclic", Unbound.setSequenceCyclic("walk", true));
show("getSequenceBlend", Unbound.getSequenceBlend("walk"));
show("setSequenceBlend", Unbound.setSequenceBlend("walk", true, "wave", 0));
show("renameSequence", Unbound.renameSequence("a", "b"));
show("addSequence", Unbound.addSequence("walk", "b"));
show("removeSequence", Unbound.removeSequence("walk"));
show("getTriggerCount", Unbound.getTriggerCount("walk"));
show("getTrigger", Unbound.getTrigger("walk", 0));
show("addTrigger", Unbound.addTrigger("walk", 1, 1));
show("removeTrigger", Unbound.removeTrigger("walk", 1, 1));

// Counts outside each method's range.
Unbound.getNodeCount(1);
Unbound.popChangeCommands();
Unbound.setNodeTransform();
Unbound.setNodeTransform("a", "0 0 0", true, 1);
Unbound.addNode("a");
Unbound.addMesh("cube", "1 1 1");
Unbound.addAutoBillboard(1, 4, 2, 0, 64, true);
Unbound.setSequenceBlend("walk", true, "wave");
Unbound.addSequence("a");
Unbound.addSequence("a", "b", 1, 2, 3);
Unbound.getTrigger("walk");
Unbound.dumpShape("a", "b");
echo("done");
