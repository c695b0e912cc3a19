// The device layer's state vocabulary: plain integer enumerations for blending, depth and stencil tests,
// texturing, primitives, formats and the render-, sampler- and texture-stage-state identifiers. Their
// values are fixed: scripts, files and the back ends' translation tables rely on them.
//
// The longer lists are written once as X-macro lists so that the enumeration and its name table
// (gfxStringEnumTranslate) cannot drift apart.
#pragma once

#include "platform/types.h"

#define GFX_ENUM_VALUE(name) name,

enum GFXBlend : U32
{
   GFXBlendZero = 0,
   GFXBlendOne,
   GFXBlendSrcColor,
   GFXBlendInvSrcColor,
   GFXBlendSrcAlpha,
   GFXBlendInvSrcAlpha,
   GFXBlendDestAlpha,
   GFXBlendInvDestAlpha,
   GFXBlendDestColor,
   GFXBlendInvDestColor,
   GFXBlendSrcAlphaSat,
   GFXBlend_COUNT
};

enum GFXBlendOp : U32
{
   GFXBlendOpAdd = 0,
   GFXBlendOpSubtract,
   GFXBlendOpRevSubtract,
   GFXBlendOpMin,
   GFXBlendOpMax,
   GFXBlendOp_COUNT
};

enum GFXCmpFunc : U32
{
   GFXCmpNever = 0,
   GFXCmpLess,
   GFXCmpEqual,
   GFXCmpLessEqual,
   GFXCmpGreater,
   GFXCmpNotEqual,
   GFXCmpGreaterEqual,
   GFXCmpAlways,
   GFXCmp_COUNT
};

enum GFXStencilOp : U32
{
   GFXStencilOpKeep = 0,
   GFXStencilOpZero,
   GFXStencilOpReplace,
   GFXStencilOpIncrSat,
   GFXStencilOpDecrSat,
   GFXStencilOpInvert,
   GFXStencilOpIncr,
   GFXStencilOpDecr,
   GFXStencilOp_COUNT
};

enum GFXCullMode : U32
{
   GFXCullNone = 0,
   GFXCullCW,
   GFXCullCCW,
   GFXCull_COUNT
};

/// No value 0: the fill modes start at 1.
enum GFXFillMode : U32
{
   GFXFillPoint = 1,
   GFXFillWireframe,
   GFXFillSolid,
   GFXFill_COUNT
};

enum GFXTextureAddressMode : U32
{
   GFXAddressWrap = 0,
   GFXAddressMirror,
   GFXAddressClamp,
   GFXAddressBorder,
   GFXAddressMirrorOnce,
   GFXAddress_COUNT
};

enum GFXTextureFilterType : U32
{
   GFXTextureFilterNone = 0,
   GFXTextureFilterPoint,
   GFXTextureFilterLinear,
   GFXTextureFilterAnisotropic,
   GFXTextureFilterPyramidalQuad,
   GFXTextureFilterGaussianQuad,
   GFXTextureFilter_COUNT
};

#define GFX_TEXTURE_OPS(X)                                                                                      \
   X(GFXTOPDisable) X(GFXTOPSelectARG1) X(GFXTOPSelectARG2) X(GFXTOPModulate) X(GFXTOPModulate2X)              \
   X(GFXTOPModulate4X) X(GFXTOPAdd) X(GFXTOPAddSigned) X(GFXTOPAddSigned2X) X(GFXTOPSubtract)                  \
   X(GFXTOPAddSmooth) X(GFXTOPBlendDiffuseAlpha) X(GFXTOPBlendTextureAlpha) X(GFXTOPBlendFactorAlpha)          \
   X(GFXTOPBlendTextureAlphaPM) X(GFXTOPBlendCURRENTALPHA) X(GFXTOPPreModulate)                                \
   X(GFXTOPModulateAlphaAddColor) X(GFXTOPModulateColorAddAlpha) X(GFXTOPModulateInvAlphaAddColor)             \
   X(GFXTOPModulateInvColorAddAlpha) X(GFXTOPBumpEnvMap) X(GFXTOPBumpEnvMapLuminance) X(GFXTOPDotProduct3)     \
   X(GFXTOPLERP)

