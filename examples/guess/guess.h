// guess: the caller has seven tries to find a number from 1 to 100.
#pragma once

void PlayGuess(int secret);  // the whole visit, for this secret
void GuessDoor();            // the whole visit, for a random secret
