// One reading of the GPU's statistics: the opening takes the first, every
// tick of the sampling timer a further one. Both take the same steps; they
// differ in the maxima and in the decoder flag.
#pragma once

#include <string>

enum class ReadingKind {
  kOpening,  // the maxima take the reading; an active decoder shows "YE"
  kTick,     // the maxima only rise, retitling the maxima entry; decoder "Y"
};

// Reads the statistics of the GPU that the application object names, stores
// the readings and flags in it as each is taken, and sets the status item's
// title. An exception ends the reading at that step and keeps what was
// stored before it.
void TakeReading(ReadingKind kind);

// "Max Temp: <maxTemp>  Max CLK: <maxGPUCLK>" from the application object.
std::string MaximaTitle();
