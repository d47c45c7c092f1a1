// Package-like bytes for the benchmarks, made with the testkit's package builder: a name
// table that holds the name in two entries near the front (as a path and alone), then a large
// body.
#ifndef VANTREL_BENCH_PACKAGES_H
#define VANTREL_BENCH_PACKAGES_H

#include <stddef.h>

#include <string>
#include <vector>

namespace vantrel_bench {

constexpr size_t kMiB = size_t{1} << 20;

enum class Body {
  // Mostly printable text, as the strings and tables of a real package: words, paths and
  // numbers, near misses of the name among them, a zero byte about every 100 bytes. It never
  // holds the name.
  kText,
  // One long run of the name's first byte.
  kRunOfFirstByte,
  // The name over and over with its second-last byte changed: a candidate wherever the name
  // could start, each failing late.
  kNearMisses,
  // The name's first two bytes over and over.
  kFirstTwoBytes,
  // kDenseStart bytes of kFirstTwoBytes, then kText: hard only at the start.
  kDenseThenText,
};

constexpr size_t kDenseStart = 4096;

// A package of exactly size bytes.
std::vector<char> MakePackage(const std::string& name, size_t size, Body body);

}  // namespace vantrel_bench

#endif
