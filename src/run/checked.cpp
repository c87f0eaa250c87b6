/*
 * Leaves the run by exception for the header's inline checks, which call here only once an outcome
 * ends the run.
 */
#include "run/checked.h"

#include "run/finish.h"
#include "run/run_stopped.h"

namespace kelvo::run {

void EndRunFor(Run& run, const control::StepOutcome& outcome) {
  if (outcome.ending == control::StepOutcome::Ending::kFatal) {
    FatalPath(run, outcome.error, run.files.fatal_step());
  }
  throw RunStopped{RunStopped::Reason::kUserShutdown, 0, {}, outcome.cause};
}

}  // namespace kelvo::run
