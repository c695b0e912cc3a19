// Numbers keep their value when they become text: a whole number below 2^53 in magnitude is written in
// integer form wherever it becomes text (variables, fields, arguments, results, array names, files, saved
// objects); every other number as "%g".

// Counters past a million, through ++, += and + 1, and one going down past minus two and a half million.
%up = 999999;
%up++;
%up++;
%step = 999999;
%step += 2;
%plus = 999999;
%plus = %plus + 1;
%plus = %plus + 1;
%down = -2499999;
%down--;
echo("counters: " @ %up SPC %step SPC %plus SPC %down SPC %up + 1);

// A variable keeps the whole value, beyond the 24 bits a 32-bit float holds.
%t = 16777217;
%t++;
%u = 16777216;
%u += 1;
%sum = 0;
for (%i = 0; %i < 3; %i++)
   %sum += 16777217;
echo("past 2^24: " @ %t SPC %u SPC %t - %u SPC %sum);

// Array elements keyed by such counters.
for (%i = 999999; %i < 1000002; %i++)
   $NumberText::cell[%i] = %i * 2;
echo("cells: " @ $NumberText::cell1000000 SPC $NumberText::cell[1000001] SPC isDefined("$NumberText::cell1000001") SPC
     isDefined("$NumberText::cell1e+06"));
export("$NumberText::cell*");

// Values that are not whole, or too large to be exact, keep "%g"; the largest exact ones are whole.
%zero = 0;
echo("0.1 = " @ 0.1 @ ", 1 / 3 = " @ 1 / 3 @ ", 1e20 = " @ 1e20 @ ", 1e20 * 1 = " @ 1e20 * 1 @ ", 1e-7 = " @ 1e-7);
echo("-0 = " @ %zero * -1 @ ", 0 / 0 = " @ %zero / %zero @ ", 1 / 0 = " @ 1 / %zero @ ", 2.5e6 + 0.5 = " @
     2.5e6 + 0.5);
echo("2^53 - 1 = " @ (1 << 53) - 1 @ ", -(2^53 - 1) = " @ 1 - (1 << 53) @ ", 2^53 = " @ (1 << 53) * 1 @
     ", 2^53 + 2 = " @ (1 << 53) + 2);

// Through a field, a file line, eval and a saved object, and back.
%score = 999999;
%score += 2;
%holder = new ScriptObject(NumberTextHolder);
%holder.score = %score;
%holder.doubled = %score * 2;
%holder.third = 1 / 3;
echo("field: " @ %holder.score SPC %holder.doubled SPC %holder.score + 1 SPC %holder.third);

%file = new FileObject();
%file.openForWrite("temp:/numbers.txt");
%file.writeLine(%score + 1);
%file.writeLine(%score * 1000);
%file.close();
%file.openForRead("temp:/numbers.txt");
%line = %file.readLine();
echo("file: " @ %line SPC %line + 1 SPC %file.readLine());
%file.close();

eval("%fromEval = " @ %score + 1 @ " + 1;");
echo("eval: " @ %fromEval SPC eval("return " @ %score * 3 @ ";"));

NumberTextHolder.save("temp:/holder.cs");
NumberTextHolder.delete();
exec("temp:/holder.cs");
echo("saved: " @ NumberTextHolder.score SPC NumberTextHolder.doubled SPC NumberTextHolder.score + 1);
%file.openForRead("temp:/holder.cs");
while (!%file.isEOF())
{
   %text = %file.readLine();
   if (strstr(%text, "=") >= 0)
      echo("saved line: " @ trim(%text));
}
%file.delete();
NumberTextHolder.delete();
