// Stream objects from script: a FileStreamObject's typed writes read back, its open modes, copies between
// stream objects, and a StreamObject that script cannot create.

function show(%label, %value)
{
   echo(%label @ " = [" @ %value @ "]");
}

%out = new FileStreamObject();
show("status with no file", %out.getStatus());
show("isEOS with no file", %out.isEOS());
show("open Write", %out.open("temp:/typed.bin", "Write"));
show("status", %out.getStatus());
%out.writeLine("a line");
%out.writeString("short string");
%out.writeString("cut to five", 5);
%out.writeLongString(100, "a longer string");
%out.writeString("InternedName");
show("position is size", %out.getPosition() == %out.getStreamSize());
%out.close();
show("status after close", %out.getStatus());

echo("-- read back");
%in = new FileStreamObject();
show("open READ", %in.open("temp:/typed.bin", "READ"));
show("readLine", %in.readLine());
show("readString", %in.readString());
show("readString cut", %in.readString());
show("readLongString", %in.readLongString(100));
show("readSTString", %in.readSTString(true));
show("isEOS before the end", %in.isEOS());
show("readString past the end", %in.readString());
show("isEOS", %in.isEOS() SPC %in.isEOF() SPC %in.getStatus());
show("setPosition", %in.setPosition(2));
show("readLine from there", %in.readLine());
%in.close();

echo("-- lines");
%out.open("temp:/lines.txt", "Write");
%out.writeLine("a\r\nb\n\rc");
%out.close();
%in.open("temp:/lines.txt", "Read");
while (!%in.isEOS())
   show("line", %in.readLine());
%in.close();

echo("-- modes");
%out.open("temp:/modes.txt", "Write");
%out.writeLine("0123456789");
%out.close();
show("open WriteAppend", %out.open("temp:/modes.txt", "WriteAppend"));
show("appends at", %out.getPosition());
%out.writeLine("end");
%out.close();
show("open ReadWrite", %out.open("temp:/modes.txt", "readwrite"));
show("starts at", %out.getPosition());
%out.writeLine("ab");
%out.close();
%in.open("temp:/modes.txt", "Read");
while (!%in.isEOS())
   show("line", %in.readLine());
%in.close();
show("open append", %out.open("temp:/modes.txt", "append"));

echo("-- copies");
%empty = new FileStreamObject();
%out.open("temp:/copy.txt", "Write");
show("copy from an object without a file", %out.copyFrom(%empty));
show("copy from no object", %out.copyFrom(NoSuchObjectAnywhere));
%in.open("temp:/modes.txt", "Read");
show("copyFrom", %out.copyFrom(%in));
%out.close();
%in.close();
%in.open("temp:/copy.txt", "Read");
show("copied size", %in.getStreamSize());
show("copied first line", %in.readLine());
%in.close();

echo("-- StreamObject");
%bare = new StreamObject();
show("created", isObject(%bare));

%out.delete();
%in.delete();
%empty.delete();
