// A program that crashes. Its test is expected to fail: it proves that a crash under Wine
// fails a test run instead of passing unnoticed.
int main() {
  volatile int* nowhere = nullptr;
  *nowhere = 1;
  return 0;
}
