// PathManager: the compiled paths of a level, indexed by path id. The server's manager holds what its
// Path groups compiled from their markers and sends every change to the connections that have had the
// paths; the client's keeps what arrived, for the objects that move along a path by its id, and records
// its paths in a demo's start block. Main thread only.
#pragma once

#include "core/util/tVector.h"
#include "math/mPoint3.h"
#include "math/mQuat.h"

class BitStream;
class NetConnection;
class Stream;

class PathManager
{
public:
   /// One path: its points in sequence order and the time they take.
   struct PathEntry
   {
      U32 totalTime = 0; ///< every point's time to the next, added up (ms)
      Vector<Point3F> positions;
      Vector<QuatF> rotations;
      Vector<U32> smoothingType;
      Vector<U32> msToNext;
   };

   explicit PathManager(bool isServer);
   ~PathManager();
   PathManager(const PathManager&) = delete;
   PathManager& operator=(const PathManager&) = delete;

   bool isServer() const { return mIsServer; }
   U32 getPathCount() const { return mPaths.size(); }
   /// Null for an id the manager does not have.
   const PathEntry* getPath(U32 id) const { return id < mPaths.size() ? mPaths[id] : nullptr; }

   /// Appends an empty path and answers its id.
   U32 allocatePathId();
   /// Replaces the path's points and sends it on; an id the manager no longer has is ignored.
   void updatePath(U32 id, const Vector<Point3F>& positions, const Vector<QuatF>& rotations,
                   const Vector<U32>& msToNext, const Vector<U32>& smoothingTypes);
   /// Sends the path to every client connection that has had the paths.
   void transmitPath(U32 id);
   /// Sends every path to the connection, the first event telling it to drop what it had.
   void transmitPaths(NetConnection* connection);
   /// 0 for an unknown id.
   U32 getPathTotalTime(U32 id) const;
   /// The bits a time within the path needs: 1 for a total of 0, else its highest set bit's place + 1.
   U32 getPathTimeBits(U32 id) const;
   /// Deletes every path; ids start at 0 again.
   void clearPaths();

   /// The demo start block's part: the path count, then per path its total time, point count, and per
   /// point the position and the time to the next (32-bit little-endian values). Rotations and smoothing
   /// types are not recorded. Both answer whether every value went through; a read that fails (cut short,
   /// or a count the stream cannot hold) leaves no paths.
   bool writeDemoState(Stream* stream) const;
   bool readDemoState(Stream* stream);

   /// Game start-up and shutdown: the two process-wide managers, and the connection hooks that reach them.
   static void createPathManagers();
   static void destroyPathManagers();

private:
   friend class PathManagerEvent;
   /// Places a received path: appended when the id is the next one, replaced when it is known.
   bool receivePath(U32 id, const PathEntry& entry);

   Vector<PathEntry*> mPaths;
   bool mIsServer;
};

extern PathManager* gClientPathManager;
extern PathManager* gServerPathManager;
