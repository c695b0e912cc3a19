// The HLSL initialiser of the shader generator: the printer, the component factory, the "hlsl"
// extension and the HLSL features of the material types. It serves the Direct3D 9 and Xenon adapters.
#pragma once

class ShaderGen;

namespace ShaderGenHLSL
{
   /// Installs HLSL generation into the generator and registers the HLSL features.
   void initShaderGen(ShaderGen* generator);
   /// Makes initShaderGen the generator's initialiser for the adapter types that compile HLSL.
   void registerInitializer(ShaderGen& generator);
}
