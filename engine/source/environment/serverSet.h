// The named sets the editors find the server's spline objects in ("ServerRiverSet", "ServerMeshRoadSet"):
// made, registered and added to the root group on first use.
#pragma once

class SimSet;

/// The set of that name, made on first use; null when a set of that name cannot be registered.
SimSet* findOrMakeServerSet(const char* name);
