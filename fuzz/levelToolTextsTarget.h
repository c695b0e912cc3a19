// Fuzz entry point for the texts the level tools read from script: any bytes as a mission-area text
// ("x y w h"), a terrain-preview value ("root_x root_y origin_x origin_y") and decal details
// ("px py pz tx ty tz s").
//
// Besides not crashing: the area a text gives reads back the same from the area's own text; the preview's
// text of what a text gave reads back into the same text; decal details of seven finite numbers read back
// the same from their own text.
#pragma once

#include "V3D/missionArea.h"
#include "terrain/terrData.h"
#include "worldEditor/guiDecalEditorCtrl.h"
#include "worldEditor/guiTerrPreviewCtrl.h"
#include "worldEditor/missionAreaEditor.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

namespace leveltooltextsfuzz
{
   inline bool areaRoundTrips(const char* text)
   {
      const RectI area = MissionAreaEditor::areaOfText(text);
      const std::string written = MissionAreaEditor::textOfArea(area);
      return MissionAreaEditor::areaOfText(written.c_str()) == area;
   }

   inline bool previewRoundTrips(const char* text)
   {
      Point2F root(0, 0), origin(0, 0);
      GuiTerrPreviewCtrl::valueOfText(text, root, origin);
      const std::string written = GuiTerrPreviewCtrl::textOfPoints({root, origin}, 64);
      Point2F root2(0, 0), origin2(0, 0);
      GuiTerrPreviewCtrl::valueOfText(written.c_str(), root2, origin2);
      return GuiTerrPreviewCtrl::textOfPoints({root2, origin2}, 64) == written;
   }

   inline bool decalDetailsRoundTrip(const char* text)
   {
      Point3F position, tangent;
      F32 size;
      if (!GuiDecalEditorCtrl::detailsOfText(text, position, tangent, size))
         return true;
      const F32 values[7] = {position.x, position.y, position.z, tangent.x, tangent.y, tangent.z, size};
      for (F32 v : values)
         if (!std::isfinite(v))
            return true;
      char written[256];
      std::snprintf(written, sizeof written, "%.9g %.9g %.9g %.9g %.9g %.9g %.9g", values[0], values[1], values[2],
                    values[3], values[4], values[5], values[6]);
      Point3F position2, tangent2;
      F32 size2;
      return GuiDecalEditorCtrl::detailsOfText(written, position2, tangent2, size2) && position2 == position &&
             tangent2 == tangent && size2 == size;
   }
}

/// Returns 0, or 1 when a reader broke one of its promises.
inline int fuzzLevelToolTextsTarget(const uint8_t* data, size_t size)
{
   if (size > 4096)
      return 0;
   // A console text ends at its first NUL.
   const std::string text(reinterpret_cast<const char*>(data), size);
   const char* value = text.c_str();
   if (!leveltooltextsfuzz::areaRoundTrips(value))
      return 1;
   if (!leveltooltextsfuzz::previewRoundTrips(value))
      return 1;
   if (!leveltooltextsfuzz::decalDetailsRoundTrip(value))
      return 1;
   return 0;
}
