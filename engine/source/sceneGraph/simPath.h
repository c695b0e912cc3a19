// Path: a group of markers that compiles into one path of the server's path manager. The path gets its id
// the first time it is compiled; from then on adding or removing a marker compiles it again.
#pragma once

#include "console/objects/simSet.h"

namespace SimPath
{
   class Path : public SimGroup
   {
      typedef SimGroup Parent;

   public:
      static constexpr S32 NoPathId = -1;

      Path();

      void addObject(SimObject* object) override;
      void removeObject(SimObject* object) override;

      /// Orders the members (the non-markers first, then the markers by sequence number) without compiling.
      void sortMarkers();
      /// Takes an id from the server manager when there is none, orders the members and hands the markers'
      /// points to the manager. Nothing without a server manager.
      void updatePath();

      S32 getPathId() const { return mPathId; }
      bool isLooping() const { return mIsLooping; }

      static void initPersistFields();

      DECLARE_CONOBJECT(Path);

   private:
      S32 mPathId = NoPathId;
      bool mIsLooping = true;
   };
}
