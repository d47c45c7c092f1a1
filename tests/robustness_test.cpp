// Files that are not what the rename expects: empty, cut short, huge, or with length fields
// and offsets at extreme values. The rename must return 0 or 1 without crashing, write nothing
// on 0, and leave no temporary file.
#include <gtest/gtest.h>

#include <string.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "base/messages.h"
#include "package_builder.h"
#include "capture.h"
#include "expected_rename.h"
#include "files.h"
#include "io/native_path.h"
#include "io/temp_file.h"
#include "library.h"

#if defined(_WIN32)
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

namespace {

using vantrel_test::BuildPackage;
using vantrel_test::Bytes;
using vantrel_test::Format;
using vantrel_test::Package;
using vantrel_test::TempFolder;

namespace fs = std::filesystem;

struct Outcome {
  int result;
  std::string printed;
};

Outcome RenamePaths(const std::string& first, const std::string& second,
                    const std::string& output) {
  const vantrel_test::Api& api = vantrel_test::Library();
  std::vector<char> a = vantrel_test::Writable(first), b = vantrel_test::Writable(second),
                    o = vantrel_test::Writable(output);
  Outcome outcome{-1, ""};
  outcome.printed = vantrel_test::CaptureStdout(
      [&] { outcome.result = api.RenameUasset(a.data(), b.data(), o.data()); });
  return outcome;
}

const std::vector<std::string> kHero = {"/Game/Characters/Hero", "Hero", "None"};
const std::vector<std::string> kVillain = {"/Game/Characters/Villain", "Villain", "None"};

// Renames Hero.uasset (first) and Villain.uasset (second) into Out.uasset and checks that a 0
// result left the folder as it was. Returns the result.
// *printed, when given, receives what the library printed.
int RenameInFolder(const TempFolder& folder, std::string* printed = nullptr) {
  const vantrel_test::Api& api = vantrel_test::Library();
  const std::vector<std::string> before = folder.Names();
  std::vector<char> a = vantrel_test::Writable(folder / "Hero.uasset"),
                    b = vantrel_test::Writable(folder / "Villain.uasset"),
                    o = vantrel_test::Writable(folder / "Out.uasset");
  int result = -1;
  const std::string lines =
      vantrel_test::CaptureStdout([&] { result = api.RenameUasset(a.data(), b.data(), o.data()); });
  if (printed) *printed = lines;
  EXPECT_TRUE(result == 0 || result == 1) << result;
  if (result == 0) {
    EXPECT_EQ(folder.Names(), before);
  } else {
    std::filesystem::remove(folder / "Out.uasset");
  }
  return result;
}

int Rename(const Bytes& first, const Bytes& second, std::string* printed = nullptr,
           std::string* cutFolder = nullptr) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "Hero.uasset", first);
  vantrel_test::WriteFile(folder / "Villain.uasset", second);
  if (cutFolder) *cutFolder = folder.path();
  return RenameInFolder(folder, printed);
}

TEST(Robustness, EveryTruncationOfEitherPackage) {
  const Bytes hero = BuildPackage(kHero, 64).bytes, villain = BuildPackage(kVillain, 64).bytes;
  ASSERT_EQ(Rename(hero, villain), 1);
  int written = 0;
  for (size_t length = 0; length < villain.size(); ++length) {
    written += Rename(hero, Bytes(villain.begin(), villain.begin() + length));
  }
  for (size_t length = 0; length < hero.size(); ++length) {
    written += Rename(Bytes(hero.begin(), hero.begin() + length), villain);
  }
  // A cut second package keeps its entries only when the cut lies behind them and behind the
  // word that the header points at; all other cuts are refused.
  EXPECT_GT(written, 0);
  EXPECT_LT(written, static_cast<int>(villain.size() + hero.size()));
}

