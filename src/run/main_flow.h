// The program's entry: start-up, screen preparation, command line, closing sequence.
#pragma once

namespace telvo {

// Runs the whole program and returns its exit status.
int MainFlow(int argc, char** argv);

}  // namespace telvo
