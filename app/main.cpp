// The process entry. The start-up routine runs the program to its end; its
// result is the exit status.

#include "app/program.h"

int main() { return vorlindy::RunProgram(); }