TEST(Robustness, ExtremeLengthFieldsAndOffsets) {
  const Package hero = BuildPackage(kHero), villain = BuildPackage(kVillain);
  const uint32_t size = static_cast<uint32_t>(villain.bytes.size());
  struct Case {
    const char* what;
    bool inFirst;
    uint32_t at;
    uint32_t value;
    int result;  // -1: either, as long as nothing breaks
  };
  // A length whose top byte is not zero hides the zero in front of the entry's text, so the
  // search takes the string to start inside the length field: any outcome but a fault will do.
  const Case cases[] = {
      {"first entry length 0", false, villain.entries[0], 0, 1},
      {"first entry length 2^24 - 1", false, villain.entries[0], 0x00FFFFFF, 0},
      {"first entry length 2^31 - 1", false, villain.entries[0], 0x7FFFFFFF, 0},
      {"first entry length -1", false, villain.entries[0], 0xFFFFFFFF, 0},
      {"second entry length 2^24 - 1", false, villain.entries[1], 0x00FFFFFF, 0},
      {"taken-over entry length 2^24 - 1", true, hero.entries[1], 0x00FFFFFF, 0},
      {"taken-over entry length -2^31", true, hero.entries[0], 0x80000000, -1},
      {"word at 61 is 0", false, 61, 0, 1},
      {"word at 61 just fits", false, 61, size - 36, 1},
      {"word at 61 one byte too far", false, 61, size - 35, 0},
      {"word at 61 is 2^32 - 1", false, 61, 0xFFFFFFFF, 0},
      {"word at 61 wraps to a small position", false, 61, 0xFFFFFFE0, 0},
  };
  for (const Case& c : cases) {
    Bytes first = hero.bytes, second = villain.bytes;
    vantrel_test::SetWord(c.inFirst ? first : second, c.at, c.value);
    const int result = Rename(first, second);
    if (c.result >= 0) {
      EXPECT_EQ(result, c.result) << c.what;
    }
  }
}

TEST(Robustness, EmptyAndMissingFiles) {
  const Bytes hero = BuildPackage(kHero).bytes, villain = BuildPackage(kVillain).bytes;
  EXPECT_EQ(Rename({}, villain), 0);
  EXPECT_EQ(Rename(hero, {}), 0);
  EXPECT_EQ(Rename({}, {}), 0);
}

// Sparse files cost no disk; a package of 4 GiB or more cannot be read whole.
TEST(Robustness, InputsOf4GiBOrMore) {
  const Bytes hero = BuildPackage(kHero).bytes, villain = BuildPackage(kVillain).bytes;
  for (const char* huge : {"Hero.uasset", "Villain.uasset"}) {
    TempFolder folder;
    vantrel_test::WriteFile(folder / "Hero.uasset", hero);
    vantrel_test::WriteFile(folder / "Villain.uasset", villain);
    std::error_code error;
    std::filesystem::resize_file(folder / huge, (uintmax_t{1} << 32) + hero.size(), error);
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
    EXPECT_EQ(RenameInFolder(folder), 0) << huge;
  }
}

// The first package's two entries are copied whole: a first entry whose length reaches into
// the second would put bytes of both into the output twice, with the header shifted by a size
// that is not the output's.
TEST(Robustness, TakenOverEntriesThatOverlapAreALayoutFailure) {
  const Package hero = BuildPackage(kHero), villain = BuildPackage(kVillain);
  const uint32_t distance = hero.entries[1] - hero.entries[0];  // the first entry's size
  struct Case {
    const char* what;
    uint32_t length;  // of the first entry
    int result;
  };
  const Case cases[] = {
      {"entries as built", distance - 8, 1},
      {"one byte into the second entry", distance - 7, 0},
      {"up to the second entry's text", distance - 4, 0},
      {"over the whole second entry", hero.entries[2] - hero.entries[0] - 8, 0},
  };
  for (const Case& c : cases) {
    Bytes first = hero.bytes;
    vantrel_test::SetWord(first, hero.entries[0], c.length);
    std::string printed, folder;
    EXPECT_EQ(Rename(first, villain.bytes, &printed, &folder), c.result) << c.what;
    if (c.result == 0) {
      EXPECT_EQ(printed, Format(VANTREL_MSG_BAD_LAYOUT, (fs::path(folder) / "Hero").string()))
          << c.what;
    }
  }
}

