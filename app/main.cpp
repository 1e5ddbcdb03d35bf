/*
 * Passes the arguments and environment to RunProgram and returns its exit code.
 */
#include "RunProgram.h"

extern char** environ;

int main(int argc, char** argv) { return RunProgram(argc, argv, environ); }
