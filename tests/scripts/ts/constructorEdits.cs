// A shape edited through its constructor's methods. After each edit the shape is saved and the outside
// reader checks every index it keeps.
tsTestWriteShape("edit", "temp:/edit/edit.dts");
tsTestWriteShape("edit", "temp:/other/other.dts");
// The lid's mesh has no primitives here.
tsTestWriteShape("edit", "temp:/bare/bare.dts", "{\"meshes.2.primitives\": []}");

new TSShapeConstructor(EditCon) { baseShape = "temp:/edit/edit.dts"; };
tsTestLoadShape("temp:/edit/edit.dts");

$step = 0;
function saved(%what)
{
   $step++;
   EditCon.saveShape("temp:/steps/" @ $step @ ".dts");
   echo(%what @ ": " @ tsTestCheckShape("temp:/steps/" @ $step @ ".dts"));
}

// --- nodes
echo("nodes " @ EditCon.getNodeCount() @ ", roots " @ EditCon.getNodeChildCount("") @ ": " @
     EditCon.getNodeChildName("", 0) @ " " @ EditCon.getNodeChildName("", 1));
echo("objects on every node " @ EditCon.getNodeObjectCount("") @ ", on head " @ EditCon.getNodeObjectCount("head") @
     ": " @ EditCon.getNodeObjectName("head", 0));
echo("missing node: " @ EditCon.getNodeTransform("nose"));
echo("index of a missing node " @ EditCon.getNodeIndex("nose") @ ", of a missing sequence " @ EditCon.getSequenceIndex("run"));
echo("parent of spine: " @ EditCon.getNodeParentName("spine") @ ", of root: \"" @ EditCon.getNodeParentName("root") @ "\"");
EditCon.getNodeName(15);
EditCon.getNodeChildName("spine", 1);
EditCon.getNodeObjectName("", 4);
echo("addNode hand: " @ EditCon.addNode("hand", "arm", "1 2 3"));
echo("hand " @ EditCon.getNodeIndex("hand") @ " at " @ EditCon.getNodeTransform("hand"));
saved("addNode");
echo("setNodeTransform neck alone: " @ EditCon.setNodeTransform("neck"));
echo("neck at " @ EditCon.getNodeTransform("neck"));
echo("bad transform: " @ EditCon.setNodeTransform("neck", "1 2"));
echo("bad transform: " @ EditCon.addNode("nose", "head", "1 2 3 4"));
saved("setNodeTransform");
echo("setNodeParent lhip under elbow: " @ EditCon.setNodeParent("lhip", "elbow"));
echo("lhip's parent " @ EditCon.getNodeParentName("lhip") @ ", lknee's " @ EditCon.getNodeParentName("lknee"));
echo("setNodeParent spine under neck: " @ EditCon.setNodeParent("spine", "neck"));
echo("setNodeParent spine under nose: " @ EditCon.setNodeParent("spine", "nose"));
echo("setNodeParent tail to the root level: " @ EditCon.setNodeParent("tail", ""));
saved("setNodeParent");
echo("renameNode tail: " @ EditCon.renameNode("tail", "Tail") @ " " @ EditCon.renameNode("tail", "spine") @ " " @
     EditCon.renameNode("nose", "beak"));
echo("removeNode head: " @ EditCon.removeNode("head") @ ", box now on " @ EditCon.getObjectNode("box"));
echo("removeNode nose: " @ EditCon.removeNode("nose"));
saved("removeNode");

