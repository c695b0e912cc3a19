// The console enumerations through which script fields of the device's state types are read and written
// (the script state-block objects, and the format fields of other subsystems' objects).
#pragma once

#include "console/dynamicTypes.h"

extern EnumTable GFXBlendTable;
extern EnumTable GFXCmpFuncTable;
extern EnumTable GFXTextureAddressTable;
extern EnumTable GFXTextureFilterTable;
extern EnumTable GFXTextureOpTable;
/// The seven base arguments with "OneMinus" and "AlphaReplicate" as modifiers (a TypeModifiedEnum table).
extern EnumTable GFXTextureArgumentModifiedTable;
/// The seven base arguments alone.
extern EnumTable GFXTextureArgumentTable;
extern EnumTable GFXTextureTransformFlagsTable;
extern EnumTable GFXFormatTable;
extern EnumTable GFXCullModeTable;
extern EnumTable GFXStencilOpTable;
extern EnumTable GFXBlendOpTable;
