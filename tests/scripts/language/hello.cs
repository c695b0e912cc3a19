echo("hello" SPC 1 + 2);
