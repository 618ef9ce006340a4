#ifndef TAVROLO_TESTS_BUSYMACHINE_H
#define TAVROLO_TESTS_BUSYMACHINE_H

// What the tests allow a machine that is slow, loaded or both, so that each
// holds on any machine of ours, whatever its processor, speed or load.
namespace tavrolo::test {

// A picture helper's deadline in a test that is not about the deadline.
inline constexpr int patientDeadlineMilliseconds = 10'000;

// How long after its helper's deadline a reveal may still be ending: the
// helper stopped and its end told to the game. Far beyond what a loaded
// machine needs, and far below the minute that the tests' hanging helpers
// would hold a game that kept no deadline.
inline constexpr int endingAfterTheDeadlineMilliseconds = 10'000;

} // namespace tavrolo::test

#endif
