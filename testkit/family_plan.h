// Package plans of the families a rename by identity meets: a blueprint with its class, default
// object and functions, a user enum with its values, a material instance importing its parent,
// a package importing an object of its own name from elsewhere, and a package whose name map
// holds a second long package name that is imported. Each family can be written under any
// identity (/Game/<folder>/<base>) in every layout of Layouts().
//
// The name map's order depends only on the layout and the family: UE4 cooks sort it ignoring
// case by the names' forms with the identity's parts replaced by fixed words; UE5 cooks and
// editor saves keep the order in which the names were met (the path, the export names, the
// rest). A rename keeps every entry in place, so the plan of one package's content under
// another's identity is what renaming the first under the second must write.
#ifndef VANTREL_TESTKIT_FAMILY_PLAN_H
#define VANTREL_TESTKIT_FAMILY_PLAN_H

#include <stdint.h>

#include <string>
#include <vector>

#include "real_package.h"

namespace vantrel_test {

// N is the identity's base, P its path /Game/<folder>/<N>, C the content's base (see
// FamilyOptions). Every family also holds /Script/CoreUObject, /Script/Engine, Class, None,
// Package and (object version 384 and later) the soft package reference /Game/Shared/Palette.
enum class Family {
  // Exports N (Blueprint), N_C (BlueprintGeneratedClass), Default__N_C (its class is the export
  // N_C), SKEL_N_C (BlueprintGeneratedClass), ExecuteUbergraph_N (Function, from
  // /Script/CoreUObject) and CBox (BoxComponent): an export name that holds N only as a prefix,
  // so a rename keeps it.
  kBlueprint,
  // Export N (UserDefinedEnum) and the entries N::NewEnumerator0, N::NewEnumerator1, N::N_MAX.
  kUserEnum,
  // Export N (MaterialInstanceConstant), importing the package /Game/<parent.folder>/<parent.base>
  // and its object <parent.base> (class Material).
  kMaterialInstance,
  // Export N (Material), importing the object N (Texture2D) of the package /Game/Other/N: an own
  // name that is also an import's name. Built from N, not C: it exists to be refused.
  kForeignSameName,
  // Export N (DataAsset), importing the package /Game/Codex/C_CodexEntry and its object
  // C_CodexEntry (DataAsset): two long package names that are not script packages, of which
  // only P is the package's own.
  kTwoLongNames,
};

// Every family, in declaration order, and a short label for each ("blueprint", "user-enum", ...).
const std::vector<Family>& Families();
const char* FamilyLabel(Family family);

// The package /Game/<folder>/<base>; folder may hold '/' (Chars/Heroes).
struct Identity {
  std::string folder;
  std::string base;
};
std::string PackagePath(const Identity& identity);

struct FamilyOptions {
  // UE5 layouts: whether the name map holds an entry equal to the package path. When false,
  // only the summary's PackageName holds it. UE4 name maps always hold it.
  bool pathTwin = true;
  // The base C of the package whose content this is; empty: the identity's base. The names a
  // rename keeps (the CBox export, the imported C_CodexEntry) are made from it. The plan of B's
  // content under A's identity is FamilyPlan(layout, family, A, seedB, parent, {true, B.base}).
  // Its editor table strings still name A's object: a rename that keeps them writes B's
  // thumbnails and assets.
  std::string contentBase;
};

// The package `identity` of the family in `layout`. Export data and bulk data follow from
// `seed` alone (digits, zero bytes, bytes above 0x7F, never a letter). Cooked: each export's
// preload dependency is its class. Editor: a thumbnail and an asset registry entry for the
// object P.N, and the class of export 0 as searchable name. Throws std::invalid_argument when
// two names would be equal ignoring case (e.g. an identity under /Game/Other for
// kForeignSameName, or a parent named like the identity).
PackagePlan FamilyPlan(const Layout& layout, Family family, const Identity& identity, uint32_t seed,
                       const Identity& parent = {"Materials", "M_Base"},
                       const FamilyOptions& options = {});

}  // namespace vantrel_test

#endif