enum GFXTextureOp : U32
{
   GFX_TEXTURE_OPS(GFX_ENUM_VALUE) GFXTOP_COUNT
};

/// One base argument, optionally with modifier bits OR-ed onto it.
enum GFXTextureArgument : U32
{
   GFXTADiffuse = 0,
   GFXTACurrent,
   GFXTATexture,
   GFXTATFactor,
   GFXTASpecular,
   GFXTATemp,
   GFXTAConstant,
   GFXTA_COUNT,

   GFXTAComplement = 16,      ///< "OneMinus"
   GFXTAAlphaReplicate = 32,  ///< "AlphaReplicate"
};

enum GFXTextureTransformFlags : U32
{
   GFXTTFDisable = 0,
   GFXTTFFCoord1D = 1,
   GFXTTFFCoord2D = 2,
   GFXTTFFCoord3D = 3,
   GFXTTFFCoord4D = 4,
   GFXTTFProjected = 256,
};

enum GFXPrimitiveType : U32
{
   GFXPointList = 0,
   GFXLineList,
   GFXLineStrip,
   GFXTriangleList,
   GFXTriangleStrip,
   GFXTriangleFan,
   GFXPT_COUNT
};

enum GFXIndexFormat : U32
{
   GFXIndexFormat16 = 0,
   GFXIndexFormat32,
   GFXIndexFormat_COUNT
};

#define GFX_FORMATS(X)                                                                                          \
   X(GFXFormatA8) X(GFXFormatL8) X(GFXFormatR5G6B5) X(GFXFormatR5G5B5A1) X(GFXFormatR5G5B5X1) X(GFXFormatL16)  \
   X(GFXFormatR16F) X(GFXFormatD16) X(GFXFormatR8G8B8) X(GFXFormatR8G8B8A8) X(GFXFormatR8G8B8X8)               \
   X(GFXFormatR32F) X(GFXFormatR16G16) X(GFXFormatR16G16F) X(GFXFormatR10G10B10A2) X(GFXFormatD32)             \
   X(GFXFormatD24X8) X(GFXFormatD24S8) X(GFXFormatD24FS8) X(GFXFormatR16G16B16A16) X(GFXFormatR16G16B16A16F)   \
   X(GFXFormatR32G32B32A32F) X(GFXFormatDXT1) X(GFXFormatDXT2) X(GFXFormatDXT3) X(GFXFormatDXT4)               \
   X(GFXFormatDXT5)

enum GFXFormat : U32
{
   GFX_FORMATS(GFX_ENUM_VALUE) GFXFormat_COUNT
};

/// Bytes per pixel of a format, as size estimates and raw copies use them (4 for the DXT formats and for
/// values outside the table).
U32 GFXFormatBytesPerPixel(U32 format);

#define GFX_SAMPLER_STATES(X)                                                                                   \
   X(GFXSAMPAddressU) X(GFXSAMPAddressV) X(GFXSAMPAddressW) X(GFXSAMPBorderColor) X(GFXSAMPMagFilter)           \
   X(GFXSAMPMinFilter) X(GFXSAMPMipFilter) X(GFXSAMPMipMapLODBias) X(GFXSAMPMaxMipLevel)                        \
   X(GFXSAMPMaxAnisotropy) X(GFXSAMPSRGBTexture) X(GFXSAMPElementIndex) X(GFXSAMPDMapOffset)

enum GFXSamplerState : U32
{
   GFX_SAMPLER_STATES(GFX_ENUM_VALUE) GFXSAMP_COUNT
};

