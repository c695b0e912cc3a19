// The aspect ratio of the active target (the 320 x 240 window), and the shader's disassembly in a
// temporary file, which exists only once the shader was built.

new PostEffect(Dumped)
{
   shader = "PfxTest_copy";
   requirements = "None";
   isEnabled = true;
};
echo("aspect ratio " @ Dumped.getAspectRatio());
echo("before the first frame: \"" @ Dumped.dumpShaderDisassembly() @ "\"");
pfxTestFrame();
%path = Dumped.dumpShaderDisassembly();
echo("after it: a file " @ isFile(%path) @ ", named " @ (strstr(%path, "ShaderDisassembly") >= 0));
%file = new FileObject();
if (%file.openForRead(%path))
{
   %text = "";
   while (!%file.isEOF())
      %text = %text @ %file.readLine() @ "\n";
   %file.close();
   echo("it holds the pixel shader's code: " @ (strstr(%text, "rtParams0.zw") >= 0));
}
%file.delete();
fileDelete(%path);
Dumped.delete();

new PostEffect(NoShader)
{
   shader = "NoSuchShaderData";
   requirements = "None";
   isEnabled = true;
};
pfxTestFrame();
echo("without a shader: \"" @ NoShader.dumpShaderDisassembly() @ "\"");
NoShader.delete();
