#include "text/crlf_check.h"

#include <algorithm>
#include <cstring>

#include "text/line_ends.h"

namespace kelvo::text {

void CrLfCheck::Feed(const char* data, std::size_t size) {
  if (spoilt_ || size == 0) return;
  if (std::memchr(data, kEndOfFile, size) != nullptr) {
    spoilt_ = true;
    return;
  }
  // Every LF follows a CR, and there are as many CRs as LFs: then every CR is followed by
  // a LF, as each LF takes the CR just before it.
  crs_ += static_cast<std::uint64_t>(std::count(data, data + size, kCr));
  const char before = last_;
  for (const char* at = data; at < data + size;) {
    const void* found = std::memchr(at, kLf, static_cast<std::size_t>(data + size - at));
    if (!found) break;
    const char* lf = static_cast<const char*>(found);
    if ((lf == data ? before : lf[-1]) != kCr) {
      spoilt_ = true;
      return;
    }
    ++lfs_;
    at = lf + 1;
  }
  last_ = data[size - 1];
}

bool CrLfCheck::Unchanged() const { return !spoilt_ && crs_ == lfs_ && last_ == kLf; }

}  // namespace kelvo::text
