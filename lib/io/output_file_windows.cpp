// The output file on Windows: every step goes through the wide-character functions with the
// paths of output_path_windows.h, so that the temporary's longer name never stops its move or
// its removal after it could be created.
#if defined(_WIN32)

#include <string.h>
#include <windows.h>

#include <new>

#include "io/output_file.h"
#include "io/output_path_windows.h"
#include "io/size_hook.h"
#include "io/temp_name.h"

namespace vantrel {

namespace {

const DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Wine refuses to move a file over one that any handle holds open, shared for deletion or not
// (Windows lets the move through when every handle shares deletion). So that threads renaming
// into one output do not fail on each other's probe there either, the probes and the moves of
// one process never overlap; both take microseconds to milliseconds.
SRWLOCK targetLock = SRWLOCK_INIT;

class TargetLock {
 public:
  TargetLock() { AcquireSRWLockExclusive(&targetLock); }
  ~TargetLock() { ReleaseSRWLockExclusive(&targetLock); }
  TargetLock(const TargetLock&) = delete;
  TargetLock& operator=(const TargetLock&) = delete;
};

// An existing target must be a file on disk that could be opened for writing, as replacing it
// in place would require: a device, a pipe or a folder is never replaced. The probe shares
// every access, so that it never stops another call's move over the same target; it neither
// truncates nor changes the file.
bool TargetReplaceable(const wchar_t* target) {
  const TargetLock lock;
  const HANDLE probe = CreateFileW(target, GENERIC_WRITE, kShareAll, nullptr, OPEN_EXISTING,
                                   FILE_ATTRIBUTE_NORMAL, nullptr);
  if (probe == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND;
  }
  BY_HANDLE_FILE_INFORMATION info;
  const bool onDisk = GetFileType(probe) == FILE_TYPE_DISK &&
                      GetFileInformationByHandle(probe, &info) != 0 &&
                      (info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
  CloseHandle(probe);
  return onDisk;
}

// A process that has ended, or whose id no process has: OpenProcess refuses an unknown id with
// ERROR_INVALID_PARAMETER. A process that cannot be looked at counts as running.
bool ProcessGone(unsigned long process) {
  const HANDLE handle = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE,
                                    static_cast<DWORD>(process));
  if (handle == nullptr) return GetLastError() == ERROR_INVALID_PARAMETER;
  const bool ended = WaitForSingleObject(handle, 0) == WAIT_OBJECT_0;
  CloseHandle(handle);
  return ended;
}

// Where the last component of a wide path starts.
size_t BaseNameStart(const wchar_t* path, size_t length) {
  size_t start = length;
  while (start > 0 && path[start - 1] != L'\\' && path[start - 1] != L'/') --start;
  return start;
}

// Removes the temporaries beside target whose process has ended. target has room for
// kTempSuffixRoom more characters, which are used for the search pattern and the names found.
void RemoveStaleTemporaries(wchar_t* target, size_t length) {
  wcscpy(target + length, L".*.vtmp");
  WIN32_FIND_DATAW found;
  const HANDLE search =
      FindFirstFileExW(target, FindExInfoBasic, &found, FindExSearchNameMatch, nullptr, 0);
  target[length] = 0;
  if (search == INVALID_HANDLE_VALUE) return;
  const size_t folderLength = BaseNameStart(target, length);
  const wchar_t* baseName = target + folderLength;
  const size_t baseLength = length - folderLength;
  wchar_t* stale = new (std::nothrow) wchar_t[folderLength + MAX_PATH + 1];
  do {
    // The pattern may also match short (8.3) names: the whole long name is checked here.
    const size_t foundLength = wcslen(found.cFileName);
    unsigned long process = 0;
    if (stale == nullptr || foundLength < baseLength ||
        CompareStringOrdinal(found.cFileName, static_cast<int>(baseLength), baseName,
                             static_cast<int>(baseLength), TRUE) != CSTR_EQUAL ||
        !ParseTempSuffix(found.cFileName + baseLength, &process) ||
        process == GetCurrentProcessId() || !ProcessGone(process)) {
      continue;
    }
    wmemcpy(stale, target, folderLength);
    wmemcpy(stale + folderLength, found.cFileName, foundLength + 1);
    DeleteFileW(stale);
  } while (FindNextFileW(search, &found));
  delete[] stale;
  FindClose(search);
}

}  // namespace

bool BeginOutput(const char* target, OutputFile* out) {
  size_t length = 0;
  wchar_t* targetPath = WideOutputPath(target, kTempSuffixRoom, &length);
  if (targetPath == nullptr) return false;
  wchar_t* tempPath = new (std::nothrow) wchar_t[length + kTempSuffixRoom];
  if (tempPath == nullptr || !TargetReplaceable(targetPath)) {
    delete[] tempPath;
    delete[] targetPath;
    return false;
  }
  RemoveStaleTemporaries(targetPath, length);
  for (unsigned int attempt = 0; attempt < 100; ++attempt) {
    char suffix[kTempSuffixRoom];
    FormatTempSuffix(suffix, GetCurrentProcessId(), GetCurrentThreadId(), attempt);
    wmemcpy(tempPath, targetPath, length);
    for (size_t i = 0; i < kTempSuffixRoom; ++i) {
      tempPath[length + i] = static_cast<wchar_t>(static_cast<unsigned char>(suffix[i]));
      if (suffix[i] == 0) break;
    }
    const HANDLE handle = CreateFileW(tempPath, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_NEW,
                                      FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle != INVALID_HANDLE_VALUE) {
      out->handle = handle;
      out->tempPath = tempPath;
      out->targetPath = targetPath;
      return true;
    }
    const DWORD error = GetLastError();
    if (error != ERROR_FILE_EXISTS && error != ERROR_ALREADY_EXISTS) break;
  }
  delete[] tempPath;
  delete[] targetPath;
  return false;
}

namespace {

bool WriteAll(HANDLE handle, const char* bytes, unsigned int count) {
  while (count > 0) {
    const DWORD chunk = count < 0x40000000u ? count : 0x40000000u;
    DWORD written = 0;
    if (!WriteFile(handle, bytes, chunk, &written, nullptr) || written == 0) return false;
    bytes += written;
    count -= written;
  }
  return true;
}

// count zero bytes as a hole: all but the last skipped, so that the file grows by count. The
// file is not marked sparse: the skipped bytes are a hole where the file system makes one
// (under Wine, on the Linux file system beneath).
bool WriteHole(HANDLE handle, unsigned int count) {
  LARGE_INTEGER distance;
  distance.QuadPart = static_cast<LONGLONG>(count) - 1;
  return SetFilePointerEx(handle, distance, nullptr, FILE_CURRENT) != 0 && WriteAll(handle, "", 1);
}

}  // namespace

// Without the size hook of the tests (io/size_hook.h) the whole count is one run of bytes.
bool WriteOutput(OutputFile* out, const char* bytes, unsigned int count) {
  while (count > 0) {
    bool hole = false;
    const unsigned int run = size_hook::NextRun(bytes, count, &hole);
    if (!(hole ? WriteHole(out->handle, run) : WriteAll(out->handle, bytes, run))) return false;
    bytes += run;
    count -= run;
  }
  return true;
}

bool CommitOutput(OutputFile* out) {
  const bool flushed = FlushFileBuffers(out->handle) != 0;
  const bool closed = CloseHandle(out->handle) != 0;
  out->handle = INVALID_HANDLE_VALUE;
  bool moved = false;
  if (flushed && closed) {
    const TargetLock lock;
    moved = MoveFileExW(out->tempPath, out->targetPath,
                        MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
  }
  if (!moved) DeleteFileW(out->tempPath);
  delete[] out->tempPath;
  delete[] out->targetPath;
  out->tempPath = nullptr;
  out->targetPath = nullptr;
  return moved;
}

void AbandonOutput(OutputFile* out) {
  if (out->handle != INVALID_HANDLE_VALUE) CloseHandle(out->handle);
  out->handle = INVALID_HANDLE_VALUE;
  DeleteFileW(out->tempPath);
  delete[] out->tempPath;
  delete[] out->targetPath;
  out->tempPath = nullptr;
  out->targetPath = nullptr;
}

}  // namespace vantrel

#endif
