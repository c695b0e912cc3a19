// The keys and the mouse: W A S D move, the mouse looks, space jumps, the left button fires, T opens the
// chat line, Return sends it and Escape closes it, F skips the fly-by and Q quits.

new ActionMap(MoveMap);

$Pref::Input::MouseSpeed = 0.004;

function moveForward(%on) { $mvForwardAction = %on; }
function moveBackward(%on) { $mvBackwardAction = %on; }
function moveLeft(%on) { $mvLeftAction = %on; }
function moveRight(%on) { $mvRightAction = %on; }
function yaw(%delta) { $mvYaw += %delta * $Pref::Input::MouseSpeed; }
function pitch(%delta) { $mvPitch += %delta * $Pref::Input::MouseSpeed; }
function jump(%on) { $mvTriggerCount2++; }
function fire(%on) { $mvTriggerCount0++; }
function skipFlyBy(%on) { if (%on) commandToServer('SkipFlyBy'); }
function chatKey(%on) { if (%on) openChat(); }
function quitKey(%on) { if (%on) quit(); }

MoveMap.bind(keyboard, "w", moveForward);
MoveMap.bind(keyboard, "s", moveBackward);
MoveMap.bind(keyboard, "a", moveLeft);
MoveMap.bind(keyboard, "d", moveRight);
MoveMap.bind(keyboard, "space", jump);
MoveMap.bind(keyboard, "t", chatKey);
MoveMap.bind(keyboard, "f", skipFlyBy);
MoveMap.bind(keyboard, "q", quitKey);
MoveMap.bind(mouse, "xaxis", yaw);
MoveMap.bind(mouse, "yaxis", pitch);
MoveMap.bind(mouse, "button0", fire);
