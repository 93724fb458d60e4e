// The telvo program: hands the command line to the run control.
#include "run/main_flow.h"

int main(int argc, char** argv) { return telvo::MainFlow(argc, argv); }
