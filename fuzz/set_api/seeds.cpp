// Seeds of the set target (set_input.h): a rename of every layout into a new file; into an old
// set with companions, backups and another set beside it, kept or removed, with and without
// the companions; into a folder, a new folder, over either package; each refusal (another
// layout, a .uexp missing, cut or where none belongs, a companion that is a folder, a package
// cut, no package file name, a file in the output's way); each thing a dead writer leaves
// beside the output set (records cut or changed, a whole record of moves over the set's files,
// stray temporaries of each kind, a lock file, a folder at a companion's or the record's name)
// and a live writer's temporary; plans, dry runs and checks.
#include <string>
#include <vector>

#include "../common/seeds.h"
#include "real_package.h"
#include "set_input.h"

namespace vantrel_fuzz {

namespace {

unsigned LayoutIndex(const std::string& label) {
  const std::vector<vantrel_test::Layout>& layouts = vantrel_test::Layouts();
  for (unsigned i = 0; i < layouts.size(); ++i) {
    if (layouts[i].label == label) return i;
  }
  return 0;
}

// Hero's identity over Villain's content, both of one layout, into a new file.
SetInput Rename(const std::string& layout) {
  SetInput in = {};
  in.first = {LayoutIndex(layout), 0};
  in.second = {LayoutIndex(layout), 1};
  in.uexp = UexpFault::kAsBuilt;
  in.output = OutputKind::kNewFile;
  in.call = Call::kRename;
  in.damage = Damage::kNone;
  in.recordFault = RecordFault::kWhole;
  in.change = 1;
  in.strayProcess = 4242;
  return in;
}

Seed Named(const std::string& name, const SetInput& in) { return {name, JoinSetInput(in)}; }

}  // namespace

std::vector<Seed> SetApiSeeds() {
  std::vector<Seed> seeds;
  for (const vantrel_test::Layout& layout : vantrel_test::Layouts()) {
    seeds.push_back(Named("new-file-" + layout.label, Rename(layout.label)));
  }
  // Old sets with companions, kept as .bak or removed; companions carried or not.
  for (const char* layout : {"4.27-split", "5.6-split-bulk", "4.27"}) {
    for (int k = 0; k < 4; ++k) {
      SetInput in = Rename(layout);
      in.output = OutputKind::kOldSet;
      in.ubulk = k != 1;
      in.uptnl = k == 2;
      in.oldUexp = in.oldUbulk = in.oldUptnl = true;
      in.oldBackups = k >= 2;
      in.neighbour = k == 1;
      in.backup = k == 2 || k == 3;
      in.noCompanions = k == 3;
      seeds.push_back(Named(std::string("old-set-") + layout + "-" + std::to_string(k), in));
    }
  }
  const std::pair<const char*, OutputKind> outputs[] = {
      {"folder", OutputKind::kFolder},        {"over-second", OutputKind::kOverSecond},
      {"over-first", OutputKind::kOverFirst}, {"other-extension", OutputKind::kOtherExtension},
      {"new-folder", OutputKind::kNewFolder}, {"under-a-file", OutputKind::kUnderAFile}};
  for (const auto& output : outputs) {
    SetInput in = Rename("4.27-split");
    in.output = output.second;
    in.ubulk = true;
    in.oldUexp = in.oldUptnl = true;
    seeds.push_back(Named(std::string("output-") + output.first, in));
    in.first.base = 2;
    in.firstUmap = true;
    in.backup = true;
    seeds.push_back(Named(std::string("output-") + output.first + "-umap-backup", in));
  }
  // Refusals.
  SetInput other = Rename("4.27");
  other.second.layout = LayoutIndex("5.1");
  seeds.push_back(Named("refused-other-layout", other));
  other.allowOtherVersion = true;
  seeds.push_back(Named("other-layout-allowed", other));
  const std::pair<const char*, UexpFault> uexps[] = {{"uexp-missing", UexpFault::kMissingOrStray},
                                                     {"uexp-cut", UexpFault::kCut}};
  for (const auto& uexp : uexps) {
    SetInput in = Rename("5.6-split");
    in.uexp = uexp.second;
    seeds.push_back(Named(std::string("refused-") + uexp.first, in));
  }
  SetInput stray = Rename("5.1");
  stray.uexp = UexpFault::kMissingOrStray;
  seeds.push_back(Named("refused-uexp-where-none-belongs", stray));
  SetInput folder = Rename("4.27-split");
  folder.ubulkFolder = true;
  seeds.push_back(Named("refused-ubulk-a-folder", folder));
  SetInput cut = Rename("4.25");
  cut.secondCut = true;
  seeds.push_back(Named("refused-second-cut", cut));
  cut.secondCut = false;
  cut.firstCut = true;
  seeds.push_back(Named("refused-first-cut", cut));
  // What dead writers leave beside an old set, and a live writer's temporary.
  for (int target = 0; target < kStrayTargetCount; ++target) {
    SetInput in = Rename("4.27-split");
    in.output = OutputKind::kOldSet;
    in.oldUbulk = true;
    in.damage = Damage::kStray;
    in.strayTarget = static_cast<unsigned>(target);
    seeds.push_back(Named("stray-temporary-" + std::to_string(target), in));
  }
  const std::pair<const char*, Damage> damages[] = {{"lock-file", Damage::kLockFile},
                                                    {"record-folder", Damage::kRecordFolder},
                                                    {"live-temporary", Damage::kLiveTemporary}};
  for (const auto& damage : damages) {
    SetInput in = Rename("5.6-split-bulk");
    in.output = OutputKind::kOldSet;
    in.oldUexp = true;
    in.damage = damage.second;
    seeds.push_back(Named(damage.first, in));
  }
  for (unsigned companion = 0; companion < 3; ++companion) {
    SetInput in = Rename("4.27-split");
    in.output = OutputKind::kOldSet;
    in.ubulk = true;
    in.damage = Damage::kFolder;
    in.folderCompanion = companion;
    seeds.push_back(Named("companion-a-folder-" + std::to_string(companion), in));
    in.noCompanions = true;
    seeds.push_back(Named("companion-a-folder-no-companions-" + std::to_string(companion), in));
  }
  // Records of an earlier rename: whole (its moves over files both sets have), cut, changed.
  for (int k = 0; k < 6; ++k) {
    SetInput in = Rename("4.27-split");
    in.output = OutputKind::kOldSet;
    in.oldUexp = true;
    in.damage = k % 2 == 0 ? Damage::kRecord : Damage::kRecordAndStray;
    in.moves = 1 | 2;  // the package file and the .uexp
    in.firstMoveDone = k >= 2;
    in.recordFault = k < 2   ? RecordFault::kWhole
                     : k < 4 ? RecordFault::kCut
                             : RecordFault::kChanged;
    in.removals = k >= 2 ? 7 : 0;
    in.faultAt = static_cast<unsigned>(40 + 17 * k);
    in.change = 0x21;
    in.backup = k == 1;
    seeds.push_back(Named("record-" + std::to_string(k), in));
  }
  // Plans, dry runs and checks.
  for (int k = 0; k < 4; ++k) {
    SetInput in = Rename("5.6-split");
    in.output = OutputKind::kOldSet;
    in.oldUbulk = true;
    in.ubulk = true;
    in.damage = k == 3 ? Damage::kRecord : Damage::kNone;
    in.moves = 1;
    in.recordFault = RecordFault::kCut;
    in.faultAt = 30;
    in.call = k == 0 ? Call::kPlan : k == 1 ? Call::kRename : Call::kCheck;
    in.dryRun = k == 1;
    in.checked = static_cast<unsigned>(k);
    seeds.push_back(Named("plan-dry-run-check-" + std::to_string(k), in));
  }
  SetInput noResult = Rename("5.3-bulk");
  noResult.noResult = true;
  seeds.push_back(Named("no-result", noResult));
  return seeds;
}

}  // namespace vantrel_fuzz
