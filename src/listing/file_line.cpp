/*
 * Sizes a field that is not plain, trying the cheap zero test first.
 */
#include "listing/file_line.h"

#include "config/number_text.h"

namespace kelvo::listing {

double GeneralFileLineSize(std::string_view field) {
  if (SizeFieldIsZero(field)) return 0;
  return config::NumberFromText(field);
}

}  // namespace kelvo::listing