// Paths of files that are not regular files, made in folder: a folder everywhere; on Linux a
// FIFO without a writer or reader, a socket and the system's null and zero devices; on Windows
// the NUL device.
struct Special {
  const char* what;
  std::string path;
};

std::vector<Special> SpecialFiles(const TempFolder& folder) {
  std::vector<Special> files;
  fs::create_directory(folder / "folder.uasset");
  files.push_back({"a folder", folder / "folder.uasset"});
#if defined(_WIN32)
  files.push_back({"the NUL device", "NUL"});
#else
  if (mkfifo((folder / "fifo.uasset").c_str(), 0600) == 0) {
    files.push_back({"a FIFO", folder / "fifo.uasset"});
  }
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = folder / "socket.uasset";
  if (listener >= 0 && socketPath.size() < sizeof address.sun_path) {
    memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    if (bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      files.push_back({"a socket", socketPath});
    }
  }
  if (listener >= 0) close(listener);
  files.push_back({"/dev/null", "/dev/null"});
  files.push_back({"/dev/zero", "/dev/zero"});
#endif
  return files;
}

// An input that is not a regular file has no size to read: refused at once (a FIFO is not
// waited on for a writer), as the first package and as the second.
TEST(Robustness, InputsThatAreNotRegularFilesAreReadFailures) {
  TempFolder folder;
  const std::string hero = folder / "Hero.uasset", villain = folder / "Villain.uasset";
  vantrel_test::WriteFile(hero, BuildPackage(kHero).bytes);
  vantrel_test::WriteFile(villain, BuildPackage(kVillain).bytes);
  const std::vector<Special> specials = SpecialFiles(folder);
  const std::vector<std::string> before = folder.Names();
  for (const Special& special : specials) {
    const Outcome asFirst = RenamePaths(special.path, villain, folder / "Out.uasset");
    EXPECT_EQ(asFirst.result, 0) << special.what;
    EXPECT_EQ(asFirst.printed, Format(VANTREL_MSG_READ_FAILED, special.path)) << special.what;
    const Outcome asSecond = RenamePaths(hero, special.path, folder / "Out.uasset");
    EXPECT_EQ(asSecond.result, 0) << special.what;
    EXPECT_EQ(asSecond.printed, Format(VANTREL_MSG_READ_FAILED, special.path)) << special.what;
    EXPECT_EQ(folder.Names(), before) << special.what;
  }
}

#if !defined(_WIN32)
// What the file at path is, by lstat: 'f' file, 'd' folder, 'p' FIFO, 's' socket, 'c' and 'b'
// devices, 0 when there is nothing.
char Kind(const std::string& path) {
  struct stat info;
  if (lstat(path.c_str(), &info) != 0) return 0;
  if (S_ISREG(info.st_mode)) return 'f';
  if (S_ISDIR(info.st_mode)) return 'd';
  if (S_ISFIFO(info.st_mode)) return 'p';
  if (S_ISSOCK(info.st_mode)) return 's';
  if (S_ISCHR(info.st_mode)) return 'c';
  return 'b';
}
#endif

