// The terrain's script functions: heights and blocks under world points, and saving a block's file.
#include "console/console.h"
#include "sceneGraph/sceneContainer.h"
#include "terrain/terrData.h"

#include <vector>

namespace
{
   /// How far below a point the search for a terrain reaches.
   constexpr F32 SearchDepth = 10000.0f;

   // Callback for findObjectList. The key is the address of the vector that findTerrainBelowPoint
   // passes in, and because a void pointer carries no type, the cast here has to name exactly that
   // vector type.
   void collectTerrain(SceneObject* object, void* key)
   {
      // The search already filters by type mask, but the cast still decides: an object that is no
      // TerrainBlock is left out of the list.
      if (TerrainBlock* block = dynamic_cast<TerrainBlock*>(object))
         static_cast<std::vector<TerrainBlock*>*>(key)->push_back(block);
   }

   /// A point from "x y z" in one argument or from three arguments; false for any other count.
   bool readPoint3(S32 argc, const char** argv, Point3F* point)
   {
      // The zeros stay for numbers the string does not hold: the single argument "5 6" gives (5,
      // 6, 0) and still counts as a point.
      point->set(0.0f, 0.0f, 0.0f);
      if (argc == 2)
         dSscanf(argv[1], "%f %f %f", &point->x, &point->y, &point->z);
      else if (argc == 4)
         point->set(dAtof(argv[1]), dAtof(argv[2]), dAtof(argv[3]));
      else
         return false;
      return true;
   }

   /// The height of the server terrain under the point, in the block's space; 0 without one.
   F32 heightBelow(const Point3F& point)
   {
      TerrainBlock* block = findTerrainBelowPoint(point);
      if (!block || block->isClientObject())
         return 0.0f;
      // The search works on world points, but getHeight wants block space. With the block at (100,
      // 50, 10), the world point (130, 70) is looked up at (30, 20).
      const Point3F position = block->getTransform().getPosition();
      F32 height = 0.0f;
      // This can fail although a block was found, because the search counts holes as solid and
      // getHeight does not. Over a hole the result is therefore 0.
      if (!block->getHeight(Point2F(point.x - position.x, point.y - position.y), &height))
         return 0.0f;
      return height;
   }
}

TerrainBlock* findTerrainBelowPoint(const Point3F& point)
{
   std::vector<TerrainBlock*> blocks;
   gServerContainer.findObjectList(TerrainObjectType, collectTerrain, &blocks);
   TerrainBlock* nearest = nullptr;
   // A hit's t is its fraction of the way down the segment, so the smallest t is the highest
   // surface below the point. From z = 5000, a surface at z = 100 gives t = 0.49. The comparison
   // is strict, so of two equal hits the earlier block stays.
   F32 nearestT = 1.0f;
   for (TerrainBlock* block : blocks)
   {
      // Each block needs fresh copies, since mulP moves both points into that block's own space in
      // place.
      Point3F start = point, end = point - Point3F(0.0f, 0.0f, SearchDepth);
      block->getWorldTransform().mulP(start);
      block->getWorldTransform().mulP(end);
      RayInfo info;
      if (block->castRayInObjectSpace(start, end, &info, true) && info.t < nearestT)
      {
         nearestT = info.t;
         nearest = block;
      }
   }
   return nearest;
}

ConsoleFunction(getTerrainHeight, F32, 2, 3,
                "(Point2 pos) - gets the terrain height at the specified position.@param pos The world space point, "
                "minus the z (height) value\n Can be formatted as either (\"x y\") or (x,y)\n@return Returns the "
                "terrain height at the given point as an F32 value.\n")
{
   Point2F position(0.0f, 0.0f);
   if (argc == 2)
      dSscanf(argv[1], "%f %f", &position.x, &position.y);
   else
      position.set(dAtof(argv[1]), dAtof(argv[2]));
   // From z = 5000 the search covers heights down to -5000; a surface above 5000 is not found, and
   // the result is then 0.
   return heightBelow(Point3F(position.x, position.y, 5000.0f));
}

ConsoleFunction(getTerrainHeightBelowPosition, F32, 2, 4,
                "(Point3F pos) - gets the terrain height at the specified position.@param pos The world space point. "
                "Can be formatted as either (\"x y z\") or (x,y,z)\n@note This function is useful if you simply want "
                "to grab the terrain height underneath an object.\n@return Returns the terrain height at the given "
                "point as an F32 value.\n")
{
   Point3F position;
   // The registration lets two to four arguments through, so a call with two coordinates gets this
   // far and is turned away by readPoint3.
   if (!readPoint3(argc, argv, &position))
   {
      Con::printf("getTerrainHeightBelowPosition(Point3F): Invalid argument count! Valid arguments are either \"x y "
                  "z\" or x,y,z\n");
      return 0.0f;
   }
   return heightBelow(position);
}

ConsoleFunction(getTerrainUnderWorldPoint, S32, 2, 4,
                "(Point3F x/y/z) Gets the terrain block that is located under the given world point.\n@param x/y/z "
                "The world coordinates (floating point values) you wish to query at. These can be formatted as either "
                "a string (\"x y z\") or separately as (x, y, z)\n@return Returns the ID of the requested terrain "
                "block (0 if not found).\n\n")
{
   Point3F position;
   if (!readPoint3(argc, argv, &position))
   {
      Con::printf("getTerrainUnderWorldPoint(Point3F): Invalid argument count! Valid arguments are either \"x y z\" "
                  "or x,y,z\n");
      return 0;
   }
   TerrainBlock* block = findTerrainBelowPoint(position);
   return block ? S32(block->getId()) : 0;
}

ConsoleMethod(TerrainBlock, save, bool, 3, 3,
              "(string fileName) - saves the terrain block's terrain file to the specified file name.")
{
   return object->saveDataFile(argv[2]);
}
