// The extension type of the shadow-map settings, which the shadow maps' own class takes as its type.
#pragma once

#include "lighting/lightInfo.h"

extern const LightInfoExType ShadowMapParamsType;
