// Test support for the seams: the plain-data settings through which tests steer the run (the
// frozen clock, pauses, the random pick's seed, the message base's lock wait, the dissolve's
// trace), all put back to their defaults.
#pragma once

namespace telvo::test {

// Puts every test seam back to its default. It runs before and after every test of telvo_tests
// (reset_seams.cpp registers it), so a fixture sets only what its tests need.
void ResetSeams();

}  // namespace telvo::test
