#pragma once
// What a load of any ad is asked with. The game builds every request empty: no keywords, test
// devices, targeting or extras, and every network accepts an empty request.
#include <string>
#include <vector>

namespace kb {

struct AdRequest {
  std::vector<std::string> keywords;
  bool empty() const { return keywords.empty(); }
};

class AdRequestBuilder {
 public:
  AdRequestBuilder& addKeyword(std::string k) {
    request_.keywords.push_back(std::move(k));
    return *this;
  }
  AdRequest build() const { return request_; }

 private:
  AdRequest request_;
};

}  // namespace kb
