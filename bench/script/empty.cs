// Start-up: a script that does nothing but end the run.
enableWinConsole(true);
quit();
