#pragma once
// The process's resident memory now, in MB of 2^20 bytes (VmRSS in /proc/self/status; 0 where
// there is no /proc).
#include <fstream>
#include <string>

namespace kb::bench {

inline double residentMb() {
  std::ifstream f("/proc/self/status");
  std::string line;
  while (std::getline(f, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) / 1024.0;
  return 0.0;
}

}  // namespace kb::bench
