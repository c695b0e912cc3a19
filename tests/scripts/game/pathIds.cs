// A path has no id until the mission's paths are compiled; then each takes the next id of the server's
// path manager, in the mission's order.
new SimGroup(MissionGroup)
{
   new Path(Harbour) { new Marker() { position = "0 0 0"; }; new Marker() { position = "10 0 0"; }; };
   new SimGroup(Inner) { new Path(Quay) { new Marker() { position = "0 5 0"; }; }; };
};
echo("before: " @ Harbour.getPathId() SPC Quay.getPathId());
pathOnMissionLoadDone();
echo("after: " @ Harbour.getPathId() SPC Quay.getPathId());
clearServerPaths();
MissionGroup.delete();
