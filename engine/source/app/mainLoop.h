// StandardMainLoop: the engine's start-up, per-frame and shutdown sequence, run by the host interface.
// So far it holds the restart request, which a host that restarts the engine may read.
#pragma once

class StandardMainLoop
{
public:
   static void setRestart(bool restart);
   static bool requiresRestart();
};
