#pragma once
// Sends the referee's playback requests (after knockdowns and after a won bout) to the replay
// package of the running engine.
namespace kb {
void connectRefereeReplay();
}  // namespace kb
