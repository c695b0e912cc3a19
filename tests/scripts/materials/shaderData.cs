// Shader data as scripts declare it: the fields and their defaults, paths made full from the declaring
// script, and "reload", which needs no compiled shader to run.

new ShaderData(Defaults);
echo("defaults: pixVersion " @ Defaults.pixVersion @ ", useDevicePixVersion " @ Defaults.useDevicePixVersion @
     ", defines \"" @ Defaults.defines @ "\", DX \"" @ Defaults.DXVertexShaderFile @ "\" \"" @
     Defaults.DXPixelShaderFile @ "\", OGL \"" @ Defaults.OGLVertexShaderFile @ "\" \"" @
     Defaults.OGLPixelShaderFile @ "\"");

new ShaderData(Declared)
{
   DXVertexShaderFile = "./blurV.hlsl";
   DXPixelShaderFile = "shaders/blurP.hlsl";
   OGLVertexShaderFile = "./gl/blurV.glsl";
   OGLPixelShaderFile = "./gl/blurP.glsl";
   samplerNames[0] = "$diffuseMap";
   samplerNames[15] = "$last";
   useDevicePixVersion = true;
   pixVersion = 1.4;
   defines = "A=1;B";
};
echo("files: " @ Declared.DXVertexShaderFile SPC Declared.DXPixelShaderFile SPC Declared.OGLVertexShaderFile SPC
     Declared.OGLPixelShaderFile);
echo("samplers: " @ Declared.samplerNames[0] SPC Declared.samplerNames[15] @ ", none past the last: \"" @
     Declared.samplerNames[16] @ "\"");
echo("version " @ Declared.pixVersion @ ", raised to the device's " @ Declared.useDevicePixVersion @
     ", defines " @ Declared.defines);

// Nothing is compiled yet: reloading has nothing to do, and takes no arguments.
Declared.reload();
Declared.reload(1);
echo("class " @ Declared.getClassName());
Defaults.delete();
Declared.delete();
