/*
 * Runs the door with a random secret and returns its exit code.
 */
#include "guess.h"
#include "vantrel/door.h"

int main(int argc, char** argv) { return vantrel::Run(GuessDoor, argc, argv); }
