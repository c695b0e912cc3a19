// The edits a shape constructor records, and how an edit folds into the one recorded just before it.
// Each case starts from an empty list and shows the commands a save writes.
tsTestWriteShape("edit", "temp:/edit/edit.dts");
new TSShapeConstructor(ChangeCon) { baseShape = "temp:/edit/edit.dts"; };
tsTestLoadShape("temp:/edit/edit.dts");

function startCase(%name)
{
   echo("--- " @ %name);
   ChangeCon.popChangeCommands(-1);
}

function showCommands()
{
   ChangeCon.save("temp:/commands.cs");
   tsTestPrintFile("temp:/commands.cs", "%this.");
}

startCase("renames a to b to c keep one command");
ChangeCon.renameNode("tail", "b");
ChangeCon.renameNode("b", "c");
showCommands();
echo("--- and a rename back to the first name keeps none");
ChangeCon.renameNode("c", "tail");
showCommands();
startCase("a rename to the same name is no edit");
ChangeCon.renameNode("tail", "tail");
ChangeCon.renameSequence("walk", "walk");
showCommands();
startCase("sequence renames fold the same way");
ChangeCon.renameSequence("walk", "stroll");
ChangeCon.renameSequence("stroll", "amble");
showCommands();
ChangeCon.renameSequence("amble", "walk");

startCase("an added node removed right away leaves nothing");
ChangeCon.addNode("n", "root");
ChangeCon.removeNode("n");
showCommands();
startCase("but only right away");
ChangeCon.addNode("n", "root");
ChangeCon.setNodeTransform("n", "1 2 3");
ChangeCon.removeNode("n");
showCommands();

startCase("two transforms of one node keep the later");
ChangeCon.setNodeTransform("neck");
ChangeCon.SETNODETRANSFORM("Neck", "1 2 3 0 0 1 0.5", true);
showCommands();
startCase("of two nodes, both");
ChangeCon.setNodeTransform("neck", "1 2 3");
ChangeCon.setNodeTransform("head", "4 5 6");
showCommands();
startCase("parents, priorities and ground speeds fold the same way");
ChangeCon.setNodeParent("tail", "spine");
ChangeCon.setNodeParent("tail", "root");
ChangeCon.setSequencePriority("walk", 3);
ChangeCon.setSequencePriority("walk", 4);
ChangeCon.setSequenceGroundSpeed("walk", "1 0 0", "0 0 1");
ChangeCon.setSequenceGroundSpeed("walk", "2 0 0");
showCommands();

startCase("a cyclic flag set back removes the first command");
ChangeCon.setSequenceCyclic("walk", false);
ChangeCon.setSequenceCyclic("walk", true);
showCommands();
startCase("unless something came between");
ChangeCon.setSequenceCyclic("walk", false);
ChangeCon.setSequencePriority("walk", 1);
ChangeCon.setSequenceCyclic("walk", true);
showCommands();
startCase("setting the flag it has is no edit");
ChangeCon.setSequenceCyclic("walk", "1");
showCommands();
startCase("a blend undone with the same reference removes the first command");
ChangeCon.setSequenceBlend("walk", true, "wave", 1);
ChangeCon.setSequenceBlend("walk", false, "wave", 1);
showCommands();
startCase("with another reference both stay");
ChangeCon.setSequenceBlend("walk", true, "wave", 1);
ChangeCon.setSequenceBlend("walk", false, "wave", 2);
showCommands();

startCase("an added sequence removed right away leaves nothing");
ChangeCon.addSequence("walk", "copy");
ChangeCon.removeSequence("copy");
showCommands();
startCase("triggers added and removed cancel either way");
ChangeCon.addTrigger("walk", 7, 2);
ChangeCon.removeTrigger("walk", 7, 2);
ChangeCon.removeTrigger("walk", 5, 1);
ChangeCon.addTrigger("walk", 5, 1);
showCommands();
startCase("but not another trigger");
ChangeCon.addTrigger("walk", 7, 2);
ChangeCon.removeTrigger("walk", 5, 1);
showCommands();

startCase("the editor's proxy is never recorded");
ChangeCon.addNode("__proxy__", "root");
ChangeCon.removeNode("__PROXY__");
ChangeCon.addSequence("walk", "__proxy__");
ChangeCon.setSequencePriority("__proxy__", 2);
showCommands();
startCase("failed edits and other methods are not recorded");
ChangeCon.removeNode("nose");
ChangeCon.setSequenceCyclic("run", true);
ChangeCon.setObjectNode("box", "neck");
ChangeCon.setMeshType("box2", "billboard");
ChangeCon.addAutoBillboard(1, 4, 2, 0, 64, true, 0.5);
showCommands();

startCase("popChangeCommands takes the last ones, and all of them past the end");
ChangeCon.setSequencePriority("walk", 1);
ChangeCon.setNodeTransform("neck");
ChangeCon.addTrigger("wave", 1, 1);
ChangeCon.popChangeCommands(1);
showCommands();
ChangeCon.popChangeCommands(5);
echo("after popping 5:");
showCommands();
ChangeCon.setSequencePriority("walk", 2);
ChangeCon.popChangeCommands(-3);
echo("after popping -3:");
showCommands();
ChangeCon.setSequencePriority("walk", 3);
ChangeCon.popChangeCommands(0);
echo("after popping 0:");
showCommands();
echo("done");
