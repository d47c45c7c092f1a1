#include "io/temp_name.h"

#include <stdint.h>
#include <stdio.h>
#include <string.h>

#include <string>

#include "base/utf.h"

namespace vantrel {

namespace {

// The shortened form's marker and the hash's digits after it.
const char kMarker = '~';
constexpr size_t kHashDigits = 16;

// The longest suffix FormatTempSuffix writes: every number at 32 bits.
constexpr size_t kLongestSuffix = sizeof(".4294967295-4294967295-4294967295.vtmp") - 1;

// Reads decimal digits up to a non-digit into *value; false when there are none or the number
// does not fit 32 bits.
template <typename Char>
bool ReadNumber(const Char** text, unsigned long* value) {
  const Char* p = *text;
  uint64_t number = 0;
  while (*p >= '0' && *p <= '9') {
    number = number * 10 + static_cast<uint64_t>(*p - '0');
    // Checked after each digit, so the next multiplication by 10 cannot wrap 64 bits: 4294967295
    // passes, 4294967296 is refused at its last digit.
    if (number > UINT32_MAX) return false;
    ++p;
  }
  if (p == *text) return false;
  *text = p;
  *value = static_cast<unsigned long>(number);
  return true;
}

template <typename Char>
bool ReadLiteral(const Char** text, const char* literal) {
  const Char* p = *text;
  for (; *literal != 0; ++literal, ++p) {
    if (*p != static_cast<Char>(*literal)) return false;
  }
  *text = p;
  return true;
}

template <typename Char>
bool Parse(const Char* text, unsigned long* process) {
  unsigned long pid = 0, thread = 0, attempt = 0;
  // The terminator test refuses anything behind the suffix, as in ".12-3-0.vtmpx"; *process stays
  // untouched on failure.
  if (!ReadLiteral(&text, ".") || !ReadNumber(&text, &pid) || !ReadLiteral(&text, "-") ||
      !ReadNumber(&text, &thread) || !ReadLiteral(&text, "-") || !ReadNumber(&text, &attempt) ||
      !ReadLiteral(&text, ".vtmp") || *text != 0 || pid == 0) {
    return false;
  }
  *process = pid;
  return true;
}

// A temporary's name as what stands before its suffix (the target's name, or a shortened
// form's prefix, marker and hash) and its process number.
bool SplitTemporaryName(const NativePath& name, NativePath* base, unsigned long* process) {
  const NativePath tail = Append(NativePath(), ".vtmp");
  if (name.size() <= tail.size() ||
      name.compare(name.size() - tail.size(), tail.size(), tail) != 0) {
    return false;
  }
  size_t start = name.size() - tail.size();
  while (start > 0 &&
         ((name[start - 1] >= '0' && name[start - 1] <= '9') || name[start - 1] == '-')) {
    --start;
  }
  if (start < 2 || name[start - 1] != '.') return false;
  if (!ParseTempSuffix(name.c_str() + start - 1, process)) return false;
  *base = name.substr(0, start - 1);
  return true;
}

// A shortened form's part before its suffix: the prefix, then the marker and the hash's digits.
bool SplitShortened(const NativePath& base, NativePath* prefix, NativePath* hash) {
  if (base.size() < 1 + kHashDigits) return false;
  const size_t marker = base.size() - kHashDigits - 1;
  if (base[marker] != kMarker) return false;
  for (size_t i = marker + 1; i < base.size(); ++i) {
    const NativeChar c = base[i];
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  *prefix = base.substr(0, marker);
  *hash = base.substr(marker + 1);
  return true;
}

uint64_t Fnv1a(const unsigned char* bytes, size_t count) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (size_t i = 0; i < count; ++i) {
    hash ^= bytes[i];
    hash *= 0x100000001b3ull;
  }
  return hash;
}

// The hash's digits of a target's name: of its UTF-8 bytes (the header says why).
NativePath HashOf(const NativePath& name) {
#if defined(_WIN32)
  const std::u16string units(name.begin(), name.end());
  const std::string utf8 = Utf8FromUtf16(units);
  uint64_t hash = 0;
  if (Utf16FromUtf8(utf8) == units) {
    hash = Fnv1a(reinterpret_cast<const unsigned char*>(utf8.data()), utf8.size());
  } else {
    std::string bytes;
    for (const char16_t unit : units) {
      bytes += static_cast<char>(unit & 0xff);
      bytes += static_cast<char>(unit >> 8);
    }
    hash = Fnv1a(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
  }
#else
  const uint64_t hash = Fnv1a(reinterpret_cast<const unsigned char*>(name.data()), name.size());
#endif
  NativePath digits;
  for (int shift = 60; shift >= 0; shift -= 4) {
    digits += static_cast<NativeChar>("0123456789abcdef"[hash >> shift & 15]);
  }
  return digits;
}

// The length of the longest prefix of name of at most room units that ends on a character's
// boundary.
size_t CutAt(const NativePath& name, size_t room) {
  if (room >= name.size()) return name.size();
  size_t cut = room;
#if defined(_WIN32)
  if (cut > 0 && name[cut - 1] >= 0xD800 && name[cut - 1] <= 0xDBFF && name[cut] >= 0xDC00 &&
      name[cut] <= 0xDFFF) {
    --cut;
  }
#else
  // Back over the continuation bytes to the sequence's first byte (a UTF-8 sequence has at most
  // four bytes; a name that is not UTF-8 is cut where the fourth byte back stands).
  for (int back = 0; back < 3 && cut > 0 && (static_cast<unsigned char>(name[cut]) & 0xC0) == 0x80;
       ++back) {
    --cut;
  }
#endif
  return cut;
}

// The shortened form: as much of prefix as fits before the marker, the hash and the suffix.
NativePath Shortened(const NativePath& prefix, const NativePath& hash, const char* suffix) {
  const size_t room = kMaxNameLength - 1 - kHashDigits - strlen(suffix);
  NativePath name = prefix.substr(0, CutAt(prefix, room));
  name += static_cast<NativeChar>(kMarker);
  name += hash;
  return Append(name, suffix);
}

}  // namespace

void FormatTempSuffix(char* suffix, unsigned long process, unsigned long thread,
                      unsigned int attempt) {
  snprintf(suffix, kTempSuffixRoom, ".%lu-%lu-%u.vtmp", process, thread, attempt);
}

bool ParseTempSuffix(const char* text, unsigned long* process) { return Parse(text, process); }

bool ParseTempSuffix(const wchar_t* text, unsigned long* process) { return Parse(text, process); }

NativePath TemporaryNameOf(const NativePath& targetName, unsigned long process,
                           unsigned long thread, unsigned int attempt) {
  char suffix[kTempSuffixRoom];
  FormatTempSuffix(suffix, process, thread, attempt);
  // A target whose own name does not fit keeps the regular form, which the system refuses as
  // it refuses the target.
  if (targetName.size() + strlen(suffix) <= kMaxNameLength || targetName.size() > kMaxNameLength) {
    return Append(targetName, suffix);
  }
  return Shortened(targetName, HashOf(targetName), suffix);
}

NativePath TemporaryNameOfSameTarget(const NativePath& name, unsigned long process,
                                     unsigned long thread, unsigned int attempt) {
  NativePath base, prefix, hash;
  unsigned long ignored = 0;
  if (!SplitTemporaryName(name, &base, &ignored)) {
    return TemporaryNameOf(name, process, thread, attempt);
  }
  if (!SplitShortened(base, &prefix, &hash)) return TemporaryNameOf(base, process, thread, attempt);
  char suffix[kTempSuffixRoom];
  FormatTempSuffix(suffix, process, thread, attempt);
  return Shortened(prefix, hash, suffix);
}

bool ParseTemporaryName(const NativePath& name, NativePath* targetName, unsigned long* process) {
  NativePath base, prefix, hash;
  if (!SplitTemporaryName(name, &base, process)) return false;
  if (targetName != nullptr) {
    targetName->clear();
    if (!SplitShortened(base, &prefix, &hash)) *targetName = base;
  }
  return true;
}

bool IsTemporaryName(const NativePath& name, NativePath* targetName) {
  unsigned long process = 0;
  return ParseTemporaryName(name, targetName, &process);
}

bool IsTemporaryOf(const NativePath& name, const NativePath& targetName) {
  NativePath base, prefix, hash;
  unsigned long process = 0;
  if (!SplitTemporaryName(name, &base, &process)) return false;
  if (SameFileName(base, targetName)) return true;
  return SplitShortened(base, &prefix, &hash) && MayBeShortened(targetName) &&
         prefix.size() < targetName.size() && targetName.compare(0, prefix.size(), prefix) == 0 &&
         hash == HashOf(targetName);
}

bool ReadsAsShortened(const NativePath& name) {
  NativePath prefix, hash;
  return SplitShortened(name, &prefix, &hash);
}

bool MayBeShortened(const NativePath& targetName) {
  return targetName.size() <= kMaxNameLength && targetName.size() + kLongestSuffix > kMaxNameLength;
}

}  // namespace vantrel
