#pragma once
// The whole program as main runs it: the program folder taken before the
// toolkit starts, the toolkit, the application's run, and the start in place
// again when the application asks for it.

// argv and envp as main receives them; the process's exit code.
int RunProgram(int argc, char** argv, char** envp);