// --- objects and meshes (new objects of subshape 0 take their slots before the gun's)
echo("objects " @ EditCon.getObjectCount() @ ": " @ EditCon.getObjectName(0) @ " " @ EditCon.getObjectName(3, "ignored"));
EditCon.getObjectName(4);
echo("box meshes " @ EditCon.getMeshCount("box") @ ": " @ EditCon.getMeshName("box", 0) @ " " @ EditCon.getMeshName("BOX", 1));
EditCon.getMeshName("box", 2);
echo("skin is on \"" @ EditCon.getObjectNode("skin") @ "\"");
echo("setObjectNode lid on neck: " @ EditCon.setObjectNode("lid", "neck") @ " " @ EditCon.getObjectNode("lid"));
echo("setObjectNode hat: " @ EditCon.setObjectNode("hat", "neck"));
echo("renameObject lid: " @ EditCon.renameObject("lid", "cap") @ " " @ EditCon.renameObject("cap", "box"));
echo("mesh types: " @ EditCon.getMeshType("box2") @ " " @ EditCon.setMeshType("box2", "billboardzaxis") @ " " @
     EditCon.getMeshType("box2") @ " " @ EditCon.setMeshType("box2", "billboard") @ " " @ EditCon.getMeshType("box2"));
echo("Billboard: " @ EditCon.setMeshType("box2", "Billboard") @ " " @ EditCon.getMeshType("box2"));
echo("missing mesh type: " @ EditCon.getMeshType("box4"));
echo("materials: " @ EditCon.getMeshMaterial("box8") @ " " @ EditCon.getMeshMaterial("box2"));
echo("setMeshMaterial: " @ EditCon.setMeshMaterial("box8", "metal.png") @ " " @ EditCon.getMeshMaterial("box8") @
     " " @ EditCon.setMeshMaterial("box2", "glass.png") @ " " @ EditCon.getMeshMaterial("box2"));
saved("setMeshMaterial");
echo("glass at " @ tsTestShapeField("temp:/steps/" @ $step @ ".dts", "materials.names.2") @ " with flags " @
     tsTestShapeField("temp:/steps/" @ $step @ ".dts", "materials.flags.2"));
echo("a cube of the bounds: " @ EditCon.addMesh("cube", "bounds", "crate8"));
saved("addMesh cube");
echo("crate bounds " @ tsTestShapeField("temp:/steps/" @ $step @ ".dts", "meshes.4.bounds") @ ", shape bounds " @
     tsTestShapeField("temp:/steps/" @ $step @ ".dts", "bounds"));
echo("a cube of six numbers: " @ EditCon.addMesh("cube", "2 2 2 0 0 5", "crate2"));
echo("a cube of four numbers: " @ EditCon.addMesh("cube", "2 2 2 1", "crate4"));
echo("Cube is a file name: " @ EditCon.addMesh("Cube", "bounds", "crate4"));
echo("a mesh of another shape: " @ EditCon.addMesh("temp:/other/other.dts", "gun4", "pistol8"));
echo("a mesh it lacks: " @ EditCon.addMesh("temp:/other/other.dts", "gun8", "pistol2"));
saved("addMesh");
echo("setMeshSize box2 to 4: " @ EditCon.setMeshSize("box2", 4) @ ", box meshes " @ EditCon.getMeshName("box", 0) @
     " " @ EditCon.getMeshName("box", 1));
echo("setMeshSize box2 again: " @ EditCon.setMeshSize("box2", 4));
saved("setMeshSize");
echo("removeMesh crate8: " @ EditCon.removeMesh("crate8") @ ", crate " @ EditCon.getMeshCount("crate"));
echo("removeMesh crate2: " @ EditCon.removeMesh("crate2") @ ", crate is gone: " @ EditCon.getMeshCount("crate"));
saved("removeMesh");
echo("removeObject pistol: " @ EditCon.removeObject("pistol") @ " " @ EditCon.removeObject("pistol"));
saved("removeObject");

// --- billboards
echo("addAutoBillboard at 8: " @ EditCon.addAutoBillboard(8, 4, 2, 0, 64, true, 0.5));
echo("addAutoBillboard at 4: " @ EditCon.addAutoBillboard(4, 4, 2, 0, 64, true, 0.5));
echo("addAutoBillboard at 1: " @ EditCon.addAutoBillboard(1, 4, 2, 0, 64, true, 0.5));
echo("addAutoBillboard at 1 again: " @ EditCon.addAutoBillboard(1, 4, 2, 0, 64, true, 0.5));
saved("addAutoBillboard");
EditCon.removeAutoBillboard(1);
EditCon.removeAutoBillboard(1);
saved("removeAutoBillboard");

