/*
 * Builds JSON text by appending: strings are made valid UTF-8, then escaped, and an object's
 * members gather in a body that gets its braces only on closing.
 */
#include "json.h"

#include <stdio.h>

#include "text_bytes.h"

namespace vantrel_cli {

std::string JsonString(const std::string& text) {
  const std::string utf8 = ValidUtf8(text);
  std::string out = "\"";
  // Unsigned, so that bytes from 0x80 up do not fall below 0x20 and are copied unchanged.
  for (unsigned char c : utf8) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        if (c < 0x20) {
          char escaped[8];
          snprintf(escaped, sizeof escaped, "\\u%04x", c);
          out += escaped;
        } else {
          out += static_cast<char>(c);
        }
    }
  }
  return out + "\"";
}

JsonObject& JsonObject::Raw(const char* key, const std::string& json) {
  if (!body_.empty()) body_ += ",";
  body_ += JsonString(key) + ":" + json;
  return *this;
}

}  // namespace vantrel_cli
