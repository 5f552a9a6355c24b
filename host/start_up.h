// The entry routine: chooses the program of this run, runs it, and answers the
// process's exit status.
#pragma once

namespace orv {

int startUp(int argc, char** argv);

} // namespace orv
