#include "run/count_widths.h"

#include "output/number_field.h"

namespace kelvo::run {
namespace {

// The counts around `value` whose texts have one width: all that fit (from `fit_min` to
// `fit_max`), or, above them, those of as many whole digits, up to `limit` (rounding to
// whole numbers keeps every count of such a band in it). False where none is told.
bool BandOf(double value, double fit_min, double fit_max, double limit, double* low, double* high) {
  if (value >= fit_min && value <= fit_max) {
    *low = fit_min;
    *high = fit_max;
    return true;
  }
  if (value <= fit_max || value >= limit) return false;
  double first = fit_max + 1;  // a power of ten
  while (value >= first * 10) first *= 10;
  *low = first;
  *high = first * 10 - 1;
  return true;
}

}  // namespace

CountWidths WidthsOf(double files, double bytes) {
  if (kFittingCounts.Hold(files, bytes)) return {};
  return {output::NumberFieldWidth(files, output::kFilesPicture),
          output::NumberFieldWidth(bytes, output::kBytesPicture)};
}

namespace {

listing::SteadyCounts BandAround(double files, double bytes, double bytes_limit) {
  listing::SteadyCounts band;
  const bool told = BandOf(files, kFittingCounts.files_min, kFittingCounts.files_max, 1e15,
                           &band.files_min, &band.files_max) &&
                    BandOf(bytes, kFittingCounts.bytes_min, kFittingCounts.bytes_max, bytes_limit,
                           &band.bytes_min, &band.bytes_max);
  return told ? band : listing::kNoSteadyCounts;
}

}  // namespace

listing::SteadyCounts SteadyAround(double files, double bytes) {
  return BandAround(files, bytes, 1e12);
}

listing::SteadyCounts SameWidthsAround(double files, double bytes) {
  return BandAround(files, bytes, 1e15);
}

}  // namespace kelvo::run
