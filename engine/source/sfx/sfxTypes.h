// The console types of fields that point at sound datablocks: descriptions, environments and profiles.
#pragma once

#include "console/dynamicTypes.h"

DefineConsoleType(TypeSFXDescriptionPtr, SFXDescription*)
DefineConsoleType(TypeSFXEnvironmentPtr, SFXEnvironment*)
DefineConsoleType(TypeSFXProfilePtr, SFXProfile*)
