// The world editor's state that the rest of the engine reads: whether a mission is being edited. The edit
// manager sets the flag when it enables every object for editing and clears it when it disables them;
// objects that are only shown to the editor (markers, triggers, zones) look at it when they are added.
#pragma once

/// True while the world editor is enabled; false at start.
extern bool gEditingMission;
