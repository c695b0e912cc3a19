// Fuzz entry point for the node texts the road editors read from script ("px py pz", the value of
// setNodePosition and setNodeNormal): any bytes, up to the first NUL, as one text.
//
// Besides not crashing: a text that reads as a point writes back (as getNodePosition prints it) to a text
// that reads again, and one write settles the six-decimal form, so the second write equals the first;
// a written text is never cut short.
#pragma once

#include "worldEditor/roadEditorDrawing.h"

#include <cstddef>
#include <cstdint>
#include <string>

/// Returns 0, or 1 when the node text parse or print broke one of its promises.
inline int fuzzRoadEditorTextsTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   const std::string text(reinterpret_cast<const char*>(data), size);
   Point3F point;
   if (!RoadEditor::parsePoint(text.c_str(), point))
      return 0;
   const std::string written = RoadEditor::formatPoint(point);
   Point3F again;
   if (!RoadEditor::parsePoint(written.c_str(), again))
      return 1;
   return RoadEditor::formatPoint(again) == written ? 0 : 1;
}
