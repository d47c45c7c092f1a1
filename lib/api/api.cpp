// The UTF-8 C API (api/vantrel.h): each function checks its arguments, calls the library's
// sets/ layer, and hands the host a result block it owns. No C++ exception crosses into the host.
#define VANTREL_BUILDING_API
#include "api/vantrel.h"

#include <stddef.h>
#include <stdlib.h>
#include <string.h>

#include <new>
#include <string>

#include "api/result_block.h"
#include "api/status.h"
#include "io/native_path.h"
#include "sets/finish_set.h"
#include "sets/package_check.h"
#include "sets/rename_set.h"

namespace {

using vantrel::SetRenameOptions;
using vantrel::SetRenameResult;

// The size of vantrel_options as this library first had it, up to wait_milliseconds and padded
// as the struct is: any host passes at least that, also once fields are added behind it. A size
// beyond the largest any version could have is no size at all (an unset field).
const size_t kFirstOptionsSize = (offsetof(vantrel_options, wait_milliseconds) +
                                  sizeof(unsigned int) + alignof(vantrel_options) - 1) /
                                 alignof(vantrel_options) * alignof(vantrel_options);
const size_t kLargestOptionsSize = 1024;

// Why a path argument cannot be taken, or "" when it can.
std::string WhyNotPath(const char* path, const char* name) {
  if (path == nullptr) return std::string(name) + " is NULL";
  vantrel::NativePath native;
  if (*path == '\0') return std::string(name) + " is empty";
  if (!vantrel::NativeFromUtf8(path, &native)) {
    return std::string(name) + " is not a UTF-8 path: \"" + path + "\"";
  }
  return std::string();
}

// The options as the library takes them; false (with why) for options it cannot take.
bool OptionsOf(const vantrel_options* given, SetRenameOptions* options, std::string* why) {
  options->allowOtherVersionHow = "set allow_other_version in vantrel_options";
  options->finishHow = "call vantrel_finish on";
  options->showNamesHow = "vantrel_check reports its names";
  options->noCompanionsHow = "no_companions set in vantrel_options";
  options->companionsHow = "clear no_companions in vantrel_options to carry the content's own";
  if (given == nullptr) return true;
  if (given->size < kFirstOptionsSize || given->size > kLargestOptionsSize) {
    *why = "options->size is " + std::to_string(given->size) + ", which is not the size of a " +
           "vantrel_options (" + std::to_string(kFirstOptionsSize) +
           " bytes here): set it to sizeof(vantrel_options)";
    return false;
  }
  // A newer host's options: the fields this library does not know must be left at 0.
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(given);
  for (size_t i = sizeof(vantrel_options); i < given->size; ++i) {
    if (bytes[i] != 0) {
      *why = "options set a field at byte " + std::to_string(i) + " that this library (" +
             VANTREL_LIBRARY_VERSION + ") does not have";
      return false;
    }
  }
  options->dryRun = given->dry_run != 0;
  options->companions = given->no_companions == 0;
  options->allowOtherVersion = given->allow_other_version != 0;
  options->backup = given->backup != 0;
  if (given->wait_milliseconds != 0) options->waitMilliseconds = given->wait_milliseconds;
  return true;
}

// Hands the host the result make() makes, when it asked for one (out not NULL). A result that
// could not be made (memory ran out) leaves *out NULL and turns the status into that.
template <typename T, typename Make>
vantrel_status Hand(vantrel_status status, T** out, const Make& make) {
  if (out == nullptr) return status;
  *out = make();
  return *out != nullptr ? status : VANTREL_OUT_OF_MEMORY;
}

// Runs a call's body, keeping every C++ exception inside the library: memory that ran out is
// VANTREL_OUT_OF_MEMORY (nothing in *out), anything else VANTREL_INTERNAL_ERROR (with a result
// that says so, where one can be made).
template <typename T, typename Body, typename Failed>
vantrel_status Guarded(T** out, const Body& body, const Failed& failed) {
  if (out != nullptr) *out = nullptr;
  try {
    return body();
  } catch (const std::bad_alloc&) {
    return VANTREL_OUT_OF_MEMORY;
  } catch (...) {
  }
  try {
    T* made = out != nullptr ? failed(VANTREL_INTERNAL_ERROR, "an internal error of the library")
                             : nullptr;
    if (out != nullptr) *out = made;
  } catch (...) {
  }
  return VANTREL_INTERNAL_ERROR;
}

vantrel_result* FailedResult(vantrel_status status, const std::string& message) {
  return vantrel::NewFailedResult(status, message, "");
}

// Takes a call's path arguments and options; false with *status (and the failed result, when
// the host asked for one) for one the library cannot take.
bool TakeArguments(const char* const names[], const char* const paths[], int count,
                   const vantrel_options* given, SetRenameOptions* options, vantrel_result** result,
                   vantrel_status* status) {
  for (int i = 0; i < count; ++i) {
    const std::string why = WhyNotPath(paths[i], names[i]);
    if (why.empty()) continue;
    const std::string path = paths[i] != nullptr ? paths[i] : "";
    *status = Hand(VANTREL_INVALID_ARGUMENT, result,
                   [&] { return vantrel::NewFailedResult(VANTREL_INVALID_ARGUMENT, why, path); });
    return false;
  }
  std::string why;
  if (!OptionsOf(given, options, &why)) {
    *status = Hand(VANTREL_INVALID_ARGUMENT, result,
                   [&] { return FailedResult(VANTREL_INVALID_ARGUMENT, why); });
    return false;
  }
  return true;
}

vantrel_status RenameOrPlan(const char* identity, const char* content, const char* output,
                            const vantrel_options* given, bool plan, vantrel_result** result) {
  return Guarded(
      result,
      [&] {
        const char* const names[] = {"names_from", "content_from", "output"};
        const char* const paths[] = {identity, content, output};
        SetRenameOptions options;
        vantrel_status refused = VANTREL_OK;
        if (!TakeArguments(names, paths, 3, given, &options, result, &refused)) return refused;
        if (plan) options.dryRun = true;
        const SetRenameResult done = vantrel::RenameSetAt(identity, content, output, options);
        const vantrel_status status = vantrel::ApiStatusOf(done.status);
        return Hand(status, result, [&] { return vantrel::NewResult(status, done); });
      },
      FailedResult);
}

}  // namespace

