// A game connection's script methods before it connects: nothing to control, view or play, the chase
// ring made once, and the one function without an object.
echo("server connection: " @ GameConnection::getServerConnection());
%c = new GameConnection(Lonely);
echo("setControlObject(none): " @ Lonely.setControlObject(NoSuchObject));
echo("getControlObject: " @ Lonely.getControlObject());
echo("setCameraObject(none): " @ Lonely.setCameraObject(NoSuchObject));
echo("getCameraObject: " @ Lonely.getCameraObject());
echo("getControlCameraFov: " @ Lonely.getControlCameraFov());
echo("play2D(none): " @ Lonely.play2D(NoSuchProfile));
echo("play3D(none): " @ Lonely.play3D(NoSuchProfile, "0 0 0"));
echo("isFirstPerson: " @ Lonely.isFirstPerson());
echo("isAIControlled: " @ Lonely.isAIControlled());
echo("chaseCam(3): " @ Lonely.chaseCam(3) SPC Lonely.chaseCam(3) SPC Lonely.chaseCam(0));
echo("isDemoPlaying: " @ Lonely.isDemoPlaying() @ ", isDemoRecording: " @ Lonely.isDemoRecording());
Lonely.setConnectArgs(1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18);
Lonely.setJoinPassword("never printed");
Lonely.delete("gone");
echo("deleted: " @ isObject(Lonely));
