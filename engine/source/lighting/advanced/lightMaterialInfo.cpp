// AdvancedLightBinManager::LightMaterialInfo: one light material and the constants it is given per frame
// and per light.
#include "lighting/advanced/advancedLightBinManager.h"

#include "lighting/advanced/lightMatInstance.h"
#include "lighting/shadowMap/shadowMapParams.h"
#include "materials/materialDefinition.h"
#include "materials/materialManager.h"
#include "materials/materialParameters.h"
#include "math/mPoint4.h"

#include <algorithm>
#include <cmath>

namespace
{
   // Creates the material instance for one kind of light, looks up its shader constants once, and
   // then fills them from the view and from each light. The constructor fixes the handles;
   // setViewParameters and setLightParameters only write values through them, by way of
   // setIfValid, which skips constants the shader lacks. Light positions and directions are
   // converted to camera space before they are written.
   constexpr F32 DegToRad = 3.14159265358979f / 180.0f;

   /// Sets the constant when the shader has it.
   template <class T>
   void setIfValid(LightMatInstance* mat, MaterialParameterHandle* handle, const T& value)
   {
      // A null or invalid handle is normal: one set of handles serves shaders that each use only
      // some of the constants.
      if (!mat || !handle || !handle->isValid())
         return;
      if (MaterialParameters* params = mat->getMaterialParameters())
         params->set(handle, value);
   }

   Point3F cameraDirection(const LightInfo* light, const MatrixF& worldToCamera)
   {
      Point3F direction;
      // mulV applies the rotation without the translation, as a direction needs; normalizing then
      // removes any scale in the matrices.
      worldToCamera.mulV(light->transform.getForwardVector(), &direction);
      direction.normalize();
      return direction;
   }
}

AdvancedLightBinManager::LightMaterialInfo::LightMaterialInfo(const String& matName,
                                                              const GFXVertexLayout* vertexFormat,
                                                              const Vector<GFXShaderMacro>& macros)
{
   Material* material = MaterialManager::get()->getMaterialDefinitionByName(matName);
   if (!material)
      return;

   matInstance = new LightMatInstance(*material);
   // The macros must be in place before init, which prepares the material with them.
   for (const GFXShaderMacro& macro : macros)
      matInstance->addShaderMacro(macro.name, macro.value);
   matInstance->init(MaterialManager::get()->getDefaultFeatures(), vertexFormat);

   // Handles are looked up only after init, because they depend on the shader it sets up.
   zNearFarInvNearFar = matInstance->getMaterialParameterHandle("$zNearFarInvNearFar");
   farPlane = matInstance->getMaterialParameterHandle("$farPlane");
   vsFarPlane = matInstance->getMaterialParameterHandle("$vsFarPlane");
   negFarPlaneDotEye = matInstance->getMaterialParameterHandle("$negFarPlaneDotEye");
   lightPosition = matInstance->getMaterialParameterHandle("$lightPosition");
   lightDirection = matInstance->getMaterialParameterHandle("$lightDirection");
   lightColor = matInstance->getMaterialParameterHandle("$lightColor");
   lightBrightness = matInstance->getMaterialParameterHandle("$lightBrightness");
   lightAttenuation = matInstance->getMaterialParameterHandle("$lightAttenuation");
   lightRange = matInstance->getMaterialParameterHandle("$lightRange");
   lightAmbient = matInstance->getMaterialParameterHandle("$lightAmbient");
   lightTrilight = matInstance->getMaterialParameterHandle("$lightTrilight");
   lightSpotParams = matInstance->getMaterialParameterHandle("$lightSpotParams");
   constantSpecularPower = matInstance->getMaterialParameterHandle("$constantSpecularPower");
}

AdvancedLightBinManager::LightMaterialInfo::~LightMaterialInfo()
{
   // The handles belong to the instance.
   delete matInstance;
   matInstance = nullptr;
}

void AdvancedLightBinManager::LightMaterialInfo::setViewParameters(F32 zNear, F32 zFar, const Point3F& eyePos,
                                                                   const PlaneF& farPlaneWS, const PlaneF& farPlaneVS)
{
   setIfValid(matInstance, farPlane, Point4F(farPlaneWS.x, farPlaneWS.y, farPlaneWS.z, farPlaneWS.d));
   setIfValid(matInstance, vsFarPlane, Point4F(farPlaneVS.x, farPlaneVS.y, farPlaneVS.z, farPlaneVS.d));
   // The signed distance from the far plane to the eye, negated: an eye 1000 units behind the
   // plane gives 1000.
   setIfValid(matInstance, negFarPlaneDotEye, -farPlaneWS.distToPlane(eyePos));
   // The reciprocals are worked out once here; near 0.1 and far 1000 give (0.1, 1000, 10, 0.001).
   // Neither distance may be zero.
   setIfValid(matInstance, zNearFarInvNearFar, Point4F(zNear, zFar, 1.0f / zNear, 1.0f / zFar));
}

