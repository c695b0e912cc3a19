// File functions on a temporary tree under temp:/ (its host directory is $Test::tempDir). Searches list
// names in the order the directories give them, so the script sorts them before printing.

function show(%label, %value)
{
   %value = strreplace(%value, $Test::tempDir, "<tmp>");
   %value = strreplace(%value, "\t", "<TAB>");
   echo(%label @ " = [" @ %value @ "]");
}

function makeFile(%name, %text)
{
   %file = new FileObject();
   %file.openForWrite(%name);
   %file.writeLine(%text);
   %file.close();
   %file.delete();
}

// The names in a space-separated list, sorted.
function sortWords(%list)
{
   %count = getWordCount(%list);
   for (%i = 0; %i < %count; %i++)
      for (%j = 0; %j < %count - 1 - %i; %j++)
      {
         %a = getWord(%list, %j);
         %b = getWord(%list, %j + 1);
         if (strcmp(%a, %b) > 0)
            %list = setWord(setWord(%list, %j, %b), %j + 1, %a);
      }
   return %list;
}

// Without %recurse the search takes its default (recursive).
function listSearch(%pattern, %recurse)
{
   %list = "";
   %first = %recurse $= "" ? findFirstFile(%pattern) : findFirstFile(%pattern, %recurse);
   for (%name = %first; %name !$= ""; %name = findNextFile())
      %list = %list $= "" ? %name : %list SPC %name;
   return sortWords(%list);
}

function listMultiSearch(%pattern, %recurse)
{
   %list = "";
   for (%name = findFirstFileMultiExpr(%pattern, %recurse); %name !$= ""; %name = findNextFileMultiExpr())
      %list = %list $= "" ? %name : %list SPC %name;
   return sortWords(%list);
}

makeFile("temp:/tree/a.cs", "alpha");
makeFile("temp:/tree/b.cs", "beta");
makeFile("temp:/tree/notes.txt", "notes");
makeFile("temp:/tree/sub/c.cs", "gamma");
makeFile("temp:/tree/sub/deep/d.cs", "delta");
makeFile("temp:/tree/.hidden.cs", "hidden");

echo("-- searches");
show("recursive", listSearch("temp:/tree/*.cs"));
show("this directory", listSearch("temp:/tree/*.cs", false));
show("dir/*/name", listSearch("temp:/tree/*/c.cs"));
show("backslashes", listSearch("temp:\\tree\\sub\\*.cs", false));
show("several patterns", listMultiSearch("temp:/tree/*.txt" TAB "b*.cs", false));
show("count", getFileCount("temp:/tree/*.cs"));
show("count here", getFileCount("temp:/tree/*.cs", false));
show("count several", getFileCountMultiExpr("temp:/tree/*.txt" TAB "*.cs", false));
show("no match", findFirstFile("temp:/tree/*.none"));
show("next after none", findNextFile());
show("count no match", getFileCount("temp:/tree/*.none"));
show("missing directory", findFirstFile("temp:/nothere/*.cs"));
show("count missing directory", getFileCount("temp:/nothere/*.cs"));
show("no expression", findFirstFile("temp:/tree/"));

echo("-- existence and contents");
show("isFile file", isFile("temp:/tree/a.cs"));
show("isFile directory", isFile("temp:/tree/sub"));
show("isFile missing", isFile("temp:/tree/none.cs"));
show("IsDirectory", IsDirectory("temp:/tree/sub"));
show("IsDirectory file", IsDirectory("temp:/tree/a.cs"));
show("isWriteableFileName", isWriteableFileName("temp:/tree/new.cs"));
show("isWriteableFileName unmounted", isWriteableFileName("nowhere:/x.cs"));
show("getFileCRC", getFileCRC("temp:/tree/a.cs"));
show("getFileCRC missing", getFileCRC("temp:/tree/none.cs"));
%hostA = $Test::tempDir @ "/tree/a.cs";
show("fileSize", fileSize(%hostA));
show("fileSize missing", fileSize($Test::tempDir @ "/tree/none.cs"));
show("fileModifiedTime has date and time", getFieldCount(fileModifiedTime(%hostA)));
show("fileCreatedTime has date and time", getFieldCount(fileCreatedTime(%hostA)));
show("fileDelete", fileDelete($Test::tempDir @ "/tree/b.cs"));
show("deleted", isFile("temp:/tree/b.cs"));
show("fileDelete again", fileDelete($Test::tempDir @ "/tree/b.cs"));

echo("-- directories");
show("getDirectoryList", getDirectoryList($Test::tempDir @ "/tree"));
show("getDirectoryList depth 1", getDirectoryList($Test::tempDir @ "/tree", 1));
show("getDirectoryList leaf", getDirectoryList($Test::tempDir @ "/tree/sub/deep"));

echo("-- names");
show("fileBase", fileBase("a\\b\\c.x.cs"));
show("fileExt", fileExt("c.x.cs"));
show("fileExt none", fileExt("noext"));
show("fileName", fileName("dir/sub\\name.cs"));
show("filePath", filePath("dir/sub/name.cs"));
show("filePath none", filePath("name"));
show("expandFilename ~/", expandFilename("~/data/x.png"));
show("expandFilename ./", expandFilename("./y.cs"));
show("expandFilename plain", expandFilename("plain/z.cs"));
show("makeFullPath", makeFullPath("../x/./y.cs", "/base/dir"));
show("makeFullPath full", makeFullPath("/abs/f.cs"));
show("makeRelativePath", makeRelativePath("/a/b/c/d.cs", "/a/b"));
show("makeRelativePath up", makeRelativePath("/a/x.cs", "/a/b/c"));
show("pathConcat", pathConcat("/game", "scripts", "../art", "x.png"));

