#pragma once
// Every key the career and training write to the progress store, composed in one place so no
// two writers can spell a key differently. Numbers inside keys are plain decimal: "Level" and 12
// give "Level12". Keys are compared exactly, letter case included: the match unlock keys begin
// with "Level", the world lock keys with "level".
#include <string>

namespace kb::keys {

// 1 when career match n (1..16) is unlocked.
inline std::string level(int n) { return "Level" + std::to_string(n); }
// The same key for a level-select label, which is the match number as text.
inline std::string level(const std::string& label) { return "Level" + label; }
// The score recorded when the career scene of match k (1..6) starts.
inline std::string levelScore(int k) { return "Level" + std::to_string(k) + "_score"; }
// 1 would hide the lock cover of level l of world w; the game only ever writes 0.
inline std::string worldLock(int w, int l) { return "level" + std::to_string(w) + ":" + std::to_string(l); }
// Level result keys, written by Data::SaveData.
inline std::string isFinished(int i) { return "isFinished" + std::to_string(i); }
inline std::string startsCount(int i) { return "startsCount" + std::to_string(i); }

// The score text most recently copied by a score screen.
inline const std::string kHighScore = "HighScore";
// The training best score lives under the one-character key "0" (not under "HighScore").
inline const std::string kTrainingBest = "0";
// Written as 100 after every curl-drill hit; never read.
inline const std::string kScore = "score";

// The highest match number that has an unlock key; the erasers and the panels rely on it.
inline constexpr int kMatchCount = 16;

}  // namespace kb::keys
