// SFXSystem: the sound system (devices, sources, streams and the listener). The main loop starts it at
// start-up, updates it from each frame's client step and destroys it at shutdown. Until the sound system
// is built no instance exists: the start creates none and the rest has nothing to do.
#pragma once

class SFXSystem
{
public:
   /// Registers the ".wav" and ".ogg" stream factories and creates the system.
   static void init();
   /// Unregisters both factories, deletes the system and shuts its "SFX" thread pool down.
   static void destroy();
   /// The system, or null while there is none.
   static SFXSystem* getSingleton();

   /// The per-frame update, after the listener has been placed.
   void _update();
};