extern "C" {

vantrel_status vantrel_rename(const char* names_from, const char* content_from, const char* output,
                              const vantrel_options* options, vantrel_result** result) {
  return RenameOrPlan(names_from, content_from, output, options, false, result);
}

vantrel_status vantrel_plan(const char* names_from, const char* content_from, const char* output,
                            const vantrel_options* options, vantrel_result** result) {
  return RenameOrPlan(names_from, content_from, output, options, true, result);
}

vantrel_status vantrel_check(const char* path, vantrel_report** report) {
  return Guarded(
      report,
      [&] {
        const std::string why = WhyNotPath(path, "path");
        if (!why.empty()) {
          const std::string given = path != nullptr ? path : "";
          return Hand(VANTREL_INVALID_ARGUMENT, report, [&] {
            return vantrel::NewFailedReport(VANTREL_INVALID_ARGUMENT, why, given);
          });
        }
        const vantrel::PackageCheck check = vantrel::CheckPackage(path);
        const vantrel_status status = vantrel::ApiStatusOf(check.status);
        return Hand(status, report, [&] { return vantrel::NewReport(status, check); });
      },
      [](vantrel_status status, const std::string& message) {
        return vantrel::NewFailedReport(status, message, "");
      });
}

vantrel_status vantrel_finish(const char* path, const vantrel_options* given,
                              vantrel_result** result) {
  return Guarded(
      result,
      [&] {
        const char* const names[] = {"path"};
        const char* const paths[] = {path};
        SetRenameOptions options;
        vantrel_status refused = VANTREL_OK;
        if (!TakeArguments(names, paths, 1, given, &options, result, &refused)) return refused;
        const vantrel::SetFinishResult done =
            vantrel::FinishSetsAt(path, options.dryRun, options.waitMilliseconds);
        // Handed over as a rename's result: the sets finished as written, damaged records
        // dropped as warnings.
        SetRenameResult shown;
        shown.status = done.status;
        shown.message = done.message;
        shown.path = done.path;
        shown.output = path;
        shown.written = done.finished;
        for (const std::string& set : done.dropped) {
          shown.warnings.push_back("the record of \"" + set +
                                   "\" was damaged before any step was done: removed, the set "
                                   "is the old one");
        }
        const vantrel_status status = vantrel::ApiStatusOf(done.status);
        return Hand(status, result, [&] { return vantrel::NewResult(status, shown); });
      },
      FailedResult);
}

void vantrel_result_free(vantrel_result* result) { free(result); }

void vantrel_report_free(vantrel_report* report) { free(report); }

const char* vantrel_status_name(vantrel_status status) {
  const char* name = vantrel::ApiStatusName(status);
  return name != nullptr ? name : "unknown";
}

const char* vantrel_version(void) { return VANTREL_LIBRARY_VERSION; }

}  // extern "C"
