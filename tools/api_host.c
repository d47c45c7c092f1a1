/* vantrel-api-host NAMES_FROM CONTENT_FROM OUTPUT: a C host of the UTF-8 C API (vantrel.h), as
 * the README shows one. It writes CONTENT_FROM's content under NAMES_FROM's identity, with its
 * companions, and says what it wrote and changed, or why it refused. make runs it on the
 * bundled samples. */
#include <stdio.h>
#include <vantrel.h>

#if defined(_WIN32)
#include <windows.h>
#include <shellapi.h>
#include <stdlib.h>
#endif

/* The README's example. */
static int rename_and_report(const char* names_from, const char* content_from, const char* output) {
  vantrel_result* result = NULL;
  const vantrel_status status = vantrel_rename(names_from, content_from, output, NULL, &result);
  size_t i;
  if (result == NULL) { /* out of memory: the status alone */
    fprintf(stderr, "%s\n", vantrel_status_name(status));
    return 1;
  }
  if (status != VANTREL_OK) {
    fprintf(stderr, "refused: %s (%d): %s\n", vantrel_status_name(status), (int)status,
            result->message);
  } else {
    for (i = 0; i < result->change_count; ++i) {
      printf("changed %s -> %s\n", result->changes[i].before, result->changes[i].after);
    }
    for (i = 0; i < result->written_count; ++i) printf("wrote %s\n", result->written[i]);
  }
  vantrel_result_free(result);
  return status == VANTREL_OK ? 0 : 1;
}

int main(int argc, char** argv) {
#if defined(_WIN32)
  /* Windows hands a program its arguments in UTF-16; the library takes UTF-8. */
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &argc);
  char* utf8[4];
  int i;
  if (wide == NULL || argc != 4) return 2;
  for (i = 0; i < 4; ++i) {
    const int size = WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, NULL, 0, NULL, NULL);
    utf8[i] = (char*)malloc(size > 0 ? (size_t)size : 1);
    if (utf8[i] == NULL ||
        WideCharToMultiByte(CP_UTF8, 0, wide[i], -1, utf8[i], size, NULL, NULL) == 0) {
      return 2;
    }
  }
  argv = utf8;
#endif
  if (argc != 4) return 2;
  return rename_and_report(argv[1], argv[2], argv[3]);
}
