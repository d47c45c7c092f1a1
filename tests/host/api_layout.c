/* Prints the layout of vantrel.h's structures as the C compiler lays them out, one line per
 * field ("struct field offset") and per structure ("struct sizeof size"), for the C# binding's
 * test that compares them with Vantrel.Package's mirrors of them (bindings/csharp/Package.cs).
 * A field added to a structure changes its size, which that test reports. */
#include <stddef.h>
#include <stdio.h>

#include "vantrel.h"

#define FIELD(s, f) printf("%s %s %zu\n", #s, #f, offsetof(s, f))
#define SIZE(s) printf("%s sizeof %zu\n", #s, sizeof(s))

int main(void) {
  SIZE(vantrel_options);
  FIELD(vantrel_options, size);
  FIELD(vantrel_options, dry_run);
  FIELD(vantrel_options, no_companions);
  FIELD(vantrel_options, allow_other_version);
  FIELD(vantrel_options, backup);
  FIELD(vantrel_options, wait_milliseconds);

  SIZE(vantrel_name_change);
  FIELD(vantrel_name_change, entry);
  FIELD(vantrel_name_change, before);
  FIELD(vantrel_name_change, after);

  SIZE(vantrel_result);
  FIELD(vantrel_result, status);
  FIELD(vantrel_result, message);
  FIELD(vantrel_result, path);
  FIELD(vantrel_result, output);
  FIELD(vantrel_result, change_count);
  FIELD(vantrel_result, changes);
  FIELD(vantrel_result, written_count);
  FIELD(vantrel_result, written);
  FIELD(vantrel_result, copied_count);
  FIELD(vantrel_result, copied);
  FIELD(vantrel_result, removed_count);
  FIELD(vantrel_result, removed);
  FIELD(vantrel_result, leftover_count);
  FIELD(vantrel_result, leftovers);
  FIELD(vantrel_result, warning_count);
  FIELD(vantrel_result, warnings);
  FIELD(vantrel_result, backup_count);
  FIELD(vantrel_result, backups);

  SIZE(vantrel_report);
  FIELD(vantrel_report, status);
  FIELD(vantrel_report, message);
  FIELD(vantrel_report, path);
  FIELD(vantrel_report, releases);
  FIELD(vantrel_report, cooked);
  FIELD(vantrel_report, split);
  FIELD(vantrel_report, companion_count);
  FIELD(vantrel_report, companions);
  FIELD(vantrel_report, own_path);
  FIELD(vantrel_report, object_name);
  FIELD(vantrel_report, own_name_count);
  FIELD(vantrel_report, own_names);
  FIELD(vantrel_report, identity_problem);
  return 0;
}