#define GFX_TEXTURE_STAGE_STATES(X)                                                                             \
   X(GFXTSSColorOp) X(GFXTSSColorArg1) X(GFXTSSColorArg2) X(GFXTSSAlphaOp) X(GFXTSSAlphaArg1)                  \
   X(GFXTSSAlphaArg2) X(GFXTSSBumpEnvMat00) X(GFXTSSBumpEnvMat01) X(GFXTSSBumpEnvMat10) X(GFXTSSBumpEnvMat11)  \
   X(GFXTSSTexCoordIndex) X(GFXTSSBumpEnvlScale) X(GFXTSSBumpEnvlOffset) X(GFXTSSTextureTransformFlags)        \
   X(GFXTSSColorArg0) X(GFXTSSAlphaArg0) X(GFXTSSResultArg) X(GFXTSSConstant)

enum GFXTextureStageState : U32
{
   GFX_TEXTURE_STAGE_STATES(GFX_ENUM_VALUE) GFXTSS_COUNT
};

// The render states in the order of the device they describe. Three names carry their historical
// spelling ("GFXRSMultiSampleantiAlias", "GFXRSdaptiveTess_Z", "GFXRSolorWriteEnable3"): scripts and
// logs know them by it.
#define GFX_RENDER_STATES(X)                                                                                    \
   X(GFXRSZEnable) X(GFXRSFillMode) X(GFXRSShadeMode) X(GFXRSZWriteEnable) X(GFXRSAlphaTestEnable)             \
   X(GFXRSLastPixel) X(GFXRSSrcBlend) X(GFXRSDestBlend) X(GFXRSCullMode) X(GFXRSZFunc) X(GFXRSAlphaRef)         \
   X(GFXRSAlphaFunc) X(GFXRSDitherEnable) X(GFXRSAlphaBlendEnable) X(GFXRSFogEnable) X(GFXRSSpecularEnable)     \
   X(GFXRSFogColor) X(GFXRSFogTableMode) X(GFXRSFogStart) X(GFXRSFogEnd) X(GFXRSFogDensity)                    \
   X(GFXRSRangeFogEnable) X(GFXRSStencilEnable) X(GFXRSStencilFail) X(GFXRSStencilZFail) X(GFXRSStencilPass)   \
   X(GFXRSStencilFunc) X(GFXRSStencilRef) X(GFXRSStencilMask) X(GFXRSStencilWriteMask) X(GFXRSTextureFactor)   \
   X(GFXRSWrap0) X(GFXRSWrap1) X(GFXRSWrap2) X(GFXRSWrap3) X(GFXRSWrap4) X(GFXRSWrap5) X(GFXRSWrap6)           \
   X(GFXRSWrap7) X(GFXRSClipping) X(GFXRSLighting) X(GFXRSAmbient) X(GFXRSFogVertexMode) X(GFXRSColorVertex)   \
   X(GFXRSLocalViewer) X(GFXRSNormalizeNormals) X(GFXRSDiffuseMaterialSource) X(GFXRSSpecularMaterialSource)   \
   X(GFXRSAmbientMaterialSource) X(GFXRSEmissiveMaterialSource) X(GFXRSVertexBlend) X(GFXRSClipPlaneEnable)    \
   X(GFXRSPointSize) X(GFXRSPointSizeMin) X(GFXRSPointSpriteEnable) X(GFXRSPointScaleEnable)                   \
   X(GFXRSPointScale_A) X(GFXRSPointScale_B) X(GFXRSPointScale_C) X(GFXRSMultiSampleantiAlias)                 \
   X(GFXRSMultiSampleMask) X(GFXRSPatchEdgeStyle) X(GFXRSDebugMonitorToken) X(GFXRSPointSize_Max)              \
   X(GFXRSIndexedVertexBlendEnable) X(GFXRSColorWriteEnable) X(GFXRSTweenFactor) X(GFXRSBlendOp)               \
   X(GFXRSPositionDegree) X(GFXRSNormalDegree) X(GFXRSScissorTestEnable) X(GFXRSSlopeScaleDepthBias)           \
   X(GFXRSAntiAliasedLineEnable) X(GFXRSMinTessellationLevel) X(GFXRSMaxTessellationLevel)                     \
   X(GFXRSAdaptiveTess_X) X(GFXRSAdaptiveTess_Y) X(GFXRSdaptiveTess_Z) X(GFXRSAdaptiveTess_W)                  \
   X(GFXRSEnableAdaptiveTesselation) X(GFXRSTwoSidedStencilMode) X(GFXRSCCWStencilFail)                        \
   X(GFXRSCCWStencilZFail) X(GFXRSCCWStencilPass) X(GFXRSCCWStencilFunc) X(GFXRSColorWriteEnable1)             \
   X(GFXRSColorWriteEnable2) X(GFXRSolorWriteEnable3) X(GFXRSBlendFactor) X(GFXRSSRGBWriteEnable)              \
   X(GFXRSDepthBias) X(GFXRSWrap8) X(GFXRSWrap9) X(GFXRSWrap10) X(GFXRSWrap11) X(GFXRSWrap12) X(GFXRSWrap13)   \
   X(GFXRSWrap14) X(GFXRSWrap15) X(GFXRSSeparateAlphaBlendEnable) X(GFXRSSrcBlendAlpha)                        \
   X(GFXRSDestBlendAlpha) X(GFXRSBlendOpAlpha)

