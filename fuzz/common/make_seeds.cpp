// Writes the seed corpora: make_fuzz_seeds FUZZ_FOLDER puts each target's seeds into
// FUZZ_FOLDER/<target>/corpus/ as seed-<name>, replacing earlier seeds of the same name and
// leaving every other file (the inputs kept from findings) alone. Run it again, natively, when
// the package builder or an input layout changes:
//   cmake --build build/<dir> --target make_fuzz_seeds && build/<dir>/bin/make_fuzz_seeds fuzz
#include <stdio.h>

#include <filesystem>
#include <string>
#include <vector>

#include "seeds.h"

namespace fs = std::filesystem;

namespace {

bool WriteSeeds(const fs::path& fuzzFolder, const char* target,
                const std::vector<vantrel_fuzz::Seed>& seeds) {
  const fs::path corpus = fuzzFolder / target / "corpus";
  std::error_code error;
  fs::create_directories(corpus, error);
  for (const vantrel_fuzz::Seed& seed : seeds) {
    const fs::path path = corpus / ("seed-" + seed.name);
    FILE* file = fopen(path.string().c_str(), "wb");
    if (file == nullptr) return false;
    const bool written =
        seed.bytes.empty() || fwrite(seed.bytes.data(), seed.bytes.size(), 1, file) == 1;
    if (fclose(file) != 0 || !written) return false;
  }
  fprintf(stderr, "%s: %lu seeds\n", corpus.string().c_str(),
          static_cast<unsigned long>(seeds.size()));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s FUZZ_FOLDER\n", argv[0]);
    return 2;
  }
  const fs::path fuzzFolder(argv[1]);
  if (!WriteSeeds(fuzzFolder, "find_path", vantrel_fuzz::FindPathSeeds()) ||
      !WriteSeeds(fuzzFolder, "find_two", vantrel_fuzz::FindTwoSeeds()) ||
      !WriteSeeds(fuzzFolder, "rename", vantrel_fuzz::RenameSeeds()) ||
      !WriteSeeds(fuzzFolder, "header", vantrel_fuzz::HeaderSeeds()) ||
      !WriteSeeds(fuzzFolder, "batch_list", vantrel_fuzz::BatchListSeeds()) ||
      !WriteSeeds(fuzzFolder, "intent_record", vantrel_fuzz::IntentRecordSeeds()) ||
      !WriteSeeds(fuzzFolder, "set_api", vantrel_fuzz::SetApiSeeds())) {
    fprintf(stderr, "cannot write the seeds\n");
    return 1;
  }
  return 0;
}