// --- sequences
echo("sequences " @ EditCon.getSequenceCount() @ ": " @ EditCon.getSequenceName(0) @ " " @ EditCon.getSequenceName(1));
EditCon.getSequenceName(2);
echo("walk: source \"" @ EditCon.getSequenceSource("walk") @ "\", frames " @ EditCon.getSequenceFrameCount("walk") @
     ", priority " @ EditCon.getSequencePriority("walk") @ ", cyclic " @ EditCon.getSequenceCyclic("walk") @
     ", blend \"" @ EditCon.getSequenceBlend("walk") @ "\"");
echo("missing: " @ EditCon.getSequenceFrameCount("run") @ " " @ EditCon.getSequencePriority("run") @ " \"" @
     EditCon.getSequenceBlend("run") @ "\" \"" @ EditCon.getSequenceSource("run") @ "\"");
echo("setSequencePriority 2.9: " @ EditCon.setSequencePriority("walk", 2.9) @ " " @ EditCon.getSequencePriority("walk"));
echo("setSequenceCyclic: " @ EditCon.setSequenceCyclic("walk", false) @ " " @ EditCon.getSequenceCyclic("walk"));
echo("ground speed of walk: " @ EditCon.getSequenceGroundSpeed("walk"));
echo("setSequenceGroundSpeed wave: " @ EditCon.setSequenceGroundSpeed("wave", "0.5 0 0.25") @ " " @
     EditCon.getSequenceGroundSpeed("wave"));
saved("setSequenceGroundSpeed");
echo("setSequenceBlend walk: " @ EditCon.setSequenceBlend("walk", true, "wave", 2) @ " \"" @
     EditCon.getSequenceBlend("walk") @ "\"");
echo("reference frame 4: " @ EditCon.setSequenceBlend("wave", false, "wave", 4));
saved("setSequenceBlend");
echo("addSequence from another file, start 50: " @
     EditCon.addSequence("temp:/other/other.dts walk", "walk2", 50));
echo("walk2: source \"" @ EditCon.getSequenceSource("walk2") @ "\"");
echo("addSequence without a name: " @ EditCon.addSequence("walk", ""));
echo("addSequence keyframes 0 to 9: " @ EditCon.addSequence("walk", "walk10", 0, 9) @ " \"" @
     EditCon.getSequenceSource("walk10") @ "\"");
saved("addSequence");
echo("triggers " @ EditCon.getTriggerCount("walk10") @ ", addTrigger: " @ EditCon.addTrigger("walk10", 5, 3) @ " " @
     EditCon.addTrigger("walk10", 5, -3) @ " " @ EditCon.addTrigger("walk10", 2, 0));
echo("triggers " @ EditCon.getTriggerCount("walk10") @ ": " @ EditCon.getTrigger("walk10", 0) @ ", " @
     EditCon.getTrigger("walk10", 1) @ ", " @ EditCon.getTrigger("walk10", 2) @ ", " @ EditCon.getTrigger("walk10", 3) @
     ", " @ EditCon.getTrigger("walk10", 4));
EditCon.getTrigger("walk10", 5);
echo("removeTrigger: " @ EditCon.removeTrigger("walk10", 5, -3) @ " " @ EditCon.removeTrigger("walk10", 5, -3));
saved("addTrigger");
echo("renameSequence: " @ EditCon.renameSequence("walk10", "stroll") @ " " @ EditCon.renameSequence("stroll", "walk") @
     " " @ EditCon.renameSequence("run", "jog"));
echo("removeSequence walk2: " @ EditCon.removeSequence("walk2") @ " " @ EditCon.removeSequence("walk2") @
     ", stroll's source \"" @ EditCon.getSequenceSource("stroll") @ "\"");
saved("removeSequence");

// --- a mesh without primitives uses no material
new TSShapeConstructor(BareCon) { baseShape = "temp:/bare/bare.dts"; };
tsTestLoadShape("temp:/bare/bare.dts");
echo("material of a mesh without primitives: \"" @ BareCon.getMeshMaterial("lid8") @ "\"");
echo("done");