enum GFXRenderState : U32
{
   GFX_RENDER_STATES(GFX_ENUM_VALUE) GFXRenderState_COUNT
};

static_assert(GFXRenderState_COUNT == 103, "the render-state list has 103 entries");
static_assert(GFXRSDepthBias == 90 && GFXRSSrcBlendAlpha == 100, "render-state values are fixed");
static_assert(GFXTSS_COUNT == 18 && GFXSAMP_COUNT == 13 && GFXTOP_COUNT == 25 && GFXFormat_COUNT == 27,
              "enumeration lengths are fixed");

/// Back ends (the names are in GFXInit's table).
enum GFXAdapterType : U32
{
   OpenGL = 0,
   Direct3D9,
   Direct3D8,
   NullDevice,
   Xenon,
   GFXAdapterType_Count
};

/// The values are the transform-state numbers of the Direct3D 9 device.
enum GFXMatrixType : U32
{
   GFXMatrixWorld = 256,
   GFXMatrixView = 2,
   GFXMatrixProjection = 3,
};

/// Clear flags.
enum GFXClearFlags : U32
{
   GFXClearTarget = 1,
   GFXClearZBuffer = 2,
   GFXClearStencil = 4,
};

/// How long a vertex or primitive buffer's contents live.
enum GFXBufferType : U32
{
   GFXBufferTypeStatic = 0,   ///< filled once
   GFXBufferTypeDynamic = 1,  ///< rewritten often
   GFXBufferTypeVolatile = 2, ///< lives for one draw, in storage shared per vertex format
};

/// Vertex element types.
enum GFXDeclType : U32
{
   GFXDeclType_Float = 0,
   GFXDeclType_Float2,
   GFXDeclType_Float3,
   GFXDeclType_Float4,
   GFXDeclType_Color,
   GFXDeclType_COUNT
};

/// Shader constant types; 4, 5 and 6 are the matrix types.
enum GFXShaderConstType : U32
{
   GFXSCT_Float = 0,
   GFXSCT_Float2,
   GFXSCT_Float3,
   GFXSCT_Float4,
   GFXSCT_Float2x2,
   GFXSCT_Float3x3,
   GFXSCT_Float4x4,
   GFXSCT_Int,
   GFXSCT_Int2,
   GFXSCT_Int3,
   GFXSCT_Int4,
   GFXSCT_Sampler,
   GFXSCT_SamplerCube,
   GFXSCT_COUNT
};

/// Sizes of the device's fixed state arrays.
enum GFXDeviceLimits : U32
{
   TEXTURE_STAGE_COUNT = 16,
   LIGHT_STAGE_COUNT = 8,
   WORLD_STACK_MAX = 24,
};
