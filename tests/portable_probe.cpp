// A shared library linked as the Linux libraries are (vantrel_portable_shared_library, with
// THREADS): its export throws C++ exceptions through frames of its own and catches them, on the
// caller's thread and on threads it starts, so that the static runtime's unwinder runs with what
// cmake/portable_linux.cpp and portable_linux_threads.cpp answer for it.
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

// Not a tail call, so that every level is a frame for the unwinder to pass through.
__attribute__((noinline)) int Throw(int depth) {
  if (depth == 0) throw std::runtime_error("thrown inside the library");
  return Throw(depth - 1) + 1;
}

bool ThrowAndCatch() {
  try {
    Throw(4);
  } catch (const std::runtime_error& error) {
    return std::string(error.what()) == "thrown inside the library";
  }
  return false;
}

}  // namespace

// How many of 1 + threads throws were caught where they were thrown.
extern "C" __attribute__((visibility("default"))) int vantrel_probe_catch(int threads) {
  std::vector<char> caught(static_cast<size_t>(threads), 0);
  std::vector<std::thread> started;
  for (int i = 0; i < threads; ++i) {
    started.emplace_back([&caught, i] { caught[static_cast<size_t>(i)] = ThrowAndCatch(); });
  }
  int count = ThrowAndCatch() ? 1 : 0;
  for (std::thread& thread : started) thread.join();
  for (const char one : caught) count += one;
  return count;
}
