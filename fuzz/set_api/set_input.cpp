/*
 * Turns a short byte string into the choices for one scene and call, and turns such choices back
 * into thirteen bytes. The splitter takes input of any length and gives every bit pattern a usable
 * meaning, by modulo for layouts and by folding spare codes onto a default. The joiner puts each
 * field back at the bits the splitter reads, so a change to either one needs the same change in
 * the other.
 */
#include "set_input.h"

namespace vantrel_fuzz {

const char* const kBaseNames[4] = {"Hero", "Villain", "He", "Hulk"};
// strayTarget is three bits wide and indexes this table with no further check, so all eight
// entries are needed.
const char* const kStrayTargets[kStrayTargetCount] = {
    ".uasset", ".uexp", ".ubulk", ".uptnl", ".uasset.bak", ".vset", "", "_Other.uasset"};

// layoutCount must not be zero, since both layouts are reduced modulo it. With 10 layouts, a first
// byte of 0x4D gives layout 13 % 10 = 3 and base 2, "He".
SetInput SplitSetInput(const uint8_t* data, size_t size, size_t layoutCount) {
  const auto byte = [&](size_t i) -> unsigned { return i < size ? data[i] : 0; };
  const auto bit = [&](size_t i, unsigned b) { return (byte(i) >> b & 1) != 0; };
  SetInput in;
  in.first = {(byte(0) & 31) % static_cast<unsigned>(layoutCount), byte(0) >> 5 & 3};
  in.firstUmap = bit(0, 7);
  in.second = {(byte(1) & 31) % static_cast<unsigned>(layoutCount), byte(1) >> 5 & 3};
  in.secondCut = bit(1, 7);
  in.ubulk = bit(2, 0);
  in.uptnl = bit(2, 1);
  const unsigned uexp = byte(2) >> 2 & 3;
  in.uexp = uexp == 1   ? UexpFault::kMissingOrStray
            : uexp == 2 ? UexpFault::kCut
                        : UexpFault::kAsBuilt;
  in.ubulkFolder = bit(2, 4);
  in.firstCut = bit(2, 5);
  in.allowOtherVersion = bit(2, 6);
  // Has to follow both layout assignments: it copies the first's already reduced layout over the
  // one byte 1 chose.
  if (bit(2, 7)) in.second.layout = in.first.layout;
  in.output = static_cast<OutputKind>(byte(3) & 7);
  in.oldUexp = bit(3, 3);
  in.oldUbulk = bit(3, 4);
  in.oldUptnl = bit(3, 5);
  in.oldBackups = bit(3, 6);
  in.neighbour = bit(3, 7);
  const unsigned call = byte(4) & 3;
  in.call = call == 2 ? Call::kPlan : call == 3 ? Call::kCheck : Call::kRename;
  in.dryRun = bit(4, 2);
  in.backup = bit(4, 3);
  in.noCompanions = bit(4, 4);
  in.noResult = bit(4, 5);
  in.checked = byte(4) >> 6 & 3;
  in.damage = static_cast<Damage>(byte(5) & 7);
  in.moves = byte(6) & 15;
  in.removals = byte(6) >> 4 & 7;
  in.firstMoveDone = bit(6, 7);
  const unsigned fault = byte(7) & 3;
  in.recordFault = fault == 1   ? RecordFault::kCut
                   : fault == 2 ? RecordFault::kChanged
                                : RecordFault::kWhole;
  in.strayTarget = byte(7) >> 2 & 7;
  in.folderCompanion = (byte(7) >> 5 & 3) % 3;
  in.faultAt = byte(8) | byte(9) << 8;
  // The forced low bit keeps the XOR mask from being zero, so the byte it hits does change: 0x40
  // becomes 0x41.
  in.change = static_cast<uint8_t>(byte(10) | 1);
  in.strayProcess = (byte(11) | byte(12) << 8) + 2ul;
  return in;
}

// Splitting the result gives back the same input only for values the splitter can produce: layouts
// below both 32 and the layout count, an odd change, a strayProcess from 2 to 65537. Bit 7 of byte
// 2 stays clear, as setting it would replace the second layout with the first's. Where two codes
// mean the same, the lower is written.
std::vector<char> JoinSetInput(const SetInput& in) {
  const auto b = [](bool value, unsigned at) { return (value ? 1u : 0u) << at; };
  const unsigned uexp = in.uexp == UexpFault::kMissingOrStray ? 1
                        : in.uexp == UexpFault::kCut          ? 2
                                                              : 0;
  const unsigned call = in.call == Call::kPlan ? 2 : in.call == Call::kCheck ? 3 : 0;
  const unsigned fault = in.recordFault == RecordFault::kCut       ? 1
                         : in.recordFault == RecordFault::kChanged ? 2
                                                                   : 0;
  const unsigned process = static_cast<unsigned>(in.strayProcess - 2);
  const unsigned bytes[13] = {
      in.first.layout | in.first.base << 5 | b(in.firstUmap, 7),
      in.second.layout | in.second.base << 5 | b(in.secondCut, 7),
      b(in.ubulk, 0) | b(in.uptnl, 1) | uexp << 2 | b(in.ubulkFolder, 4) | b(in.firstCut, 5) |
          b(in.allowOtherVersion, 6),
      static_cast<unsigned>(in.output) | b(in.oldUexp, 3) | b(in.oldUbulk, 4) | b(in.oldUptnl, 5) |
          b(in.oldBackups, 6) | b(in.neighbour, 7),
      call | b(in.dryRun, 2) | b(in.backup, 3) | b(in.noCompanions, 4) | b(in.noResult, 5) |
          in.checked << 6,
      static_cast<unsigned>(in.damage),
      in.moves | in.removals << 4 | b(in.firstMoveDone, 7),
      fault | in.strayTarget << 2 | in.folderCompanion << 5,
      in.faultAt & 0xFF,
      in.faultAt >> 8 & 0xFF,
      in.change,
      process & 0xFF,
      process >> 8 & 0xFF,
  };
  std::vector<char> out;
  for (const unsigned value : bytes) out.push_back(static_cast<char>(value & 0xFF));
  return out;
}

}  // namespace vantrel_fuzz
