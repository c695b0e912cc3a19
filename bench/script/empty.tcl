# Start-up: a script that does nothing.
