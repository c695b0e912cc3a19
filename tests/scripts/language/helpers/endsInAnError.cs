// A helper whose last statement is an error.
echo("in the helper");

missingAtTheEnd();
