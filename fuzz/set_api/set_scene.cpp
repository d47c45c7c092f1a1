/*
 * Builds on disk the folder tree in which one fuzzed call runs, and notes in the Scene what the
 * call is given and what its result can be compared with. BuildScene writes the two input
 * packages, settles the output path and names, adds the old set, neighbour and damage, and last
 * corrects the Scene where those steps changed an input or the output path. Packages and expected
 * results are cached across calls. A live writer's lock stays open in the Scene until EndScene
 * closes it.
 */
#include "set_scene.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <tuple>

#include "io/intent_record.h"
#include "io/native_path.h"
#include "io/temp_file.h"
#include "real_package.h"

namespace fs = std::filesystem;

namespace vantrel_fuzz {

namespace {

using vantrel_test::Bytes;

// Built packages, kept for the whole run: building one costs more than renaming it.
struct Built {
  vantrel_test::PackagePlan plan;
  vantrel_test::RealPackage package;
};

// The reference stays valid for the whole run, because std::map never moves its entries on
// insertion; BuildScene relies on this when it holds the first package while fetching the second.
// The seed is in the key to keep the first package (3), the second (5) and the old set (9) apart.
const Built& Package(unsigned layout, unsigned base, uint32_t seed) {
  static std::map<std::tuple<unsigned, unsigned, uint32_t>, Built> built;
  const auto key = std::make_tuple(layout, base, seed);
  auto it = built.find(key);
  if (it == built.end()) {
    const vantrel_test::Layout& l = vantrel_test::Layouts()[layout];
    Built b;
    b.plan = vantrel_test::StandardPlan(l, "Chars", kBaseNames[base], l.standardExports, seed);
    b.package = vantrel_test::BuildRealPackage(b.plan);
    it = built.emplace(key, std::move(b)).first;
  }
  return it->second;
}

// Seeds 3 and 5 must match those BuildScene uses for the two inputs, or these bytes would belong
// to packages other than the ones on disk. Being fixed, they can stay out of the key.
const Bytes& Renamed(const PackageChoice& first, const PackageChoice& second) {
  static std::map<std::tuple<unsigned, unsigned, unsigned, unsigned>, Bytes> renamed;
  const auto key = std::make_tuple(first.layout, first.base, second.layout, second.base);
  auto it = renamed.find(key);
  if (it == renamed.end()) {
    const Built& a = Package(first.layout, first.base, 3);
    const Built& b = Package(second.layout, second.base, 5);
    it = renamed
             .emplace(key, vantrel_test::BuildRealPackage(
                               vantrel_test::RenamedStandardPlan(a.plan, b.plan))
                               .uasset)
             .first;
  }
  return it->second;
}

// std::ofstream creates no folders, so the parent must exist before the call; a file already at
// the path is replaced.
void Write(const std::string& path, const Bytes& bytes) {
  std::ofstream out(fs::u8path(path), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

void Write(const std::string& path, const std::string& bytes) {
  Write(path, Bytes(bytes.begin(), bytes.end()));
}

// Multiplies before dividing and rounds down: 10 bytes at 3/4 keep 30 / 4 = 7. The numerator must
// not exceed the denominator, or the range would run past the end.
Bytes Cut(const Bytes& bytes, size_t numerator, size_t denominator) {
  return Bytes(bytes.begin(), bytes.begin() + bytes.size() * numerator / denominator);
}

// bytes of a length from a label, different for every file.
std::string Filler(const std::string& label, size_t size) {
  std::string bytes;
  while (bytes.size() < size) bytes += label + ";";
  bytes.resize(size);
  return bytes;
}

// A process number other than this process's: a dead writer's.
unsigned long OtherProcess(unsigned long process) {
  return process == vantrel::ProcessNumber() ? process + 1 : process;
}

// For "Hero.uexp", process 1002 and n 0 the name is "Hero.uexp.1002-1-0.vtmp", with 1003 instead
// if this process has number 1002.
std::string TemporaryOf(const std::string& target, unsigned long process, unsigned n) {
  return target + "." + std::to_string(OtherProcess(process)) + "-1-" + std::to_string(n) + ".vtmp";
}

vantrel::NativePath Name(const std::string& name) {
  return vantrel::Append(vantrel::NativePath(), name.c_str());
}

// The companions of a package's set beside its package file.
void WriteCompanions(const SetInput& in, const std::string& folder, const std::string& base,
                     const vantrel_test::RealPackage& p) {
  const std::string stem = folder + base;
  // kCut halves the .uexp of a split package, but for a single-file package it leaves no .uexp,
  // just as kAsBuilt does.
  if (p.layout.split) {
    if (in.uexp == UexpFault::kAsBuilt) Write(stem + ".uexp", p.uexp);
    if (in.uexp == UexpFault::kCut) Write(stem + ".uexp", Cut(p.uexp, 1, 2));
  } else if (in.uexp == UexpFault::kMissingOrStray) {
    Write(stem + ".uexp", Filler("a .uexp of no package", 32));
  }
  if (in.ubulkFolder) {
    fs::create_directory(fs::u8path(stem + ".ubulk"));
    Write(stem + ".ubulk/inside", Filler("inside", 6));
  } else if (in.ubulk) {
    Write(stem + ".ubulk", Filler(base + " bulk", 64));
  }
  if (in.uptnl) Write(stem + ".uptnl", Filler(base + " optional", 48));
}

// The intent record of an earlier rename into the output set, its temporaries (its first move
// done already, when the input says so), whole, cut or changed.
void WriteRecord(const SetInput& in, const std::string& folder, Scene* scene) {
  const std::string companions[3] = {".uexp", ".ubulk", ".uptnl"};
  // The companions first, the package file last, as a rename orders its moves.
  const std::string moved[4] = {companions[0], companions[1], companions[2], scene->extension};
  // Lined up with moved, not with the bit order: the package file has bit 0 but comes last. With
  // moves = 5 the loop takes .ubulk (4) at i = 1, then the package file (1) at i = 3.
  const unsigned movedBits[4] = {2, 4, 8, 1};
  bool first = true;
  for (int i = 0; i < 4; ++i) {
    if ((in.moves & movedBits[i]) == 0) continue;
    const std::string target = scene->stem + moved[i];
    const std::string temporary = TemporaryOf(target, in.strayProcess + 1000, 0);
    const std::string bytes = Filler("earlier " + target, 40 + 8 * i);
    // Only the first chosen move can be done already: its bytes then stand at the target and its
    // temporary does not exist, while the step below still names both.
    Write(folder + (first && in.firstMoveDone ? target : temporary), bytes);
    first = false;
    scene->steps.push_back({temporary, target});
  }
  for (int i = 0; i < 3; ++i) {
    // A companion that is also moved gets no removal, so no target appears in two steps.
    if ((in.removals >> i & 1) == 0 || (in.moves & movedBits[i]) != 0) continue;
    scene->steps.push_back({std::string(), scene->stem + companions[i]});
  }
  std::vector<vantrel::RecordStep> steps;
  for (const EarlierStep& step : scene->steps) {
    steps.push_back({step.from.empty() ? vantrel::NativePath() : Name(step.from), Name(step.to)});
  }
  std::string text;
  vantrel::FormatRecord(steps, &text);
  scene->record = true;
  scene->recordWhole = in.recordFault == RecordFault::kWhole;
  // The modulo keeps the new length below the full size, so at least one byte goes and none may be
  // left: faultAt 300 on 200 bytes keeps 100. text must not be empty here.
  if (in.recordFault == RecordFault::kCut) text.resize(in.faultAt % text.size());
  if (in.recordFault == RecordFault::kChanged) {
    text[in.faultAt % text.size()] = static_cast<char>(text[in.faultAt % text.size()] ^ in.change);
  }
  Write(folder + scene->stem + ".vset", text);
}

}  // namespace

// root must already exist, as create_directory makes one level only. The Scene should arrive
// fresh: steps are appended to it, and record is set but never cleared here.
void BuildScene(const SetInput& in, const std::string& root, Scene* scene) {
  scene->root = root;
  const std::string base = root + "/";
  fs::create_directory(fs::u8path(base + "in"));
  fs::create_directory(fs::u8path(base + "in2"));
  const std::string name1 = kBaseNames[in.first.base], name2 = kBaseNames[in.second.base];
  const std::string extension1 = in.firstUmap ? ".umap" : ".uasset";
  const Built& p1 = Package(in.first.layout, in.first.base, 3);
  const Built& p2 = Package(in.second.layout, in.second.base, 5);
  scene->first = base + "in/" + name1 + extension1;
  Write(scene->first, in.firstCut ? Cut(p1.package.uasset, 3, 4) : p1.package.uasset);
  if (p1.package.layout.split) Write(base + "in/" + name1 + ".uexp", p1.package.uexp);
  scene->second = base + "in2/" + name2 + ".uasset";
  Write(scene->second, in.secondCut ? Cut(p2.package.uasset, 3, 4) : p2.package.uasset);
  WriteCompanions(in, base + "in2/", name2, p2.package);
  scene->intact = !in.firstCut && !in.secondCut;
  if (scene->intact) scene->renamed = Renamed(in.first, in.second);

  scene->folder = "out/";
  scene->stem = name1;
  scene->extension = extension1;
  bool oldSet = false;
  switch (in.output) {
    case OutputKind::kNewFile: scene->output = base + "out/" + name1 + extension1; break;
    case OutputKind::kOldSet:
      scene->output = base + "out/" + name1 + extension1;
      oldSet = true;
      break;
    case OutputKind::kFolder:
      scene->output = base + "out";
      oldSet = true;
      break;
    case OutputKind::kOverSecond:
      scene->output = scene->second;
      scene->folder = "in2/";
      scene->stem = name2;
      scene->extension = ".uasset";
      break;
    case OutputKind::kOverFirst:
      scene->output = scene->first;
      scene->folder = "in/";
      break;
    case OutputKind::kOtherExtension:
      scene->output = base + "out/" + name1 + ".uexp";
      scene->extension = ".uexp";
      oldSet = true;
      break;
    case OutputKind::kNewFolder:
      scene->output = base + "out/new/";
      scene->folder = "out/new/";
      break;
    case OutputKind::kUnderAFile:
      scene->output = base + "out/" + name1 + extension1;
      Write(base + "out", Filler("a file", 6));
      break;
  }
  scene->outputFile = base + scene->folder + scene->stem + scene->extension;
  // Has to come before create_directories, which would fail with a plain file at out.
  if (in.output == OutputKind::kUnderAFile) return;  // nothing can stand beside it
  const std::string folder = base + scene->folder;
  // With none of these the folder is not made, which is how kNewFile and kNewFolder meet a missing
  // one.
  if (oldSet || in.neighbour || in.damage != Damage::kNone) {
    fs::create_directories(fs::u8path(folder));
  }
  if (oldSet) {
    const Built& old = Package(in.first.layout, in.first.base, 9);
    const std::string stem = folder + scene->stem;
    // Uses extension1, not scene->extension: for kOtherExtension the latter is .uexp, while the
    // old set's package file keeps its own extension.
    Write(stem + extension1, old.package.uasset);
    if (in.oldUexp) {
      Write(stem + ".uexp", old.package.layout.split ? old.package.uexp : Bytes(40, 'u'));
    }
    if (in.oldUbulk) Write(stem + ".ubulk", Filler("old bulk", 30));
    if (in.oldUptnl) Write(stem + ".uptnl", Filler("old optional", 20));
    if (in.oldBackups) {
      Write(stem + extension1 + ".bak", Filler("an older backup", 10));
      Write(stem + ".ubulk.bak", Filler("an older bulk backup", 11));
    }
  }
  if (in.neighbour) {
    Write(folder + "Other.uasset", Filler("another package", 50));
    Write(folder + TemporaryOf("Other.uasset", 77, 0), Filler("another set's temporary", 7));
  }
  const std::string stem = folder + scene->stem;
  switch (in.damage) {
    case Damage::kNone: break;
    case Damage::kRecord: WriteRecord(in, folder, scene); break;
    // The record's temporaries carry strayProcess + 1000 and n 0, the stray one strayProcess and n
    // 7, so their names never clash.
    case Damage::kRecordAndStray: WriteRecord(in, folder, scene); [[fallthrough]];
    case Damage::kStray:
      Write(folder + TemporaryOf(scene->stem + kStrayTargets[in.strayTarget], in.strayProcess, 7),
            Filler("a dead writer's", 9));
      break;
    case Damage::kLockFile: Write(stem + ".vlock", std::string()); break;
    case Damage::kFolder: {
      const std::string companion[3] = {".uexp", ".ubulk", ".uptnl"};
      const std::string path = stem + companion[in.folderCompanion];
      std::error_code ignored;
      // The path must be free before the folder is made, as the old set or the second package's
      // companions may have put a file there. The error_code form does not throw when nothing is
      // there.
      fs::remove_all(fs::u8path(path), ignored);  // a file of the set, or the folder already
      fs::create_directory(fs::u8path(path));
      Write(path + "/inside", Filler("inside", 6));
      break;
    }
    case Damage::kRecordFolder: fs::create_directory(fs::u8path(stem + ".vset")); break;
    case Damage::kLiveTemporary: {
      // The number in the name is not this process's, although this process holds the lock, so
      // only the lock tells this file from a dead writer's.
      scene->live = TemporaryOf(scene->stem + scene->extension, in.strayProcess, 3);
      Write(folder + scene->live, Filler("a live writer's", 15));
      vantrel::NativePath path;
      vantrel::NativeFromUtf8(folder + scene->live, &path);
      scene->liveLock = vantrel::OpenForLock(path);
      if (scene->liveLock != vantrel::NoFile() &&
          vantrel::LockOpenFile(scene->liveLock, 0) != vantrel::LockState::kTaken) {
        vantrel::CloseFile(scene->liveLock);
        scene->liveLock = vantrel::NoFile();
      }
      if (scene->liveLock == vantrel::NoFile()) scene->live.clear();  // no lock: a dead one's
      break;
    }
  }
  // A move of the record done already over a package's own set changed that input.
  const bool inPlace = in.output == OutputKind::kOverSecond || in.output == OutputKind::kOverFirst;
  // moves must be nonzero because without a move WriteRecord puts nothing at a target, and the
  // inputs are still as they were written.
  if (inPlace && scene->record && in.firstMoveDone && in.moves != 0) {
    scene->intact = false;
    scene->renamed.clear();
  }
  // An output path where a folder now stands (a companion made a folder) is a folder output:
  // the package file goes into it, named after the first package's object.
  if (scene->output.back() == '/') return;
  std::error_code error;
  // With base Hero, a .uasset, kOtherExtension and a .uexp folder from kFolder damage,
  // out/Hero.uexp is a folder, so outputFile becomes out/Hero.uexp/Hero.uasset. For the kFolder
  // output the same assignments repeat the values already set. A missing path gives false without
  // throwing.
  if (fs::is_directory(fs::u8path(scene->output), error)) {
    scene->folder = scene->output.substr(base.size()) + "/";
    scene->stem = name1;
    scene->extension = extension1;
    scene->outputFile = base + scene->folder + scene->stem + scene->extension;
  }
}

// The lock is held until this runs, so it belongs after the fuzzed call. Resetting the handle
// makes a second call do nothing.
void EndScene(Scene* scene) {
  if (scene->liveLock != vantrel::NoFile()) vantrel::CloseFile(scene->liveLock);
  scene->liveLock = vantrel::NoFile();
}

}  // namespace vantrel_fuzz
