/*
 * Builds a header text and a header file name from the strings passed in, with no access to the
 * run.
 */
#include "listing/header_text.h"

namespace kelvo::listing {
namespace {

constexpr std::size_t kHeaderTextLimit = 80;

}  // namespace

std::string HeaderTextFromLine(std::string_view line) {
  if (line.size() <= 2) return {};
  const std::string_view text = line.substr(2);
  std::string result;
  const std::size_t clear = text.find("@CLS@");
  if (clear == std::string_view::npos) {
    result = std::string(text.substr(0, kHeaderTextLimit));
  } else {
    // Only the first marker is replaced: "Hi@CLS@Bye" becomes "Hi@X00@X07@CLS@@XFFBye", and a
    // second one stays as written. Skipping 5 characters steps over the marker itself.
    result = std::string(text.substr(0, clear)) + "@X00@X07@CLS@@XFF" +
             std::string(text.substr(clear + 5, kHeaderTextLimit));
  }
  if (result.size() > kHeaderTextLimit) result.resize(kHeaderTextLimit);
  return result;
}

std::string HeaderFileName(std::string_view work_dir, std::string_view conference_code,
                           std::string_view dir_number_text) {
  std::string name(work_dir);
  name += "KLV";
  name += conference_code;
  name += '.';
  name += dir_number_text;
  return name;
}

}  // namespace kelvo::listing
