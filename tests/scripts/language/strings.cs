// String operators: concatenation with and without separators, comparison, escapes, and texts used as numbers.

%first = "left";
%second = "right";
echo(%first @ %second);
echo(%first SPC %second);
echo(%first TAB %second);
echo(%first NL %second);
echo("a" @ 1 @ 2.5 @ "b");
echo(1 + 2 @ 3 + 4);

// $= and !$= compare texts without regard to case.
echo("abc" $= "ABC");
echo("abc" $= "abd");
echo("abc" !$= "abd");
echo("" $= "");
// == compares numbers: "1.0" and "1" are the same number, "abc" is 0.
echo("1.0" == "1");
echo("1.0" $= "1");
echo("abc" == 0);

// Escapes in string constants.
echo("quote: \" backslash: \\ hex: \x41\x42");
echo("tab:[\t] x:[\x20]");

// Building a long text piece by piece.
%text = "";
for (%i = 0; %i < 200; %i++)
   %text = %text @ "ab";
%copy = %text;
echo("long text equal to its copy: " @ (%text $= %copy));
echo("long text as a number: " @ %text + 0);

// Nested concatenations keep their order.
echo(("(" @ ("[" @ "x" @ "]") @ ")") SPC ("<" @ (1 + 1) @ ">"));

// A comma in an array index joins its parts with "_".
$grid[1, 2] = "one-two";
echo($grid1_2);
echo($grid["1_2"]);
$grid["a" @ "b"] = "ab";
echo($gridab);

// Texts with a leading number read as that number.
echo("12abc" + 1);
echo("  7" * 2);
echo("-3.5xyz" + 0);
echo("" + 0);