// Colour, brightness and specular power are written for every light; the switch adds what the type
// needs. A null light writes nothing, so the constants keep their earlier values.
void AdvancedLightBinManager::LightMaterialInfo::setLightParameters(const LightInfo* light,
                                                                    const MatrixF& worldToCamera)
{
   if (!light)
      return;
   const ColorF& color = light->color;
   // The fourth component is a weighted sum of the channels scaled by alpha: (1, 0.5, 0) with
   // alpha 2 gives (0.3576 + 0.3576) * 2 = 1.4304. It can exceed 1.
   setIfValid(matInstance, lightColor,
              Point4F(color.red, color.green, color.blue,
                      (0.3576f * color.red + 0.7152f * color.green + 0.1192f * color.blue) * color.alpha));
   setIfValid(matInstance, lightBrightness, light->brightness);
   setIfValid(matInstance, constantSpecularPower, 12.0f);

   switch (light->type)
   {
      case LightInfo::Vector:
      {
         setIfValid(matInstance, lightDirection, cameraDirection(light, worldToCamera));
         const ColorF& ambient = light->ambient;
         setIfValid(matInstance, lightAmbient, Point4F(ambient.red, ambient.green, ambient.blue, 0.00001f));
         // The midpoint of light and ambient colour, channel by channel: 1.0 and 0.2 give 0.6.
         setIfValid(matInstance, lightTrilight,
                    Point4F((color.red + ambient.red) * 0.5f, (color.green + ambient.green) * 0.5f,
                            (color.blue + ambient.blue) * 0.5f, (color.alpha + ambient.alpha) * 0.5f));
         return;
      }
      case LightInfo::Spot:
      {
         // The angles are full cone angles in degrees, hence the halving below. Outer 90 and inner
         // 60 give cos 45 = 0.707, then cos 30 - cos 45 = 0.159, then cos 90 = 0. Limiting inner
         // to outer keeps the second value from going negative; equal angles make it 0.
         const F32 outer = light->outerConeAngle * DegToRad;
         const F32 inner = light->innerConeAngle * DegToRad;
         const F32 cosOuterHalf = std::cos(outer * 0.5f);
         setIfValid(
            matInstance, lightSpotParams,
            Point4F(cosOuterHalf, std::cos(std::min(inner, outer) * 0.5f) - cosOuterHalf, std::cos(outer), 0.0f));
         setIfValid(matInstance, lightDirection, cameraDirection(light, worldToCamera));
      }
         // A spot light also needs the range, position and attenuation that the point case writes.
         [[fallthrough]];
      case LightInfo::Point:
      {
         const F32 range = light->range.x;
         setIfValid(matInstance, lightRange, range);
         Point3F position;
         // mulP includes the translation, unlike the mulV used for directions.
         worldToCamera.mulP(light->getPosition(), &position);
         setIfValid(matInstance, lightPosition, position);

         const ShadowMapParams* params = light->getExtended<ShadowMapParams>();
         // A light without shadow settings carries no ratio: no distance term.
         Point3F ratio = params ? params->attenuationRatio : Point3F(0.0f, 0.0f, 0.0f);
         // Scales the ratio so its parts add up to 1, skipping the division when they are all
         // zero. (1, 1, 2) becomes (0.25, 0.25, 0.5); with range 10 the constant is (0.25 / 10,
         // 0.5 / 100) = (0.025, 0.005). Multiplied by the distance and its square, these give back
         // the linear and quadratic shares exactly at the range.
         const F32 sum = ratio.x + ratio.y + ratio.z;
         if (sum > 0.0f)
            ratio /= sum;
         // A light without reach attenuates nothing rather than by an infinite factor.
         const Point2F attenuation =
            range > 0.0f ? Point2F(ratio.y / range, ratio.z / (range * range)) : Point2F(0.0f, 0.0f);
         setIfValid(matInstance, lightAttenuation, attenuation);
         return;
      }
      default: return;
   }
}
