// Paths: groups of markers compiled into the server's path manager.
#include "sceneGraph/simPath.h"

#include "console/consoleTypes.h"
#include "sceneGraph/marker.h"
#include "sceneGraph/pathManager.h"

#include <algorithm>

namespace SimPath
{
   IMPLEMENT_CONOBJECT(Path);

   Path::Path() = default;

   void Path::initPersistFields()
   {
      // Scripts and saved objects set mIsLooping through this field; it stays true when nothing
      // sets it.
      addField("isLooping", TypeBool, Offset(mIsLooping, Path));
      Parent::initPersistFields();
   }

   void Path::addObject(SimObject* object)
   {
      // The parent call comes first, because updatePath walks the member list and would otherwise
      // miss the new marker.
      Parent::addObject(object);
      // While there is no id, nothing is compiled, so a group can be filled marker by marker
      // without a compile for each.
      if (mPathId != NoPathId && dynamic_cast<Marker*>(object))
         updatePath();
   }

   void Path::removeObject(SimObject* object)
   {
      // The object leaves the list before the compile, so its point is no longer among those
      // handed to the manager.
      Parent::removeObject(object);
      if (mPathId != NoPathId && dynamic_cast<Marker*>(object))
         updatePath();
   }

   void Path::sortMarkers()
   {
      MutexHandle lock(mMutex);
      SimObjectList::Members members = mObjectList.members();
      // Stable, so that members of equal rank keep the order they had.
      std::stable_sort(members.begin(), members.end(), [](SimObject* a, SimObject* b) {
         const Marker* markerA = dynamic_cast<Marker*>(a);
         const Marker* markerB = dynamic_cast<Marker*>(b);
         // Two non-markers compare as equal and a marker never precedes a non-marker, which gives
         // stable_sort the strict ordering it requires.
         if (!markerA || !markerB)
            return !markerA && markerB;
         return markerA->mSeqNum < markerB->mSeqNum;
      });
      mObjectList.assign(members);
   }

   void Path::updatePath()
   {
      if (!gServerPathManager)
         return;
      // The id is taken once and kept, so later compiles replace the points of the same path.
      if (mPathId == NoPathId)
         mPathId = S32(gServerPathManager->allocatePathId());
      sortMarkers();

      // The four lists run in parallel: entry i of each belongs to the same marker, so every
      // marker must push to all four.
      Vector<Point3F> positions;
      Vector<QuatF> rotations;
      Vector<U32> times;
      Vector<U32> smoothing;
      for (SimObject* member : *this)
      {
         Marker* marker = dynamic_cast<Marker*>(member);
         if (!marker)
            continue;
         const MatrixF& transform = marker->getTransform();
         positions.push_back(transform.getPosition());
         rotations.push_back(QuatF(transform));
         times.push_back(U32(marker->mMSToNext));
         smoothing.push_back(marker->mSmoothingType);
      }
      gServerPathManager->updatePath(U32(mPathId), positions, rotations, times, smoothing);
   }
}
