// Lightning bolts: jagged camera-facing ribbons from the sky to the ground with random branches, built on
// clients for drawing only. Every draw comes from the engine's global generator and the direction generator.
#pragma once

#include "math/mPoint3.h"
#include "platform/types.h"

#include <vector>

/// A random polyline from startPoint to endPoint of up to MaxNodes nodes, each bending at most maxAngle
/// degrees away from the line to the end.
struct BoltNodeList
{
   static constexpr U32 MaxNodes = 10;

   struct Node
   {
      Point3F point;
      Point3F dir; ///< unit direction from the node towards endPoint
   };

   Node nodes[MaxNodes] = {};
   Point3F startPoint;
   Point3F endPoint;
   U32 numNodes = 0;
   F32 maxAngle = 0.0f;

   /// Fills nodes; a count below 2 is taken as 2 and one above MaxNodes as MaxNodes.
   void generate();
};

/// One bolt with its minor nodes (rebuilt each frame while it is not fading) and its branches.
struct LightningBolt
{
   BoltNodeList majorNodes;
   std::vector<BoltNodeList> minorNodes;
   std::vector<LightningBolt> splits; ///< every generation of branches, in creation order

   F32 fadeTime = 1.0f;
   F32 elapsedTime = 0.0f;
   F32 lifetime = 0.0f;
   bool isFading = false;
   F32 percentFade = 0.0f;
   bool startRender = false;
   F32 startTime = 0.0f;
   F32 width = 0.1f;
   Point3F startPoint;
   Point3F endPoint;

   U32 numMajorNodes = 0;
   F32 maxMajorAngle = 0.0f;
   U32 numMinorNodes = 0;
   F32 maxMinorAngle = 0.0f;

   /// Builds the major nodes and then the minor nodes between them.
   void generate();
   /// Rebuilds the minor lists between the major nodes.
   void generateMinorNodes();
   /// Gives each major segment a branch with probability 0.3 (four generations deep).
   void createSplits();
   /// Advances the delay, the full-colour life and the fade.
   void update(F32 dt);
   /// Draws the ribbon facing the camera as one triangle strip, then the branches.
   void render(const Point3F& camPos);

   /// Vertices render emits for this bolt alone.
   U32 stripVertexCount() const;

private:
   void createSplit(const Point3F& start, const Point3F& end, U32 depth, F32 splitWidth);
};