// An output path that names something other than a regular file is never replaced: a folder,
// a FIFO (with or without a process reading it), a socket, a device (as root a node of the null
// device made in the test's folder, never the system's own), the NUL device on Windows.
TEST(Robustness, OutputsThatAreNotRegularFilesAreOpenFailures) {
  TempFolder folder;
  const std::string hero = folder / "Hero.uasset", villain = folder / "Villain.uasset";
  vantrel_test::WriteFile(hero, BuildPackage(kHero).bytes);
  vantrel_test::WriteFile(villain, BuildPackage(kVillain).bytes);
  std::vector<Special> specials = SpecialFiles(folder);
  specials.erase(std::remove_if(specials.begin(), specials.end(),
                                [](const Special& s) { return s.path.rfind("/dev/", 0) == 0; }),
                 specials.end());
#if !defined(_WIN32)
  int reader = -1;
  if (mkfifo((folder / "read-fifo.uasset").c_str(), 0600) == 0) {
    reader = open((folder / "read-fifo.uasset").c_str(), O_RDONLY | O_NONBLOCK);
    if (reader >= 0) specials.push_back({"a FIFO with a reader", folder / "read-fifo.uasset"});
  }
  if (mknod((folder / "null.uasset").c_str(), S_IFCHR | 0666, makedev(1, 3)) == 0) {
    specials.push_back({"a node of the null device", folder / "null.uasset"});
  }
#endif
  const std::vector<std::string> before = folder.Names();
  for (const Special& special : specials) {
#if !defined(_WIN32)
    const char kind = Kind(special.path);
#endif
    const Outcome o = RenamePaths(hero, villain, special.path);
    EXPECT_EQ(o.result, 0) << special.what;
    EXPECT_EQ(o.printed, Format(VANTREL_MSG_OPEN_FAILED, special.path)) << special.what;
    EXPECT_EQ(folder.Names(), before) << special.what;
#if !defined(_WIN32)
    EXPECT_EQ(Kind(special.path), kind) << special.what;
#endif
  }
#if !defined(_WIN32)
  if (reader >= 0) close(reader);
#endif
}

// The names in a folder whose path may be longer than MAX_PATH: on Windows listed through the
// "\\?\\" form (the C++ library's listing of such a path does not work there).
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
#if defined(_WIN32)
  // The test's paths are ASCII: widened byte by byte.
  const std::string pattern = "\\\\?\\" + folder + "\\*";
  const std::wstring wide(pattern.begin(), pattern.end());
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(wide.c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return {"(cannot list " + folder + ")"};
  do {
    const std::wstring name = found.cFileName;
    if (name != L"." && name != L"..") names.push_back(std::string(name.begin(), name.end()));
  } while (FindNextFileW(search, &found));
  FindClose(search);
#else
  for (const auto& entry : fs::directory_iterator(folder)) {
    names.push_back(entry.path().filename().string());
  }
#endif
  std::sort(names.begin(), names.end());
  return names;
}

// Removes a folder whose paths may be longer than MAX_PATH, with all it holds: on Windows
// through the "\\?\" form (the C++ library's removal of such paths fails there).
void RemoveTree(const std::string& folder) {
#if defined(_WIN32)
  const std::string pattern = "\\\\?\\" + folder + "\\*";
  const std::wstring widePattern(pattern.begin(), pattern.end());
  WIN32_FIND_DATAW found;
  const HANDLE search = FindFirstFileW(widePattern.c_str(), &found);
  if (search != INVALID_HANDLE_VALUE) {
    do {
      const std::wstring wideName = found.cFileName;
      if (wideName == L"." || wideName == L"..") continue;
      const std::string path = folder + "\\" + std::string(wideName.begin(), wideName.end());
      if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
        RemoveTree(path);
      } else {
        const std::string literal = "\\\\?\\" + path;
        DeleteFileW(std::wstring(literal.begin(), literal.end()).c_str());
      }
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }
  const std::string literal = "\\\\?\\" + folder;
  RemoveDirectoryW(std::wstring(literal.begin(), literal.end()).c_str());
#else
  fs::remove_all(folder);
#endif
}

// A relative path of exactly `length` characters: folders of at most 100 characters each,
// then the file name Out.uasset.
std::string RelativePathOfLength(size_t length) {
  const std::string file = "Out.uasset";
  size_t rest = length - file.size();  // for the "<name><separator>" parts
  std::string path;
  char letter = 'a';
  while (rest > 0) {
    // Each part takes up to 101 characters, and never leaves fewer than 2 behind it.
    const size_t part = rest <= 101 ? rest : (rest - 101 >= 2 ? 101 : rest - 2);
    path += std::string(part - 1, letter++) + static_cast<char>(fs::path::preferred_separator);
    rest -= part;
  }
  return path + file;
}

