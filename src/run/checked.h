#pragma once

#include "control/channels.h"
#include "run/run.h"

namespace kelvo::run {

/// Ends the run as `outcome` asks: the fatal path for an error of the fatal group, the
/// orderly stop for a stop asked for. Throws RunStopped either way.
[[noreturn]] void EndRunFor(Run& run, const control::StepOutcome& outcome);

/// What became of a file step, looked at where the run takes it: a step whose outcome
/// ends the run does not come back (see EndRunFor).
[[nodiscard]] inline control::StepResult Checked(Run& run, const control::StepOutcome& outcome) {
  if (outcome.ends_run()) [[unlikely]] {
    EndRunFor(run, outcome);
  }
  return {outcome.error};
}

/// Checked for a step whose failure the run need not look at: a write, whose failure the
/// file's close reports, or the close of a file that was only read.
inline void Check(Run& run, const control::StepOutcome& outcome) {
  if (outcome.ends_run()) [[unlikely]] {
    EndRunFor(run, outcome);
  }
}

/// True when no further line can be read on `channel`; a stop asked for at its step
/// boundary ends the run there.
inline bool AtEnd(Run& run, int channel) {
  bool at_end = true;
  Check(run, run.files.AtEnd(channel, &at_end));
  return at_end;
}

}  // namespace kelvo::run
