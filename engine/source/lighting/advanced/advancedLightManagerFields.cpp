// The per-light persistent fields of the advanced light manager: a light object's shadow-map settings
// (group "Advanced Lighting") and lightmap settings (group "Advanced Lighting Lightmap"), read from and
// written to the extensions of the object's light rather than to the object itself.
#include "lighting/advanced/advancedLightManager.h"

#include "console/consoleTypes.h"
#include "lighting/iSceneLight.h"
#include "lighting/lightInfo.h"
#include "lighting/lightMapParams.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "math/mathTypes.h"

#include <type_traits>

namespace
{
   /// The console reads a field's storage before it asks the getter, but these fields keep none in the
   /// object. A flag points at the object's enabled flag, a byte that always holds a valid flag; a wider
   /// value at the object's id, which is aligned for any of them and has more members after it.
   struct FieldAnchor : SimObject
   {
      template <class T>
      static dsize_t offset()
      {
         if constexpr (std::is_same_v<T, bool>)
            return Offset(mEnabled, FieldAnchor);
         else
            return Offset(mId, FieldAnchor);
      }
   };

   template <class T>
   S32 consoleTypeOf();
   template <>
   S32 consoleTypeOf<Point3F>()
   {
      return TypePoint3F;
   }
   template <>
   S32 consoleTypeOf<Point4F>()
   {
      return TypePoint4F;
   }
   template <>
   S32 consoleTypeOf<ColorF>()
   {
      return TypeColorF;
   }
   template <>
   S32 consoleTypeOf<ShadowType>()
   {
      return TypeEnum;
   }
   template <>
   S32 consoleTypeOf<S32>()
   {
      return TypeS32;
   }
   template <>
   S32 consoleTypeOf<F32>()
   {
      return TypeF32;
   }
   template <>
   S32 consoleTypeOf<bool>()
   {
      return TypeBool;
   }

   /// What the console converts: the shadow type as the S32 its enumeration type reads and writes.
   template <class T>
   using StorageOf = std::conditional_t<std::is_same_v<T, ShadowType>, S32, T>;

   template <class T>
   const EnumTable* tableOf()
   {
      return std::is_same_v<T, ShadowType> ? &gShadowTypeTable : nullptr;
   }

   /// The extension of the object's light; null unless the object is a light object with a light that
   /// carries one.
   template <class Extension>
   Extension* extensionOf(ConsoleObject* object)
   {
      ISceneLight* sceneLight = dynamic_cast<ISceneLight*>(object);
      LightInfo* light = sceneLight ? sceneLight->getLight() : nullptr;
      return light ? light->getExtended<Extension>() : nullptr;
   }

   template <class Extension, class T, T Extension::*Member, bool Validate>
   bool setLightField(ConsoleObject* object, const char* data)
   {
      if (Extension* extension = extensionOf<Extension>(object))
      {
         const char* argv[1] = {data};
         StorageOf<T> value = StorageOf<T>(extension->*Member);
         Con::setData(consoleTypeOf<T>(), &value, 0, 1, argv, tableOf<T>());
         extension->*Member = T(value);
         if constexpr (Validate)
            extension->_validate();
      }
      // The value lives in the extension: the console must not store it in the object as well.
      return false;
   }

   template <class Extension, class T, T Extension::*Member>
   const char* getLightField(ConsoleObject* object, const char*)
   {
      Extension* extension = extensionOf<Extension>(object);
      if (!extension)
         return "";
      StorageOf<T> value = StorageOf<T>(extension->*Member);
      return Con::getData(consoleTypeOf<T>(), &value, 0, tableOf<T>());
   }

   template <class Extension, class T, T Extension::*Member>
   void addLightField(const char* name, const char* docs)
   {
      constexpr bool Validate = std::is_same_v<Extension, ShadowMapParams>;
      ConsoleObject::addProtectedField(name, consoleTypeOf<T>(), FieldAnchor::offset<T>(),
                                       &setLightField<Extension, T, Member, Validate>,
                                       &getLightField<Extension, T, Member>, 1, tableOf<T>(), docs);
   }
}

void AdvancedLightManager::addLightFields()
{
   typedef ShadowMapParams S;
   ConsoleObject::addGroup("Advanced Lighting");
   addLightField<S, Point3F, &S::attenuationRatio>(
      "attenuationRatio",
      "The proportions of constant, linear, and quadratic attenuation to use for the falloff for point and spot "
      "lights.");
   addLightField<S, ShadowType, &S::shadowType>("shadowType", "The type of shadow to use on this light.");
   addLightField<S, S32, &S::texSize>("texSize", "The texture size of the shadow map.");
   addLightField<S, Point4F, &S::overDarkFactor>("overDarkFactor", "The ESM shadow darkening factor");
   addLightField<S, F32, &S::shadowDistance>("shadowDistance",
                                             "The distance from the camera to extend the PSSM shadow.");
   addLightField<S, F32, &S::shadowSoftness>("shadowSoftness", nullptr);
   addLightField<S, S32, &S::numSplits>("numSplits", "The logrithmic PSSM split distance factor.");
   addLightField<S, F32, &S::logWeight>("logWeight", "The logrithmic PSSM split distance factor.");
   addLightField<S, F32, &S::fadeStartDistance>(
      "fadeStartDistance", "Start fading shadows out at this distance.  0 = auto calculate this distance.");
   addLightField<S, bool, &S::lastSplitTerrainOnly>(
      "lastSplitTerrainOnly", "This toggles only terrain being rendered to the last split of a PSSM shadow map.");
   addLightField<S, Point4F, &S::splitFadeDistances>(
      "splitFadeDistances", "Distances (in world space units) that the shadows will fade between PSSM splits");
   ConsoleObject::endGroup("Advanced Lighting");

   typedef LightMapParams L;
   ConsoleObject::addGroup("Advanced Lighting Lightmap");
   addLightField<L, bool, &L::representedInLightmap>(
      "representedInLightmap", "This light is represented in lightmaps (static light, default: false)");
   addLightField<L, ColorF, &L::shadowDarkenColor>(
      "shadowDarkenColor", "The color that should be used to multiply-blend dynamic shadows onto lightmapped "
                           "geometry (ignored if 'representedInLightmap' is false)");
   addLightField<L, bool, &L::includeLightmappedGeometryInShadow>(
      "includeLightmappedGeometryInShadow", "This light should render lightmapped geometry during its shadow-map "
                                            "update (ignored if 'representedInLightmap' is false)");
   ConsoleObject::endGroup("Advanced Lighting Lightmap");
}
