// The 4 GiB limits at their edges. Every position in a package is 32 bits: the reader takes an
// input of 4 GiB - 1 bytes and refuses one of 4 GiB, and the rename, both ways, writes an output
// of 4 GiB - 1 bytes and refuses one of 4 GiB (before anything is written).
//
// The files of about 4 GiB are sparse: a package of a few KiB, then a hole up to the size a
// case needs. This program compiles lib/io's reader and output file itself with the size hook
// (io/size_hook.h): the reader hands a file's bytes from 1 MiB on over as zeros without reading
// them, and the output leaves runs of zeros as holes. So a case costs a pass of the rename's
// search over 4 GiB of zero pages, not 4 GiB of memory and disk. The renames run in this
// process through the core (the library loaded by hosts has no hook).
#include <gtest/gtest.h>

#include <stdint.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/report.h"
#include "io/reader.h"
#include "io/size_hook.h"
#include "exports/export_files.h"
#include "expected_rename.h"
#include "files.h"
#include "package_builder.h"
#include "real_package.h"

namespace {

namespace fs = std::filesystem;

using vantrel_test::Bytes;
using vantrel_test::TempFolder;

constexpr uint64_t k4GiB = uint64_t{1} << 32;
// Where the hole of every input starts: behind every package built here.
constexpr uint64_t kHoleFrom = vantrel::size_hook::kHoleUnit;

class SparseFiles : public ::testing::Test {
 protected:
  void SetUp() override { vantrel::size_hook::SetHoleFrom(kHoleFrom); }
  void TearDown() override { vantrel::size_hook::SetHoleFrom(0); }

  // Writes bytes to path, then makes the file size bytes long: sparse behind them.
  void WriteSparse(const std::string& path, const Bytes& bytes, uint64_t size) {
    ASSERT_LE(bytes.size(), kHoleFrom);
    vantrel_test::WriteFile(path, bytes);
    std::error_code error;
    fs::resize_file(path, size, error);
    if (error) GTEST_SKIP() << "cannot make a sparse file here: " << error.message();
  }

