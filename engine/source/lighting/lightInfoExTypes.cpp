// The light extension types the engine knows, registered here together so that their indices come out in
// this order: "LightMapParams" 0, "ShadowMapParams" 1.
#include "lighting/lightInfoExTypes.h"

#include "lighting/lightMapParams.h"

const LightInfoExType LightMapParams::Type("LightMapParams");
const LightInfoExType ShadowMapParamsType("ShadowMapParams");
