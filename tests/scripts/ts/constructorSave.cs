// A shape constructor saved as script: an onLoad function replaying the recorded edits (each argument a
// script string, whatever it holds) and a singleton block with the fields, lines ending in CR LF. The saved
// script, run in a fresh engine beside the shape, makes the same shape.
function hide(%text)
{
   return strreplace(%text, $Test::tempDir, "<temp>");
}

tsTestWriteShape("edit", "temp:/save/edit.dts");
tsTestWriteSequenceFile("arm", 26, "temp:/save/arm.dsq", "{\"sequences.0.name\": \"salute\"}");

echo("--- the save rules");
new TSShapeConstructor(SaveCon)
{
   baseShape = "temp:/save/edit.dts";
   upAxis = "Z_AXIS";
   unit = 0.5;
   neverImport = "bip*\tdummy";
   sequence = "temp:/save/arm.dsq pointing";
   sequence0 = "temp:/save/unused.dsq";
};
tsTestLoadShape("temp:/save/edit.dts");
echo("pointing added: " @ SaveCon.getSequenceIndex("pointing") @ ", salute " @ SaveCon.getSequenceIndex("salute"));
SaveCon.addNode("x\"); quit(); (\"", "root", "1 2 3");
SaveCon.setNodeTransform("neck");
SaveCon.setSequenceCyclic("walk", false);
SaveCon.renameNode("tail", "__deleted_tail");
SaveCon.renameSequence("wave", "__DELETED_wave");
SaveCon.addSequence("walk", "__backup__walk_1");
SaveCon.addSequence("walk", "__Backup__walk_2");
SaveCon.setSequencePriority("walk", 3);
SaveCon.save("temp:/save/edit.cs");
tsTestPrintFile("temp:/save/edit.cs");
echo("the shape still has " @ SaveCon.getSequenceCount() @ " sequences and its node " @
     SaveCon.getNodeName(SaveCon.getNodeIndex("__deleted_tail")));

echo("--- a backup made by the last edit cancels with it");
tsTestWriteShape("edit", "temp:/backup/edit.dts");
new TSShapeConstructor(BackupCon) { baseShape = "temp:/backup/edit.dts"; };
tsTestLoadShape("temp:/backup/edit.dts");
BackupCon.setSequenceCyclic("walk", false);
BackupCon.addSequence("walk", "__BACKUP__walk");
BackupCon.save("temp:/backup/edit.cs");
tsTestPrintFile("temp:/backup/edit.cs", "%this.");

echo("--- only selected objects");
SaveCon.save("temp:/save/selected.cs", true);
tsTestPrintFile("temp:/save/selected.cs");
SaveCon.setIsSelected(true);
SaveCon.save("temp:/save/selected.cs", true);
tsTestPrintFile("temp:/save/selected.cs", "singleton");

echo("--- nothing recorded");
new TSShapeConstructor(IdleCon) { baseShape = "temp:/idle.dts"; };
IdleCon.save("temp:/idle.cs");
tsTestPrintFile("temp:/idle.cs");

echo("--- replayed in a fresh engine");
tsTestWriteShape("edit", "temp:/replay/edit.dts");
new TSShapeConstructor(ReplayCon)
{
   baseShape = $Test::tempDir @ "/replay/edit.dts";
   sequence = $Test::tempDir @ "/save/arm.dsq pointing";
};
tsTestLoadShape($Test::tempDir @ "/replay/edit.dts");
ReplayCon.addNode("x\"); quit(); (\"", "root", "1 2 3 0 0 1 0.5");
ReplayCon.addNode("back\\slash\nline", "x\"); quit(); (\"");
ReplayCon.setNodeTransform("neck", "0.5 0 0 1 0 0 1.5");
ReplayCon.setNodeParent("lhip", "elbow");
ReplayCon.renameNode("tail", "stub");
ReplayCon.removeNode("rknee");
ReplayCon.setSequenceCyclic("walk", false);
ReplayCon.setSequencePriority("wave", 7.5);
ReplayCon.setSequenceBlend("walk", true, "wave", 1);
ReplayCon.setSequenceGroundSpeed("walk", "0 0.5 0", "0 0 0.1");
ReplayCon.addSequence("walk", "walk10", 0, 9);
ReplayCon.removeSequence("pointing");
ReplayCon.renameSequence("wave", "greet");
ReplayCon.addTrigger("walk10", 5, 3);
ReplayCon.removeTrigger("walk", 5, 1);
ReplayCon.saveShape("temp:/replay/edited.dts");
echo("edited: " @ tsTestCheckShape("temp:/replay/edited.dts"));
echo("odd names kept: " @ tsTestShapeField("temp:/replay/edited.dts", "names"));
ReplayCon.save("temp:/replay/edit.cs");
tsTestPrintFile("temp:/replay/edit.cs", "%this.");
echo("fresh engine: " @ tsTestRunFreshEngine(
   "tsTestLoadShape(\"" @ $Test::tempDir @ "/replay/edit.dts\");\n" @
   "ReplayCon.saveShape(\"" @ $Test::tempDir @ "/replay/replayed.dts\");\n"));
echo("replayed: " @ tsTestCompareShapes("temp:/replay/edited.dts", "temp:/replay/replayed.dts"));
echo("done");