  TempFolder folder;
};

// The file's bytes [from, from + count).
Bytes ReadPart(const std::string& path, uint64_t from, size_t count) {
  std::ifstream in(path, std::ios::binary);
  in.seekg(static_cast<std::streamoff>(from));
  Bytes bytes(count);
  in.read(bytes.data(), static_cast<std::streamsize>(count));
  bytes.resize(static_cast<size_t>(in.gcount()));
  return bytes;
}

TEST_F(SparseFiles, TheReaderTakesInputsOfUpTo4GiBMinus1Bytes) {
  Bytes head;
  for (int i = 0; i < 300; ++i) head.push_back(static_cast<char>(1 + i % 200));
  struct Case {
    const char* what;
    uint64_t size;
    bool read;
  };
  const Case cases[] = {
      {"4 GiB - 1", k4GiB - 1, true},
      {"4 GiB", k4GiB, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder / "huge.uasset";
    WriteSparse(path, head, c.size);
    if (IsSkipped()) return;
    static char marker;
    char* data = &marker;
    unsigned int size = 0xDEADBEEFu;
    const bool ok = vantrel::ReadFileIntoBuffer(path.c_str(), &data, &size);
    EXPECT_EQ(ok, c.read);
    if (!ok) {
      EXPECT_EQ(data, &marker);
      EXPECT_EQ(size, 0xDEADBEEFu);
      continue;
    }
    EXPECT_EQ(size, c.size);
    EXPECT_EQ(Bytes(data, data + head.size()), head);
    EXPECT_EQ(data[head.size()], 0);
    EXPECT_EQ(data[kHoleFrom], 0);
    EXPECT_EQ(data[size - 1], 0);
    delete[] data;
  }
}

// Two packages and the output their rename writes: first's identity on second's content.
struct Rename {
  std::string firstName, secondName;
  Bytes first, second;
  Bytes output;
};

// By the fixed positions: packages the fixed-position builder writes, which no header reader
// recognises.
Rename ByFixedPositions() {
  const vantrel_test::Package first =
      vantrel_test::BuildPackage({"/Game/Characters/HeroOfLegend", "HeroOfLegend", "None"});
  const vantrel_test::Package second =
      vantrel_test::BuildPackage({"/Game/Characters/Villain", "Villain", "None"});
  return {"HeroOfLegend", "Villain", first.bytes, second.bytes,
          vantrel_test::ExpectedRename(first, 0, 1, second, 0, 1)};
}

// By identity: packages in a real layout.
Rename ByIdentity(const std::string& label) {
  const vantrel_test::Layout& layout = vantrel_test::LayoutNamed(label);
  const vantrel_test::PackagePlan first =
      vantrel_test::StandardPlan(layout, "Chars", "HeroOfLegend", layout.standardExports, 1);
  const vantrel_test::PackagePlan second =
      vantrel_test::StandardPlan(layout, "Chars", "Villain", layout.standardExports, 2);
  return {"HeroOfLegend", "Villain", vantrel_test::BuildRealPackage(first).uasset,
          vantrel_test::BuildRealPackage(second).uasset,
          vantrel_test::BuildRealPackage(vantrel_test::RenamedStandardPlan(first, second)).uasset};
}

// The second package grown by a hole to the size that gives an output of `outputSize` bytes
// (the rename changes its size by that of the names, wherever they stand): written at
// 4 GiB - 1, refused at 4 GiB.
TEST_F(SparseFiles, TheRenameWritesOutputsOfUpTo4GiBMinus1Bytes) {
  struct Case {
    const char* what;
    Rename rename;
    uint64_t outputSize;
  };
  const Case cases[] = {
      {"by the fixed positions, 4 GiB - 1", ByFixedPositions(), k4GiB - 1},
      {"by the fixed positions, 4 GiB", ByFixedPositions(), k4GiB},
      {"by identity (5.1), 4 GiB - 1", ByIdentity("5.1"), k4GiB - 1},
      {"by identity (5.1), 4 GiB", ByIdentity("5.1"), k4GiB},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Rename& r = c.rename;
    // Both names grow: the second package is smaller than the output, and under 4 GiB.
    ASSERT_GT(r.output.size(), r.second.size());
    const uint64_t growth = r.output.size() - r.second.size();
    const std::string first = folder / (r.firstName + ".uasset");
    const std::string second = folder / (r.secondName + ".uasset");
    const std::string output = folder / "Out.uasset";
    vantrel_test::WriteFile(first, r.first);
    WriteSparse(second, r.second, c.outputSize - growth);
    if (IsSkipped()) return;

    std::vector<char> a = vantrel_test::Writable(first), b = vantrel_test::Writable(second),
                      o = vantrel_test::Writable(output);
    const vantrel::RenameResult result =
        vantrel::RenamePackages(a.data(), b.data(), o.data(), vantrel::Silent());
    const bool fits = c.outputSize < k4GiB;
    EXPECT_EQ(result.written, fits ? 1 : 0);
    if (!fits) {
      EXPECT_EQ(result.last, vantrel::LineKind::kBadLayout);
      EXPECT_EQ(result.path, folder / r.secondName);
      EXPECT_EQ(folder.Names(),
                (std::vector<std::string>{r.firstName + ".uasset", r.secondName + ".uasset"}));
    } else {
      EXPECT_EQ(result.last, vantrel::LineKind::kWrote);
      ASSERT_TRUE(vantrel_test::FileExists(output));
      EXPECT_EQ(fs::file_size(output), c.outputSize);
      // The renamed package, then zeros up to the end.
      Bytes expected = r.output;
      expected.resize(kHoleFrom + growth);
      EXPECT_TRUE(ReadPart(output, 0, expected.size()) == expected);
      EXPECT_EQ(ReadPart(output, c.outputSize - 4096, 8192), Bytes(4096, '\0'));
      std::vector<std::string> names = {"Out.uasset", r.firstName + ".uasset",
                                        r.secondName + ".uasset"};
      std::sort(names.begin(), names.end());
      EXPECT_EQ(folder.Names(), names);
    }
    fs::remove(output);
  }
}

}  // namespace