// Long output paths: the temporary, longer still by its suffix, is created, moved over the
// output and never left behind, at every length around the Windows limit of 260 characters,
// absolute and relative (and on Windows in the "\\?\" form too), with and without an earlier
// output. An output whose temporary's name would not fit as its name and a suffix is written
// through a shortened name; one whose own name is too long for the file system gets the
// open-failure line, and nothing is created.
TEST(Robustness, LongOutputPaths) {
  TempFolder folder;
  const Package hero = BuildPackage(kHero), villain = BuildPackage(kVillain);
  vantrel_test::WriteFile(folder / "Hero.uasset", hero.bytes);
  vantrel_test::WriteFile(folder / "Villain.uasset", villain.bytes);
  const Bytes expected = vantrel_test::ExpectedRename(hero, 0, 1, villain, 0, 1);
  const Bytes earlier(500, 'E');
  enum Form { kAbsolute, kRelative, kLiteral };
  std::vector<Form> forms = {kAbsolute, kRelative};
#if defined(_WIN32)
  forms.push_back(kLiteral);
#endif
  const char* const formNames[] = {"absolute", "relative", "\\\\?\\ form"};
  const fs::path startFolder = fs::current_path();
  int round = 0;
  for (const Form form : forms) {
    for (const size_t length : {240, 247, 248, 250, 255, 259, 260, 261, 270, 280, 300}) {
      for (const bool withEarlier : {false, true}) {
        SCOPED_TRACE(std::string(formNames[form]) + ", " + std::to_string(length) + " characters" +
                     (withEarlier ? ", earlier output" : ""));
        // Each round in a folder of its own; the output path leads there in its form.
        const std::string roundFolder = folder / ("r" + std::to_string(round++));
        const std::string separator(1, static_cast<char>(fs::path::preferred_separator));
        const std::string lead = form == kRelative   ? ""
                                 : form == kAbsolute ? roundFolder + separator
                                                     : "\\\\?\\" + roundFolder + separator;
        ASSERT_GT(length, lead.size() + 20);
        const std::string relative = RelativePathOfLength(length - lead.size());
        const std::string output = lead + relative;
        ASSERT_EQ(output.size(), length);
        const fs::path plainOutput = fs::path(roundFolder) / relative;
        fs::create_directories(plainOutput.parent_path());
        if (withEarlier) vantrel_test::WriteFile(plainOutput.string(), earlier);
        fs::current_path(roundFolder);
        const Outcome o = RenamePaths(folder / "Hero.uasset", folder / "Villain.uasset", output);
        fs::current_path(startFolder);
        EXPECT_EQ(o.result, 1);
        EXPECT_EQ(o.printed, Format(VANTREL_MSG_WROTE, output));
        EXPECT_EQ(vantrel_test::ReadFile(plainOutput.string()), expected);
        EXPECT_EQ(NamesIn(plainOutput.parent_path().string()),
                  std::vector<std::string>{"Out.uasset"});
        RemoveTree(roundFolder);
      }
    }
  }

  // A file name of 247 characters is written, though its temporary's (about 270) would not fit
  // as the name and a suffix: the temporary's name is shortened, and it is not left behind.
  const std::string longName = folder / (std::string(240, 'n') + ".uasset");
  vantrel_test::WriteFile(longName, earlier);
  std::vector<std::string> before = folder.Names();
  Outcome o = RenamePaths(folder / "Hero.uasset", folder / "Villain.uasset", longName);
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_WROTE, longName));
  EXPECT_EQ(folder.Names(), before);
  EXPECT_EQ(vantrel_test::ReadFile(longName), expected);

  // A name longer than the file system holds: no temporary can be made, nothing is created.
  const std::string tooLong = folder / (std::string(300, 'n') + ".uasset");
  before = folder.Names();
  o = RenamePaths(folder / "Hero.uasset", folder / "Villain.uasset", tooLong);
  EXPECT_EQ(o.result, 0);
  EXPECT_EQ(o.printed, Format(VANTREL_MSG_OPEN_FAILED, tooLong));
  EXPECT_EQ(folder.Names(), before);
}

