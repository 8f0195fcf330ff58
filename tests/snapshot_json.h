// A snapshot's NAME.json read as JSON, so that tests check its fields by
// value, whatever the spacing or the order of the fields. The exact text of
// the format is held by one test alone (Headless.SnapshotJsonHoldsEveryField).
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace vlma1::testing {

using Json = nlohmann::json;

// `text` parsed; a test failure, and a null value, when it is not JSON.
inline Json ParseSnapshotJson(std::string_view text) {
  Json json = Json::parse(text, nullptr, false);
  if (json.is_discarded()) {
    ADD_FAILURE() << "not JSON: " << text;
    return Json();
  }
  return json;
}

inline Json ReadSnapshotJson(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "no snapshot " << path;
    return Json();
  }
  return ParseSnapshotJson(std::string(std::istreambuf_iterator<char>(in), {}));
}

}  // namespace vlma1::testing
