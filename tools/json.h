// Just enough JSON for the check report: one object per line, built by appending.
#ifndef VANTREL_TOOLS_JSON_H
#define VANTREL_TOOLS_JSON_H

#include <stdint.h>

#include <string>

namespace vantrel_cli {

// A JSON string literal of UTF-8 text (invalid bytes are taken as Latin-1).
std::string JsonString(const std::string& text);

// Appends "key":value pairs to an object under construction ("{" ... "}").
class JsonObject {
 public:
  JsonObject& Raw(const char* key, const std::string& json);
  JsonObject& Text(const char* key, const std::string& text) { return Raw(key, JsonString(text)); }
  JsonObject& Number(const char* key, int64_t value) { return Raw(key, std::to_string(value)); }
  JsonObject& Bool(const char* key, bool value) { return Raw(key, value ? "true" : "false"); }
  std::string Close() const { return "{" + body_ + "}"; }

 private:
  std::string body_;
};

}  // namespace vantrel_cli

#endif
