// The scene of one set target input, laid out in a scratch folder: the first package in in/,
// the second in in2/ (each as the builder writes it, with the companions, cuts and folders the
// input asks for), the output and what stands there beforehand (an old set, its backups,
// another set beside it) and the damage a dead writer may have left beside the output set: an
// intent record of an earlier rename with its temporaries (whole, cut or changed), a stray
// temporary, a lock file, a companion that is a folder, a folder at the record's name, a
// temporary a live writer holds locked.
#ifndef VANTREL_FUZZ_SET_SCENE_H
#define VANTREL_FUZZ_SET_SCENE_H

#include <string>
#include <vector>

#include "io/file_lock.h"
#include "set_input.h"

namespace vantrel_fuzz {

// A step of the earlier rename's record, by names in the output's folder; from empty: a removal.
struct EarlierStep {
  std::string from, to;
};

struct Scene {
  std::string root;   // the scratch folder
  std::string first;  // the paths handed over (UTF-8)
  std::string second;
  std::string output;
  std::string outputFile;     // the package file the rename writes
  std::string folder;         // the output's folder from root, with its '/' at the end
  std::string stem;           // the output set's
  std::string extension;      // the output package file's (".uasset", ".umap", ".uexp")
  bool intact = true;         // both packages as the builder wrote them
  std::vector<char> renamed;  // then: the package the rename must write
  bool record = false;        // an earlier record is at the output set
  bool recordWhole = false;
  std::vector<EarlierStep> steps;  // its steps
  std::string live;                // a live writer's temporary (by its name in the folder), or ""
  vantrel::FileHandle liveLock = vantrel::NoFile();  // held until the call returns
};

// Lays out the scene in root (an empty folder).
void BuildScene(const SetInput& input, const std::string& root, Scene* scene);

// Lets the live writer's temporary go.
void EndScene(Scene* scene);

}  // namespace vantrel_fuzz

#endif
