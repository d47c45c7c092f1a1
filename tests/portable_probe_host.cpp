// Calls the probe library (tests/portable_probe.cpp) from several threads of its own at once:
// every exception the library throws must be caught inside it. The host has its own C++ runtime
// (the system's libstdc++), as hosts of the library do.
#include <stdio.h>

#include <atomic>
#include <thread>
#include <vector>

extern "C" int vantrel_probe_catch(int threads);

int main() {
  constexpr int kCallers = 4, kThreadsEach = 4;
  std::atomic<int> caught{0};
  std::vector<std::thread> callers;
  for (int i = 0; i < kCallers; ++i) {
    callers.emplace_back([&caught] { caught += vantrel_probe_catch(kThreadsEach); });
  }
  caught += vantrel_probe_catch(kThreadsEach);
  for (std::thread& caller : callers) caller.join();
  const int thrown = (kCallers + 1) * (1 + kThreadsEach);
  printf("%d of %d exceptions caught inside the library\n", caught.load(), thrown);
  return caught == thrown ? 0 : 1;
}
