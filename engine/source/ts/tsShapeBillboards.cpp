// The imposters of a shape's billboard details, made when its first instance with materials is.
#include "ts/tsShape.h"

#include "console/console.h"
#include "sceneGraph/renderInstance/renderImposterMgr.h"
#include "ts/tsLastDetail.h"

void TSShape::setupBillboardDetails(const String& cachePath)
{
   if (!detailImposters.empty())
      return;
   for (U32 i = 0; i < details.size(); ++i)
   {
      const Detail& detail = details[i];
      if (detail.subshape >= 0)
         continue;
      while (detailImposters.size() <= i)
         detailImposters.push_back(nullptr);
      // The settings come from the file: a view count the shaders cannot address, or no view size, would
      // draw the wrong views or divide by zero.
      if (detail.imposterEquatorSteps < 0 || detail.imposterPolarSteps < 0 ||
          !TSLastDetail::checkSettings(cachePath, U32(detail.imposterEquatorSteps), U32(detail.imposterPolarSteps),
                                       detail.imposterIncludePoles != 0, detail.imposterDimension,
                                       RenderImposterMgr::MaxImposterUVs))
      {
         if (detail.imposterEquatorSteps < 0 || detail.imposterPolarSteps < 0)
            Con::warnf("TSLastDetail: the billboard detail of '%s' has a negative step count; it gets no imposter",
                       cachePath.utf8());
         continue;
      }
      TSLastDetail* imposter = new TSLastDetail(this, cachePath, U32(detail.imposterEquatorSteps),
                                                U32(detail.imposterPolarSteps), detail.imposterPolarAngle,
                                                detail.imposterIncludePoles != 0, detail.imposterDetailLevel,
                                                detail.imposterDimension);
      detailImposters[i] = imposter;
      imposter->update(false);
   }
}
