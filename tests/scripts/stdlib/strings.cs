// String functions of the standard library, their edge cases at empty texts, bounds and separators.
// Results are bracketed so that empty texts and blanks show.

function show(%label, %value)
{
   echo(%label @ " = [" @ %value @ "]");
}

echo("-- comparison and search");
show("strcmp a b", strcmp("a", "b"));
show("strcmp b a", strcmp("b", "a"));
show("strcmp same", strcmp("same", "same"));
show("stricmp A a", stricmp("A", "a"));
show("strlen empty", strlen(""));
show("strlen hello", strlen("hello"));
show("strstr hello ll", strstr("hello", "ll"));
show("strstr hello x", strstr("hello", "x"));
show("strpos abcabc c 3", strpos("abcabc", "c", 3));
show("strpos abcabc c -1", strpos("abcabc", "c", -1));
show("strpos abcabc c", strpos("abcabc", "c"));
show("strpos abc empty 3", strpos("abc", "", 3));
show("strpos abc empty 4", strpos("abc", "", 4));
show("strchr", strchr("a/b/c", "/"));
show("strrchr", strrchr("a/b/c", "/"));
show("strchr missing", strchr("abc", "x"));
show("strrchrpos", strrchrpos("a/b/c", "/"));
show("strrchrpos missing", strrchrpos("abc", "x"));
show("strasc A", strasc("A"));
show("strasc empty", strasc(""));
show("startswith", startswith("Hello world", "HELLO"));
show("startswith longer", startswith("he", "hello"));
show("startswith empty target", startswith("", ""));
show("endswith", endswith("Hello world", "WORLD"));
show("endswith longer", endswith("ld", "world"));
show("isspace", isspace("a b", 1) SPC isspace("a b", 0) SPC isspace("a b", 9) SPC isspace("a b", -1));
show("isalnum", isalnum("a-1", 0) SPC isalnum("a-1", 1) SPC isalnum("a-1", 2));
show("strIsMatchExpr", strIsMatchExpr("*.cs", "main.CS") SPC strIsMatchExpr("*.cs", "main.CS", true));
show("strIsMatchMultipleExpr", strIsMatchMultipleExpr("*.gui" TAB "*.cs", "main.cs"));

echo("-- editing");
show("ltrim", ltrim("  left  "));
show("rtrim", rtrim("  right  "));
show("trim", trim(" \t both \n "));
show("trim keeps cr", strlen(trim("x\r")));
show("stripChars", stripChars("a-b_c-d", "-_"));
show("stripColorCodes", stripColorCodes("\c1red\c2 plain"));
show("strlwr", strlwr("MiXeD"));
show("strupr", strupr("MiXeD"));
show("strreplace no overlap", strreplace("aaa", "aa", "b"));
show("strreplace grow", strreplace("a.b.c", ".", "::"));
show("strreplace empty from", strreplace("abc", "", "x"));
show("strreplace remove", strreplace("abab", "ab", ""));
show("getSubStr 1 10", getSubStr("hello", 1, 10));
show("getSubStr 1 3", getSubStr("hello", 1, 3));
show("getSubStr 5 1", getSubStr("hello", 5, 1));
show("getSubStr 6 1", getSubStr("hello", 6, 1));
show("getSubStr -1 2", getSubStr("hello", -1, 2));
show("stripTrailingSpaces", stripTrailingSpaces("name _ "));
show("strswiz", strswiz("abcdef", 6));
show("strswiz short", strswiz("abc", 10));
show("strswiz negative", strswiz("abc", -1));
show("expandEscape", expandEscape("tab\there"));
show("collapseEscape", strlen(collapseEscape("a\\tb")));

echo("-- strformat");
show("%d", strformat("%d", 42));
show("%5.2f", strformat("%5.2f", 3.14159));
show("%x", strformat("%x", 255));
show("%c", strformat("%c", 65));
show("100%% %d", strformat("100%% %d", 7));
show("%d%s", strformat("%d%s", 1));
show("%n", strformat("%n", 1));
show("%*d", strformat("%*d", 1));
show("%ld", strformat("%ld", 1));
show("no conversion", strformat("plain", 1));

echo("-- tagged strings");
show("detag plain", detag("plain text"));
show("getTag plain", getTag("plain"));
%literal = 'tagged words';
show("tag of a tagged literal is its number", getTag(%literal) > 0);
show("a tagged literal alone has no text", detag(%literal));
%received = "\x0142 the text";
show("detag received", detag(%received));
show("getTag received", getTag(%received));

echo("-- 32-bit arithmetic");
show("mAddS32", mAddS32(2147483647, 1));
// Script numbers are printed with %g when large: the limits are passed as texts.
show("mSubS32", mSubS32("-2147483648", 1));
show("mMulS32", mMulS32(65536, 65536));
show("mDivS32", mDivS32(-7, 2));
show("mDivS32 by zero", mDivS32(5, 0));
show("mDivS32 min/-1", mDivS32("-2147483648", -1));
show("countBits -1", countBits(-1));
show("countBits 255", countBits(255));

echo("-- tokens and instant groups");
// Inside a function the token goes to a local variable, at the top level to a global one.
function tokens(%text)
{
   %rest = %text;
   while (%rest !$= "")
   {
      %rest = nextToken(%rest, "tok", ",");
      show("token", %tok);
   }
}
tokens("alpha,beta,,gamma,");
show("rest at top level", nextToken("a,b", "t", ","));
show("global token", $t);
$instantGroup = "outer";
pushInstantGroup("inner");
show("pushed", $instantGroup);
popInstantGroup();
show("popped", $instantGroup);
popInstantGroup();
show("popped empty", $instantGroup);
