// dumpShape: the shape's description to the console line by line, or to a file; saveShape and dumpShape
// report a file they cannot write.
tsTestWriteShape("plain", "temp:/dump/plain.dts");
new TSShapeConstructor(DumpCon) { baseShape = "temp:/dump/plain.dts"; };
tsTestLoadShape("temp:/dump/plain.dts");
echo("--- to the console");
DumpCon.dumpShape();
echo("--- to a file");
DumpCon.dumpShape("temp:/dump/plain.txt");
tsTestPrintFile("temp:/dump/plain.txt");
echo("--- where nothing can be written");
DumpCon.dumpShape("temp:/dump/plain.dts/inside.txt");
DumpCon.saveShape("temp:/dump/plain.dts/inside.dts");
echo("done");