// The id of a process that has ended: a child that exits at once.
unsigned long EndedProcessId() {
#if defined(_WIN32)
  wchar_t self[MAX_PATH];
  GetModuleFileNameW(nullptr, self, MAX_PATH);
  std::wstring command = L"\"" + std::wstring(self) + L"\" --gtest_filter=-*";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr,
                      nullptr, &startup, &process)) {
    return 0;
  }
  WaitForSingleObject(process.hProcess, INFINITE);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return process.dwProcessId;
#else
  fflush(stdout);
  const pid_t child = fork();
  if (child == 0) _exit(0);
  waitpid(child, nullptr, 0);
  return static_cast<unsigned long>(child);
#endif
}

unsigned long OwnProcessId() {
#if defined(_WIN32)
  return GetCurrentProcessId();
#else
  return static_cast<unsigned long>(getpid());
#endif
}

// Temporaries that renames killed part way left beside the output are removed by the next
// rename into it: the temporaries of the output's set (its stem with any extension) that no
// live writer holds locked, whatever process made them; never a live writer's (this process's,
// or on Linux a child's that waits with its temporary open), nor a name of another pattern.
TEST(Robustness, TemporariesNoWriterHoldsAreRemoved) {
  TempFolder folder;
  vantrel_test::WriteFile(folder / "Hero.uasset", BuildPackage(kHero).bytes);
  vantrel_test::WriteFile(folder / "Villain.uasset", BuildPackage(kVillain).bytes);
  const std::string ended = std::to_string(EndedProcessId());
  ASSERT_NE(ended, "0");
  const std::string own = std::to_string(OwnProcessId());
  struct Case {
    std::string name;
    bool removed;
  };
  std::vector<Case> cases = {
      {"Out.uasset." + ended + "-1-0.vtmp", true},
      {"Out.uasset." + ended + "-" + ended + "-99.vtmp", true},
      {"Out.uexp." + ended + "-1-0.vtmp", true},  // of the same set
      {"Out.uasset." + own + "-1-0.vtmp", false},
      {"Other.uasset." + ended + "-1-0.vtmp", false},
      {"Out.uasset." + ended + "-1.vtmp", false},
      {"Out.uasset." + ended + "-1-0.vtmp.old", false},
      {"Out.uasset." + ended + "-1-0.tmp", false},
      {"Out.uasset.+" + ended + "-1-0.vtmp", false},
      {"Out.uasset.x-1-0.vtmp", false},
      {"Out." + ended + "-1-0.vtmp", false},
  };
  std::vector<std::string> kept = {"Hero.uasset", "Out.uasset", "Villain.uasset"};
#if !defined(_WIN32)
  // A writer in another process with its temporary open and locked.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  fflush(stdout);
  const pid_t waiting = fork();
  if (waiting == 0) {
    vantrel::NativePath target;
    vantrel::NativeFromUtf8(folder / "Out.uasset", &target);
    vantrel::TempFile temp;
    std::string reason;
    const char made = temp.Create(target, &reason) ? 'y' : 'n';
    if (write(ready[1], &made, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  char made = 0;
  ASSERT_EQ(read(ready[0], &made, 1), 1);
  ASSERT_EQ(made, 'y');
  for (const std::string& name : folder.Names()) {
    if (name.find(".vtmp") != std::string::npos) kept.push_back(name);
  }
#endif
  for (const Case& c : cases) vantrel_test::WriteFile(folder / c.name, {'t'});
  fs::create_directory(folder / ("Out.uasset." + ended + "-2-0.vtmp"));
  kept.push_back("Out.uasset." + ended + "-2-0.vtmp");  // a folder is never removed
  for (const Case& c : cases) {
    if (!c.removed) kept.push_back(c.name);
  }
  std::sort(kept.begin(), kept.end());
  const Outcome o =
      RenamePaths(folder / "Hero.uasset", folder / "Villain.uasset", folder / "Out.uasset");
#if !defined(_WIN32)
  kill(waiting, SIGKILL);
  waitpid(waiting, nullptr, 0);
  close(ready[0]);
  close(ready[1]);
#endif
  EXPECT_EQ(o.result, 1);
  EXPECT_EQ(folder.Names(), kept);
}

}  // namespace
