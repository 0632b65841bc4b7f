// Placeholder until the command-line front end lands.
