/*
 * Parses JSON from memory or a file under limits on size and nesting, reporting failure through a
 * return value and an error text. readJsonFile gathers the bytes and hands them to readJson, which
 * drives the library's SAX parser through DepthLimited; that class passes each event on to the
 * library's tree builder and stops the parse when nesting goes too deep.
 */
#include "platform/core/JsonRead.h"

#include <fstream>
#include <system_error>

namespace kb {
namespace {

// Builds the value as the library's own reader does, counting the nesting as it goes.
class DepthLimited {
 public:
  DepthLimited(Json& out, int maxDepth) : dom_(out, false), maxDepth_(maxDepth) {}

  bool null() { return dom_.null(); }
  bool boolean(bool v) { return dom_.boolean(v); }
  bool number_integer(Json::number_integer_t v) { return dom_.number_integer(v); }
  bool number_unsigned(Json::number_unsigned_t v) { return dom_.number_unsigned(v); }
  bool number_float(Json::number_float_t v, const std::string& s) { return dom_.number_float(v, s); }
  bool string(std::string& v) { return dom_.string(v); }
  bool binary(Json::binary_t& v) { return dom_.binary(v); }
  bool key(std::string& v) { return dom_.key(v); }
  bool start_object(std::size_t n) { return enter() && dom_.start_object(n); }
  bool end_object() {
    --depth_;
    return dom_.end_object();
  }
  bool start_array(std::size_t n) { return enter() && dom_.start_array(n); }
  bool end_array() {
    --depth_;
    return dom_.end_array();
  }
  bool parse_error(std::size_t, const std::string&, const nlohmann::detail::exception& e) {
    error = std::string("not valid JSON: ") + e.what();
    return false;
  }

  std::string error;

 private:
  // Only arrays and objects count as levels. With a maximum of 2, "[[1]]" passes, while the third
  // bracket of "[[[1]]]" sets the error and returns false, which makes the parser stop.
  bool enter() {
    if (++depth_ <= maxDepth_) return true;
    error = "nested deeper than " + std::to_string(maxDepth_) + " levels";
    return false;
  }
  nlohmann::detail::json_sax_dom_parser<Json> dom_;
  int maxDepth_;
  int depth_ = 0;
};

std::string megabytes(std::size_t bytes) {
  // The shifts round down: 1572864 bytes reads "1 MB" and 524288 reads "512 KB".
  return bytes >= (1u << 20) ? std::to_string(bytes >> 20) + " MB" : std::to_string(bytes >> 10) + " KB";
}

}  // namespace

bool readJson(std::string_view text, Json& out, std::string& error, const JsonLimits& limits) {
  if (text.size() > limits.maxBytes) {
    error = "larger than " + megabytes(limits.maxBytes);
    return false;
  }
  // Parsing into a local value leaves `out` untouched on failure.
  Json value;
  DepthLimited sax(value, limits.maxDepth);
  // The `true` asks for strict parsing, so anything but whitespace (or allowed comments) after the
  // first value is an error.
  const bool ok = Json::sax_parse(text.begin(), text.end(), &sax, nlohmann::detail::input_format_t::json, true,
                                  limits.comments);
  if (!ok) {
    error = sax.error.empty() ? "not valid JSON" : sax.error;
    return false;
  }
  out = std::move(value);
  return true;
}

bool readJsonFile(const std::filesystem::path& file, Json& out, std::string& error, const JsonLimits& limits) {
  std::error_code ec;
  const auto size = std::filesystem::file_size(file, ec);
  if (!ec && size > limits.maxBytes) {
    error = "larger than " + megabytes(limits.maxBytes);
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = "cannot read file";
    return false;
  }
  // Read in pieces: a device or a pipe has no size to check beforehand.
  std::string text;
  char piece[1 << 16];
  // The last read usually comes up short and fails, yet still delivers bytes, hence the gcount
  // test. A 70000-byte file gives 65536, then 4464, then 0, which ends the loop.
  while (in.read(piece, sizeof piece) || in.gcount() > 0) {
    text.append(piece, static_cast<std::size_t>(in.gcount()));
    // Stops at most one piece past the limit; readJson then rejects the text as too large.
    if (text.size() > limits.maxBytes) break;
  }
  return readJson(text, out, error, limits);
}

}  // namespace kb
